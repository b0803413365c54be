/*
 * Connects C++ code to the Python C API: it turns C++ errors into Python exceptions, releases the
 * interpreter lock around C++ work and tracks that per thread, binds arguments against text
 * signatures, converts values, counts borrows on wrapped instances, and builds heap types and the
 * module. build_module creates the fault type, runs the registration function, adds two timing
 * helpers and passes the registry to create_module, which adds each name in the given order. The
 * interned-string table, the dict-key cache and any Python error need the lock held.
 */
#include "frame.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <unordered_map>

namespace selvo::py {

namespace {

// Created once as a subclass of BaseException, so an ordinary except Exception does not catch it;
// while it is null, internal faults are raised as SystemError instead.
PyObject* g_internal_fault = nullptr;

// Used only to build messages: if the name cannot be fetched or encoded, that error is cleared and
// "object" is used, so the message being built is the error finally raised.
std::string type_name(PyObject* o) {
  Ref name(PyType_GetName(Py_TYPE(o)));
  if (!name) {
    PyErr_Clear();
    return "object";
  }
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(name.get(), &n);
  if (!s) {
    PyErr_Clear();
    return "object";
  }
  return std::string(s, static_cast<size_t>(n));
}

std::string plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// ---------------------------------------------------------------------------
// Errors

Ref check(PyObject* o) {
  // A null result means the C API call failed and left a Python error set; PyErrorAlreadySet keeps
  // that error for translate_exception, while a non-null result is owned by the returned Ref.
  if (!o) throw PyErrorAlreadySet{};
  return Ref(o);
}

PyObject* internal_fault_type() { return g_internal_fault; }

void create_internal_fault_type(const char* qualified_name) {
  if (g_internal_fault) return;
  g_internal_fault = PyErr_NewException(qualified_name, PyExc_BaseException, nullptr);
  if (!g_internal_fault) throw PyErrorAlreadySet{};
}

// Messages may quote the input they refuse (a JSON parser shows the bytes it
// stopped at, which can end inside a UTF-8 sequence); they are decoded with
// U+FFFD for what is not UTF-8, so the error raised is always the one meant.
static PyObject* message_text(const std::string& message) {
  return PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "replace");
}

static void set_error(PyObject* type, const std::string& message) {
  // If decoding fails, its own error stays set and nothing else is raised; PyErr_SetObject takes
  // its own reference, so text is released here.
  PyObject* text = message_text(message);
  if (!text) return;
  PyErr_SetObject(type, text);
  Py_DECREF(text);
}

static void set_internal_fault(const std::string& message) {
  set_error(g_internal_fault ? g_internal_fault : PyExc_SystemError, message);
}

void raise(const Error& e) {
  // Domain and Json become ValueError, Type becomes TypeError and Io becomes OSError; any other
  // kind leaves the switch and is reported as an internal fault.
  switch (e.kind) {
    case ErrorKind::Domain:
    case ErrorKind::Json:
      set_error(PyExc_ValueError, e.message);
      return;
    case ErrorKind::Type:
      set_error(PyExc_TypeError, e.message);
      return;
    case ErrorKind::Io: {
      // OSError(errno, text) picks the matching subclass (FileNotFoundError…).
      PyObject* text = message_text(e.message);
      if (!text) return;
      // "N" hands text's reference to the call, so text needs no release here.
      PyObject* exc = PyObject_CallFunction(PyExc_OSError, "iN", e.os_errno, text);
      if (exc) {
        // Raising with the instance's own type keeps the subclass OSError chose from the errno,
        // such as FileNotFoundError for ENOENT.
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exc)), exc);
        Py_DECREF(exc);
      }
      return;
    }
  }
  set_internal_fault("unknown error kind: " + e.message);
}

// Must be called inside a catch block, since it rethrows the exception being handled to sort it;
// it always returns nullptr with a Python error set, so a wrapper can end with return
// translate_exception(). bad_alloc becomes MemoryError, other C++ exceptions internal faults.
PyObject* translate_exception() noexcept {
  try {
    throw;
  } catch (const PyErrorAlreadySet&) {
    // Returning NULL with no exception set would otherwise be reported by the interpreter as a
    // SystemError of its own.
    if (!PyErr_Occurred()) set_internal_fault("a failure was reported without a Python error");
  } catch (const InternalFault& e) {
    set_internal_fault(e.what());
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    set_internal_fault(std::string("internal error: ") + e.what());
  } catch (...) {
    set_internal_fault("internal error: unknown exception");
  }
  return nullptr;
}

// While Unlocked is active on this thread nothing is set on the interpreter; the message travels
// inside the InternalFault until translate_exception raises it.
void throw_py(PyObject* type, const std::string& message) {
  if (Unlocked::active()) {
    // Setting a Python error without the lock would corrupt the
    // interpreter; this is a fault of the binding, reported as one.
    throw InternalFault("a Python error was raised without the interpreter lock: " + message);
  }
  set_error(type, message);
  throw PyErrorAlreadySet{};
}

// ---------------------------------------------------------------------------
// The interpreter lock

namespace {

// t_unlocked is true between an Unlocked's constructor and destructor, t_relocking only while that
// destructor reacquires the lock, and t_unlocked_ns sums this thread's unlocked nanoseconds.
thread_local bool t_unlocked = false;
thread_local bool t_relocking = false;
thread_local int64_t t_unlocked_ns = 0;
std::atomic<bool> g_count_unlocked{false};

int64_t now_ns() noexcept {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double time_without_lock() { return Unlocked::seconds(); }
void count_time_without_lock(bool on) { Unlocked::count_time(on); }

}  // namespace

// Timing starts only if counting is on at this moment; start_ns_ of -1 marks an untimed section,
// so switching counting on midway adds no partial interval.
Unlocked::Unlocked() noexcept
    : state_(PyEval_SaveThread()), start_ns_(g_count_unlocked.load(std::memory_order_relaxed) ? now_ns() : -1) {
  t_unlocked = true;
}

// Time is taken before the lock is reacquired, so waiting for it is not counted: a section started
// at 100 ns and ended here at 350 ns adds 250 ns.
Unlocked::~Unlocked() noexcept(false) {
  t_unlocked = false;
  if (start_ns_ >= 0) t_unlocked_ns += now_ns() - start_ns_;
  t_relocking = true;
  PyEval_RestoreThread(state_);  // may end the thread when the interpreter is shutting down
  t_relocking = false;
}

bool Unlocked::lock_lost() noexcept { return t_relocking; }

bool Unlocked::active() noexcept { return t_unlocked; }

double Unlocked::seconds() noexcept { return static_cast<double>(t_unlocked_ns) / 1e9; }

void Unlocked::count_time(bool on) noexcept { g_count_unlocked.store(on, std::memory_order_relaxed); }

// Only a pending TypeError is rewritten, into a new TypeError whose message is prefixed and whose
// cause and context are the old exception, with its traceback kept; other errors stay. For name
// "text" and "expected str, got int" it reads "argument 'text': expected str, got int".
void prefix_argument_error(const std::string& name) {
  if (!PyErr_ExceptionMatches(PyExc_TypeError)) return;
  PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_NormalizeException(&type, &value, &tb);
  if (tb && value) PyException_SetTraceback(value, tb);
  Py_XDECREF(tb);
  Py_XDECREF(type);
  std::string message = "argument '" + name + "': ";
  if (value) {
    Ref text(PyObject_Str(value));
    const char* s = text ? PyUnicode_AsUTF8AndSize(text.get(), nullptr) : nullptr;
    if (s) {
      message += s;
    } else {
      PyErr_Clear();
    }
  }
  PyObject* outer = PyObject_CallFunction(PyExc_TypeError, "s", message.c_str());
  if (!outer) {
    Py_XDECREF(value);
    return;
  }
  if (value) {
    // Both setters steal a reference, so the fetched one plus this one cover the two.
    Py_INCREF(value);
    PyException_SetContext(outer, value);  // steals
    PyException_SetCause(outer, value);    // steals
  }
  PyErr_SetObject(PyExc_TypeError, outer);
  Py_DECREF(outer);
}

// ---------------------------------------------------------------------------
// Signatures

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Splits the parameter list at top-level commas (quoted defaults may hold
// commas).
std::vector<std::string_view> split_params(std::string_view list) {
  // A comma inside double quotes does not split: text, sep=", ", n=2 gives three parameters. An
  // empty list gives none, while a trailing comma yields an empty last one that parse_signature
  // rejects.
  std::vector<std::string_view> out;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < list.size(); ++i) {
    char c = list[i];
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      out.push_back(trim(list.substr(start, i - start)));
      start = i + 1;
    }
  }
  std::string_view last = trim(list.substr(start));
  if (!last.empty() || !out.empty()) out.push_back(last);
  return out;
}

// Tried in order: None, True, False, a double-quoted string taken without unescaping, a base-10
// integer, a float. "10" gives int 10; "1e3" stops strtoll at the e and becomes float 1000.0, as
// does any integer beyond long long range. Anything else is an internal fault.
Ref default_object(std::string_view text) {
  if (text == "None") return Ref::borrow(Py_None);
  if (text == "True") return Ref::borrow(Py_True);
  if (text == "False") return Ref::borrow(Py_False);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string_view inner = text.substr(1, text.size() - 2);
    return check(PyUnicode_FromStringAndSize(inner.data(), static_cast<Py_ssize_t>(inner.size())));
  }
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  long long n = std::strtoll(s.c_str(), &end, 10);
  if (end && *end == '\0' && errno == 0) return check(PyLong_FromLongLong(n));
  double d = std::strtod(s.c_str(), &end);
  if (end && *end == '\0') return check(PyFloat_FromDouble(d));
  internal_fault(__FILE__, __LINE__, "unsupported default in a text signature: " + s);
}

}  // namespace

// "analyze($self, word)" gives name "analyze", has_self and one required parameter;
// "generate_humanizer_prompt(text, register=None)" one required and one defaulted. The "\n--\n\n"
// form is what CPython reads as __text_signature__; $self counts only first.
std::unique_ptr<Signature> parse_signature(std::string_view text, std::string_view body) {
  auto sig = std::make_unique<Signature>();
  size_t open = text.find('(');
  SELVO_ASSERT(open != std::string_view::npos && !text.empty() && text.back() == ')',
               "malformed text signature: " + std::string(text));
  sig->name = std::string(text.substr(0, open));
  sig->text = std::string(text);
  sig->doc = sig->text + "\n--\n\n" + std::string(body);
  std::vector<std::string_view> params = split_params(text.substr(open + 1, text.size() - open - 2));
  bool seen_default = false;
  for (size_t i = 0; i < params.size(); ++i) {
    std::string_view p = params[i];
    SELVO_ASSERT(!p.empty(), "empty parameter in " + sig->text);
    if (i == 0 && p == "$self") {
      sig->has_self = true;
      continue;
    }
    Param param;
    size_t eq = p.find('=');
    if (eq == std::string_view::npos) {
      // Binding treats the first required slots as mandatory and fills the rest from defaults, so
      // a required parameter after a default could not be bound.
      SELVO_ASSERT(!seen_default, "required parameter after a default in " + sig->text);
      param.name = std::string(p);
      ++sig->required;
    } else {
      seen_default = true;
      param.name = std::string(trim(p.substr(0, eq)));
      param.default_text = std::string(trim(p.substr(eq + 1)));
      param.default_value = default_object(param.default_text);
    }
    sig->params.push_back(std::move(param));
  }
  SELVO_ASSERT(sig->params.size() <= kMaxParams, "too many parameters in " + sig->text);
  return sig;
}

namespace {

// Lists only the required slots still empty, joined CPython-style: 'a'; 'a' and 'b'; 'a', 'b', and
// 'c'.
[[noreturn]] void missing_arguments(const Signature& sig, PyObject** slots) {
  std::vector<std::string> names;
  for (size_t i = 0; i < sig.required; ++i) {
    if (!slots[i]) names.push_back("'" + sig.params[i].name + "'");
  }
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += (i + 1 == names.size()) ? (names.size() > 2 ? ", and " : " and ") : ", ";
    list += names[i];
  }
  throw_py(PyExc_TypeError, sig.name + "() missing " +
                                plural(names.size(), "required positional argument", "required positional arguments") +
                                ": " + list);
}

// With one required of two parameters and three given: "f() takes from 1 to 2 positional arguments
// but 3 were given".
[[noreturn]] void too_many_positional(const Signature& sig, Py_ssize_t given) {
  size_t total = sig.params.size();
  std::string takes;
  if (sig.required == total) {
    takes = plural(total, "positional argument", "positional arguments");
  } else {
    takes = "from " + std::to_string(sig.required) + " to " + std::to_string(total) + " positional arguments";
  }
  std::string g = std::to_string(given) + (given == 1 ? " was given" : " were given");
  throw_py(PyExc_TypeError, sig.name + "() takes " + takes + " but " + g);
}

// A keyword naming a slot already filled positionally or by an earlier keyword is a duplicate;
// $self is not a parameter, so self as a keyword is unexpected.
void assign_keyword(const Signature& sig, PyObject* key, PyObject* value, PyObject** slots) {
  if (!PyUnicode_Check(key)) throw_py(PyExc_TypeError, sig.name + "() keywords must be strings");
  for (size_t i = 0; i < sig.params.size(); ++i) {
    if (PyUnicode_CompareWithASCIIString(key, sig.params[i].name.c_str()) == 0) {
      if (slots[i]) throw_py(PyExc_TypeError, sig.name + "() got multiple values for argument '" + sig.params[i].name + "'");
      slots[i] = value;
      return;
    }
  }
  const char* k = PyUnicode_AsUTF8AndSize(key, nullptr);
  if (!k) throw PyErrorAlreadySet{};
  throw_py(PyExc_TypeError, sig.name + "() got an unexpected keyword argument '" + k + "'");
}

// Required slots are checked before defaults fill the rest; defaulted slots get borrowed pointers
// to objects the Signature holds.
void finish_binding(const Signature& sig, PyObject** slots) {
  for (size_t i = 0; i < sig.required; ++i) {
    if (!slots[i]) missing_arguments(sig, slots);
  }
  for (size_t i = sig.required; i < sig.params.size(); ++i) {
    if (!slots[i]) slots[i] = sig.params[i].default_value.get();
  }
}

}  // namespace

// Vectorcall layout: keyword values follow the positional ones in args, named by kwnames; slots
// must have room for every parameter and get borrowed pointers. For f(a, b=1) called as f(5, b=2):
// nargs 1, kwnames ("b",), slot 0 gets 5, slot 1 gets 2.
void Signature::bind(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject** slots) const {
  size_t n = params.size();
  for (size_t i = 0; i < n; ++i) slots[i] = nullptr;
  if (nargs > static_cast<Py_ssize_t>(n)) too_many_positional(*this, nargs);
  for (Py_ssize_t i = 0; i < nargs; ++i) slots[i] = args[i];
  if (kwnames) {
    Py_ssize_t nk = PyTuple_Size(kwnames);
    for (Py_ssize_t k = 0; k < nk; ++k) {
      assign_keyword(*this, PyTuple_GetItem(kwnames, k), args[nargs + k], slots);
    }
  }
  finish_binding(*this, slots);
}

void Signature::bind_tuple(PyObject* args, PyObject* kwargs, PyObject** slots) const {
  size_t n = params.size();
  for (size_t i = 0; i < n; ++i) slots[i] = nullptr;
  Py_ssize_t nargs = args ? PyTuple_Size(args) : 0;
  if (nargs > static_cast<Py_ssize_t>(n)) too_many_positional(*this, nargs);
  for (Py_ssize_t i = 0; i < nargs; ++i) slots[i] = PyTuple_GetItem(args, i);
  if (kwargs) {
    Py_ssize_t pos = 0;
    PyObject *key, *value;
    while (PyDict_Next(kwargs, &pos, &key, &value)) assign_keyword(*this, key, value, slots);
  }
  finish_binding(*this, slots);
}

// ---------------------------------------------------------------------------
// Arguments

std::string_view text_from(PyObject* o) {
  // The view points into the str's own UTF-8 buffer without copying, so it is valid only while o
  // lives.
  if (!PyUnicode_Check(o)) throw_py(PyExc_TypeError, "expected str, got " + type_name(o));
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(o, &n);  // UnicodeEncodeError on lone surrogates
  if (!s) throw PyErrorAlreadySet{};
  return std::string_view(s, static_cast<size_t>(n));
}

PathArg path_from(PyObject* o) {
  std::string_view text = text_from(o);
  if (text.find('\0') != std::string_view::npos) throw_py(PyExc_ValueError, "embedded null byte");
  return PathArg{std::string(text)};
}

// The items are read by iterating the sequence, never by indexing up to its
// __len__: a length is only a claim (a subclass may report sys.maxsize, raise,
// or shrink while it is read), so it sizes nothing. Exact lists and tuples
// report their true size, which is used to reserve; every other sequence
// grows its item list as the items arrive.
std::vector<Ref> sequence_items(PyObject* o) {
  // str is a sequence too; refusing it keeps "abc" from being read as three one-character items.
  if (PyUnicode_Check(o)) throw_py(PyExc_TypeError, "expected a sequence, got str");
  if (!PySequence_Check(o)) throw_py(PyExc_TypeError, "expected a sequence, got " + type_name(o));
  std::vector<Ref> items;
  if (PyList_CheckExact(o) || PyTuple_CheckExact(o)) {
    Py_ssize_t n = PyList_CheckExact(o) ? PyList_Size(o) : PyTuple_Size(o);
    if (n < 0) throw PyErrorAlreadySet{};
    items.reserve(static_cast<size_t>(n));
  }
  Ref iterator = check(PyObject_GetIter(o));
  for (;;) {
    PyObject* item = PyIter_Next(iterator.get());
    if (!item) {
      if (PyErr_Occurred()) throw PyErrorAlreadySet{};
      break;
    }
    items.emplace_back(item);
  }
  return items;
}

// Each item is copied because the views text_from returns point into items released when this
// function returns; errors name the index, as in "item 2: expected str, got int".
std::vector<std::string> text_list_from(PyObject* o) {
  std::vector<Ref> items = sequence_items(o);
  std::vector<std::string> out;
  out.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    PyObject* item = items[i].get();
    if (!PyUnicode_Check(item)) {
      throw_py(PyExc_TypeError, "item " + std::to_string(i) + ": expected str, got " + type_name(item));
    }
    out.emplace_back(text_from(item));
  }
  return out;
}

// Non-int objects go through __index__, so floats and str are refused; bool is an int subclass, so
// True gives 1, and values beyond long long raise OverflowError.
int64_t int64_from(PyObject* o) {
  if (!PyLong_Check(o)) {
    Ref index(PyNumber_Index(o));  // TypeError for floats, str, …
    if (!index) throw PyErrorAlreadySet{};
    return int64_from(index.get());
  }
  long long v = PyLong_AsLongLong(o);
  if (v == -1 && PyErr_Occurred()) throw PyErrorAlreadySet{};  // OverflowError
  return static_cast<int64_t>(v);
}

uint64_t uint64_from(PyObject* o) {
  Ref index(PyNumber_Index(o));
  if (!index) throw PyErrorAlreadySet{};
  unsigned long long v = PyLong_AsUnsignedLongLong(index.get());
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) throw PyErrorAlreadySet{};  // OverflowError
  return static_cast<uint64_t>(v);
}

double double_from(PyObject* o) {
  double v = PyFloat_AsDouble(o);
  if (v == -1.0 && PyErr_Occurred()) throw PyErrorAlreadySet{};
  return v;
}

// Only the two singletons pass; 0, 1 and other truthy objects are refused.
bool bool_from(PyObject* o) {
  if (o == Py_True) return true;
  if (o == Py_False) return false;
  throw_py(PyExc_TypeError, "expected bool, got " + type_name(o));
}

// bytearray is refused; the view points into the object's buffer, so it is valid only while o
// lives.
BytesArg bytes_from(PyObject* o) {
  if (!PyBytes_Check(o)) throw_py(PyExc_TypeError, "expected bytes, got " + type_name(o));
  char* data = nullptr;
  Py_ssize_t n = 0;
  if (PyBytes_AsStringAndSize(o, &data, &n) < 0) throw PyErrorAlreadySet{};
  return BytesArg{std::string_view(data, static_cast<size_t>(n))};
}

// A null value means the call producing it failed, so its error propagates; the dict takes its own
// reference and value's goes with the Ref.
void set_item(PyObject* dict, std::string_view key, Ref value) {
  if (!value) throw PyErrorAlreadySet{};
  Ref k = check(str_from(key));
  if (PyDict_SetItem(dict, k.get(), value.get()) < 0) throw PyErrorAlreadySet{};
}

namespace {

// With std::equal_to<>, this lets the table be searched by string_view without building a
// std::string.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace

// Keeps one interned str per text for the life of the process and returns a borrowed Ref; the map
// has no lock of its own, and creating a str needs the interpreter.
Ref interned(std::string_view s) {
  SELVO_ASSERT(!Unlocked::active(), "interned str wanted without the interpreter lock");
  // Never freed: the objects live as long as the module's types.
  static auto* table = new std::unordered_map<std::string, PyObject*, TextHash, std::equal_to<>>();
  auto it = table->find(s);
  if (it == table->end()) {
    PyObject* o = check(str_from(s)).release();
    PyUnicode_InternInPlace(&o);
    it = table->emplace(std::string(s), o).first;
  }
  return Ref::borrow(it->second);
}

PyObject* literal_key(const char* text, size_t size) {
  // A direct-mapped cache by address; an entry is used only while its text
  // is the same, so an array that is not a literal is merely slower.
  struct Entry {
    const char* address = nullptr;
    std::string text;
    PyObject* key = nullptr;  // borrowed from the interned table
  };
  SELVO_ASSERT(!Unlocked::active(), "dict key wanted without the interpreter lock");
  static Entry cache[256];
  // Slot from the address: 0x1008 >> 3 is 0x201, and 0x201 & 255 is slot 1; two texts landing in
  // one slot evict each other on each use.
  Entry& e = cache[(reinterpret_cast<uintptr_t>(text) >> 3) & 255];
  std::string_view wanted(text, size);
  if (e.address != text || e.text != wanted) {
    e.key = interned(wanted).get();  // the table keeps its reference
    e.address = text;
    e.text = std::string(wanted);
  }
  return e.key;
}

// The key is one the caller already holds and is borrowed, not released here.
void set_literal_item(PyObject* dict, PyObject* key, Ref value) {
  if (!value) throw PyErrorAlreadySet{};
  if (PyDict_SetItem(dict, key, value.get()) < 0) throw PyErrorAlreadySet{};
}

PyObject* str_from(std::string_view s) {
  return PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
}

// ---------------------------------------------------------------------------
// Instances

Borrow::Borrow(Instance* inst, bool exclusive) : inst_(inst), exclusive_(exclusive) {
  // borrows is 0 when free, a count of shared borrows, or -1 while one exclusive borrow is held;
  // exclusive swaps 0 for -1 and fails on anything else, shared increments in a compare-exchange
  // loop and fails on -1.
  SELVO_ASSERT(inst_->value != nullptr, "instance holds no value");
  std::atomic_ref<Py_ssize_t> borrows(inst_->borrows);
  if (exclusive_) {
    Py_ssize_t expected = 0;
    if (!borrows.compare_exchange_strong(expected, -1, std::memory_order_acquire)) {
      throw_py(PyExc_RuntimeError, "Already borrowed");
    }
  } else {
    Py_ssize_t n = borrows.load(std::memory_order_relaxed);
    do {
      if (n < 0) throw_py(PyExc_RuntimeError, "Already mutably borrowed");
    } while (!borrows.compare_exchange_weak(n, n + 1, std::memory_order_acquire, std::memory_order_relaxed));
  }
}

// An exclusive borrow was the only one, so the count returns straight to 0; a shared one removes
// just itself.
Borrow::~Borrow() {
  std::atomic_ref<Py_ssize_t> borrows(inst_->borrows);
  if (exclusive_) {
    borrows.store(0, std::memory_order_release);
  } else {
    borrows.fetch_sub(1, std::memory_order_release);
  }
}

// PyObject_TypeCheck also accepts subclasses; a null type means the class was never created by
// create_type.
Instance* instance_of(PyObject* o, PyTypeObject* type, const char* name) {
  SELVO_ASSERT(type != nullptr, std::string("class ") + (name ? name : "?") + " is not registered");
  if (!PyObject_TypeCheck(o, type)) {
    throw_py(PyExc_TypeError, std::string("expected ") + name + ", got " + type_name(o));
  }
  return reinterpret_cast<Instance*>(o);
}

// On failure it returns nullptr with the Python error set and value is left unattached; on success
// the instance starts with no borrows.
PyObject* wrap_new_instance(PyTypeObject* type, void* value) {
  SELVO_ASSERT(type != nullptr, "class is not registered");
  auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
  PyObject* o = alloc(type, 0);
  if (!o) return nullptr;
  auto* inst = reinterpret_cast<Instance*>(o);
  inst->value = value;
  inst->borrows = 0;
  return o;
}

// An instance of a heap type holds a reference to its type, dropped once the memory is freed.
void ClassBuilder::free_instance(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  auto free_fn = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
  free_fn(self);
  Py_DECREF(type);
}

namespace {

// Installed as tp_new when no constructor is registered; if the name cannot be read, that error is
// raised instead.
PyObject* refuse_construction(PyTypeObject* type, PyObject*, PyObject*) {
  Ref name(PyType_GetName(type));
  const char* s = name ? PyUnicode_AsUTF8AndSize(name.get(), nullptr) : nullptr;
  if (!s) return nullptr;
  PyErr_Format(PyExc_TypeError, "No constructor defined for %s", s);
  return nullptr;
}

}  // namespace

const char* ClassBuilder::keep_name() { return name_.c_str(); }

// Rebuilds the method, getset and slot tables on each call, each ending in the zero sentinel the C
// API expects, and keeps them and the doc in members the new type points into; a class without a
// constructor signature gets an empty doc.
Ref ClassBuilder::create_type(const std::string& module_name) {
  SELVO_ASSERT(dealloc_ != nullptr, "class " + name_ + " wraps no C++ type");
  qualified_ = module_name + "." + name_;
  doc_storage_ = ctor_sig_ ? ctor_sig_->doc : std::string();

  method_table_.clear();
  for (PyMethodDef* m : methods_) method_table_.push_back(*m);
  method_table_.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});

  getset_table_.clear();
  for (auto& [name, get] : properties_) getset_table_.push_back(PyGetSetDef{name, get, nullptr, nullptr, nullptr});
  getset_table_.push_back(PyGetSetDef{nullptr, nullptr, nullptr, nullptr, nullptr});

  slots_.clear();
  slots_.push_back({Py_tp_doc, const_cast<char*>(doc_storage_.c_str())});
  slots_.push_back({Py_tp_new, reinterpret_cast<void*>(new_ ? new_ : &refuse_construction)});
  slots_.push_back({Py_tp_dealloc, reinterpret_cast<void*>(dealloc_)});
  slots_.push_back({Py_tp_methods, method_table_.data()});
  slots_.push_back({Py_tp_getset, getset_table_.data()});
  if (len_) slots_.push_back({Py_sq_length, reinterpret_cast<void*>(len_)});
  if (repr_) slots_.push_back({Py_tp_repr, reinterpret_cast<void*>(repr_)});
  if (call_) slots_.push_back({Py_tp_call, reinterpret_cast<void*>(call_)});
  slots_.push_back({0, nullptr});

  PyType_Spec spec{qualified_.c_str(), static_cast<int>(sizeof(Instance)), 0, Py_TPFLAGS_DEFAULT, slots_.data()};
  Ref type = check(PyType_FromSpec(&spec));
  *type_slot_ = reinterpret_cast<PyTypeObject*>(type.get());
  return type;
}

// ---------------------------------------------------------------------------
// Registry

const Signature* Registry::keep(std::unique_ptr<Signature> sig) {
  signatures_.push_back(std::move(sig));
  return signatures_.back().get();
}

PyMethodDef* Registry::method_def(const Signature* sig, PyCFunction fn, int flags) {
  method_defs_.push_back(PyMethodDef{sig->name.c_str(), fn, flags, sig->doc.c_str()});
  return &method_defs_.back();
}

void Registry::add_function(const Signature* sig, PyCFunction fn) {
  functions_.push_back({sig->name, method_def(sig, fn, METH_FASTCALL | METH_KEYWORDS)});
}

void Registry::constant(std::string name, Ref value) { constants_.emplace_back(std::move(name), std::move(value)); }

ClassBuilder& Registry::cls(std::string name) {
  classes_.emplace_back(*this, std::move(name));
  return classes_.back();
}

// ---------------------------------------------------------------------------
// Module

PyObject* create_module(PyModuleDef* def, Registry& registry, const std::vector<std::string_view>& order) {
  try {
    Ref module = check(PyModule_Create(def));
    // Inside a package the module is named by its full dotted name.
    Ref module_name = check(PyModule_GetNameObject(module.get()));
    const char* full = PyUnicode_AsUTF8AndSize(module_name.get(), nullptr);
    if (!full) throw PyErrorAlreadySet{};
    std::string qualified = full;

    auto add = [&](const std::string& name, PyObject* owned) {
      Ref value = check(owned);
      if (PyModule_AddObjectRef(module.get(), name.c_str(), value.get()) < 0) throw PyErrorAlreadySet{};
    };

    // Every registered name must have its place in the order; underscore
    // names are private helpers and go last.
    std::vector<std::string> privates;
    auto listed = [&](const std::string& name) {
      for (std::string_view n : order) {
        if (n == name) return true;
      }
      SELVO_ASSERT(!name.empty() && name[0] == '_', "registered name '" + name + "' has no place in the module order");
      privates.push_back(name);
      return false;
    };
    for (const FunctionDef& f : registry.functions()) listed(f.name);
    for (const auto& c : registry.constants()) listed(c.first);
    for (ClassBuilder& c : registry.classes()) listed(c.name());

    // Functions are searched first, so one shadows a constant or class of the same name; a name
    // matching nothing adds nothing.
    auto add_named = [&](std::string_view name) {
      for (const FunctionDef& f : registry.functions()) {
        if (f.name == name) return add(f.name, PyCFunction_NewEx(f.def, nullptr, module_name.get()));
      }
      for (const auto& c : registry.constants()) {
        if (c.first == name) return add(c.first, Ref::borrow(c.second.get()).release());
      }
      for (ClassBuilder& c : registry.classes()) {
        if (c.name() == name) return add(c.name(), c.create_type(qualified).release());
      }
    };
    for (std::string_view name : order) add_named(name);
    for (const std::string& name : privates) add_named(name);

    if (g_internal_fault) {
      if (PyModule_AddObjectRef(module.get(), "_InternalFault", g_internal_fault) < 0) throw PyErrorAlreadySet{};
    }
    return module.release();
  } catch (...) {
    return translate_exception();
  }
}

// The timing helpers are registered after register_fn, so every module has them; with no order,
// names follow registration: functions with the helpers last, then constants, then classes.
PyObject* build_module(PyModuleDef* def, const char* fault_type_name, void (*register_fn)(Registry&),
                       const std::vector<std::string_view>* order) {
  try {
    create_internal_fault_type(fault_type_name);
    auto* registry = new Registry();  // never freed: function objects point into it
    register_fn(*registry);
    registry->function<&time_without_lock>("_time_without_lock()");
    registry->function<&count_time_without_lock>("_count_time_without_lock(on)");
    std::vector<std::string_view> names;
    if (!order) {
      for (const FunctionDef& f : registry->functions()) names.push_back(f.name);
      for (const auto& c : registry->constants()) names.push_back(c.first);
      for (ClassBuilder& c : registry->classes()) names.push_back(c.name());
      order = &names;
    }
    return create_module(def, *registry, *order);
  } catch (...) {
    return translate_exception();
  }
}

}  // namespace selvo::py
