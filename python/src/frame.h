// The binding frame: a small layer over the CPython limited API (3.11,
// abi3) that turns C++ functions into Python functions, methods and classes.
//
// A binding is declared by its text signature and a C++ function:
//
//     reg.function<&selvo::to_turkish_lower>("to_turkish_lower(text)");
//
// The frame parses the signature once (names, defaults), checks it against
// the C++ parameter list, writes the docstring in CPython's text-signature
// form, binds positional and keyword arguments with CPython's errors,
// converts each argument by its C++ type, runs the function and converts the
// result. C++ exceptions never leave the frame: they become Python errors
// (see translate_exception).
//
// A binding whose work is done on C++-owned data opts out of the
// interpreter lock with one word at registration:
//
//     reg.function<&embed_batch, Gil::Released>("embed_batch(texts)");
//
// Its arguments are converted with the lock held, the C++ function runs
// without it (other Python threads run meanwhile), and the result is
// converted after the lock is taken back. See "The interpreter lock" below
// for what such a function may and may not touch.
#pragma once

#ifndef Py_LIMITED_API
#define Py_LIMITED_API 0x030B0000
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <cxxabi.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/error.h"

namespace selvo::py {

// ---------------------------------------------------------------------------
// References and errors

// An owned reference.
class Ref {
 public:
  Ref() = default;
  explicit Ref(PyObject* owned) noexcept : p_(owned) {}
  static Ref borrow(PyObject* o) noexcept {
    Py_XINCREF(o);
    return Ref(o);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      Py_XDECREF(p_);
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  ~Ref() { Py_XDECREF(p_); }
  PyObject* get() const noexcept { return p_; }
  PyObject* release() noexcept {
    PyObject* p = p_;
    p_ = nullptr;
    return p;
  }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  PyObject* p_ = nullptr;
};

// Thrown inside the frame when a Python exception is already set.
struct PyErrorAlreadySet {};

// Throws PyErrorAlreadySet if `o` is null (a failed C API call), else
// returns it as an owned reference.
Ref check(PyObject* o);

// The module's own exception type for internal faults (derived from
// BaseException, so `except Exception` does not swallow it).
PyObject* internal_fault_type();
void create_internal_fault_type(const char* qualified_name);

// Sets the Python exception for a library error value.
void raise(const Error& e);

// Converts the C++ exception in flight into a Python exception; returns null
// so that a caller can `return translate_exception();` from a catch block.
PyObject* translate_exception() noexcept;

// Raises `type` with `message` and returns PyErrorAlreadySet to throw.
// Called while the interpreter lock is released (a fault of the binding:
// no Python error may be set then), it throws InternalFault instead.
[[noreturn]] void throw_py(PyObject* type, const std::string& message);

// ---------------------------------------------------------------------------
// The interpreter lock
//
// A binding registered with Gil::Released runs its C++ function without the
// interpreter lock. Such a function:
//  - takes only converted C++ values (text as std::string or as a view into
//    the str or bytes argument, which the frame keeps alive; str and bytes
//    never change) and bound instances (Shared<T>, Exclusive<T>, or the
//    instance of a method), never a raw PyObject*;
//  - returns a C++ value, converted after the lock is taken back (a view
//    into an argument or the instance is fine: both outlive the conversion);
//  - calls no Python API and raises no Python error: failures are Result
//    errors or C++ exceptions, translated once the lock is held again.
// The frame checks the first two at compile time; throw_py guards the last.
// Instances stay borrowed (shared or exclusive) until the result has been
// converted, so another thread meets "Already borrowed" / "Already mutably
// borrowed" instead of a value that changes under it.

enum class Gil {
  Held,      // the default: the function runs holding the lock
  Released,  // the function runs without the lock
};

// Releases the interpreter lock for its lifetime (restored on unwinding
// too, so exceptions are translated with the lock held).
//
// A thread that takes the lock back after the interpreter began to shut
// down is ended by CPython (pthread_exit, a forced unwinding) inside the
// destructor, which therefore may throw; until the lock is back,
// lock_lost() is true, and what the unwinding destroys then (KeptArgs,
// KeptRefs) leaves Python objects alone. The catch-alls of the call
// wrappers let abi::__forced_unwind through.
class Unlocked {
 public:
  Unlocked() noexcept;
  ~Unlocked() noexcept(false);
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

  // Whether this thread is inside a function that runs without the lock.
  static bool active() noexcept;
  // Seconds this thread has spent in such functions while counting was on,
  // for profiling: every module of the frame offers _time_without_lock()
  // and _count_time_without_lock(on). Off by default (reading the clock
  // twice a call costs more than nothing).
  static double seconds() noexcept;
  static void count_time(bool on) noexcept;
  // Whether this thread is taking the lock back (or was ended doing so).
  static bool lock_lost() noexcept;

 private:
  PyThreadState* state_;
  int64_t start_ns_;
};

// ---------------------------------------------------------------------------
// Signatures

struct Param {
  std::string name;
  std::string default_text;  // as written after '=', empty when required
  Ref default_value;         // the default as a Python object
  bool required() const { return default_text.empty(); }
};

struct Signature {
  std::string name;   // function or method name
  std::string text;   // the whole text signature, e.g. "f(a, b=None)"
  std::string doc;    // "f(a, b=None)\n--\n\n" + body
  bool has_self = false;
  std::vector<Param> params;  // without $self
  size_t required = 0;        // leading required parameters

  // Fills `slots` (params.size() entries) with borrowed references: the
  // argument passed, or the parameter's default. Raises CPython-style
  // TypeErrors for missing, surplus, unknown and duplicated arguments.
  void bind(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject** slots) const;
  // The same for the (tuple, dict) calling convention of tp_new / tp_call.
  void bind_tuple(PyObject* args, PyObject* kwargs, PyObject** slots) const;
};

// Parses "name(a, b=None, c=\"x\")" or "name($self, a)". `body` is appended
// to the docstring after the signature block.
std::unique_ptr<Signature> parse_signature(std::string_view text, std::string_view body = {});

// Formats "argument 'name': " + the pending TypeError's message as a new
// TypeError whose cause is the original; other exceptions pass unchanged.
void prefix_argument_error(const std::string& name);

// ---------------------------------------------------------------------------
// Argument kinds

// A Python bytes argument, viewed without copying.
struct BytesArg {
  std::string_view data;
};
// A bytes result.
struct Bytes {
  std::string data;
};

template <class T>
struct ArgConv;

std::string_view text_from(PyObject* o);

template <>
struct ArgConv<std::string_view> {
  using Holder = std::string_view;
  static Holder convert(PyObject* o) { return text_from(o); }
  static std::string_view get(Holder& h) { return h; }
};

template <>
struct ArgConv<std::string> {
  using Holder = std::string;
  static Holder convert(PyObject* o) { return std::string(text_from(o)); }
  static std::string& get(Holder& h) { return h; }
};

// A file-system path: a str without NUL characters. The C library reads a
// path only up to its first NUL, so "a\0b" would open "a"; such a path is
// refused with ValueError "embedded null byte", as Python's open does.
struct PathArg {
  std::string path;
};
PathArg path_from(PyObject* o);
template <>
struct ArgConv<PathArg> {
  using Holder = PathArg;
  static Holder convert(PyObject* o) { return path_from(o); }
  static const PathArg& get(Holder& h) { return h; }
};

std::vector<std::string> text_list_from(PyObject* o);
template <>
struct ArgConv<std::vector<std::string>> {
  using Holder = std::vector<std::string>;
  static Holder convert(PyObject* o) { return text_list_from(o); }
  static Holder& get(Holder& h) { return h; }
};

int64_t int64_from(PyObject* o);
uint64_t uint64_from(PyObject* o);
double double_from(PyObject* o);
bool bool_from(PyObject* o);
BytesArg bytes_from(PyObject* o);

inline float float_from(PyObject* o) { return static_cast<float>(double_from(o)); }

// Arguments converted by value, without a holder of their own.
template <class T, T (*From)(PyObject*)>
struct ScalarArgConv {
  using Holder = T;
  static Holder convert(PyObject* o) { return From(o); }
  static Holder get(Holder h) { return h; }
};
template <>
struct ArgConv<int64_t> : ScalarArgConv<int64_t, &int64_from> {};
template <>
struct ArgConv<uint64_t> : ScalarArgConv<uint64_t, &uint64_from> {};
template <>
struct ArgConv<double> : ScalarArgConv<double, &double_from> {};
template <>
struct ArgConv<float> : ScalarArgConv<float, &float_from> {};
template <>
struct ArgConv<bool> : ScalarArgConv<bool, &bool_from> {};
template <>
struct ArgConv<BytesArg> : ScalarArgConv<BytesArg, &bytes_from> {};

// Items of a sequence argument, read by iteration (a sequence's __len__ is
// not trusted); refuses str (a str is not a list of str) and non-sequences
// such as generators, sets and dicts.
std::vector<Ref> sequence_items(PyObject* o);

template <class F>
  requires std::is_floating_point_v<F>
struct ArgConv<std::vector<F>> {
  using Holder = std::vector<F>;
  static Holder convert(PyObject* o) {
    std::vector<Ref> items = sequence_items(o);
    Holder out;
    out.reserve(items.size());
    for (Ref& item : items) out.push_back(static_cast<F>(double_from(item.get())));
    return out;
  }
  static Holder& get(Holder& h) { return h; }
};

template <class I, class F>
  requires std::is_integral_v<I> && std::is_floating_point_v<F>
struct ArgConv<std::vector<std::pair<I, F>>> {
  using Holder = std::vector<std::pair<I, F>>;
  static Holder convert(PyObject* o) {
    std::vector<Ref> items = sequence_items(o);
    Holder out;
    out.reserve(items.size());
    for (Ref& item : items) {
      std::vector<Ref> pair = sequence_items(item.get());
      if (pair.size() != 2) {
        throw_py(PyExc_TypeError, "expected a sequence of 2 items, got " + std::to_string(pair.size()));
      }
      I first = ArgConv<std::conditional_t<std::is_signed_v<I>, int64_t, uint64_t>>::convert(pair[0].get());
      F second = static_cast<F>(double_from(pair[1].get()));
      out.emplace_back(first, second);
    }
    return out;
  }
  static Holder& get(Holder& h) { return h; }
};

template <class T>
struct ArgConv<std::optional<T>> {
  using Inner = ArgConv<T>;
  using Holder = std::optional<typename Inner::Holder>;
  static Holder convert(PyObject* o) {
    if (o == Py_None) return std::nullopt;
    return Inner::convert(o);
  }
  static std::optional<T> get(Holder& h) {
    if (!h) return std::nullopt;
    return std::optional<T>(Inner::get(*h));
  }
};

// A raw Python object (borrowed for the duration of the call).
template <>
struct ArgConv<PyObject*> {
  using Holder = PyObject*;
  static Holder convert(PyObject* o) { return o; }
  static Holder get(Holder h) { return h; }
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// The items of a sequence argument, kept referenced for the call; left
// alone if the thread is ended while it takes the lock back.
struct KeptRefs {
  std::vector<Ref> refs;
  KeptRefs() = default;
  explicit KeptRefs(std::vector<Ref> r) : refs(std::move(r)) {}
  KeptRefs(KeptRefs&&) noexcept = default;
  KeptRefs& operator=(KeptRefs&&) noexcept = default;
  ~KeptRefs() {
    if (Unlocked::lock_lost()) {
      for (Ref& r : refs) (void)r.release();
    }
  }
};

// A list of any other item kind: a sequence whose items each convert by
// their own rule. The items stay referenced while the call runs (a view
// into an item stays valid even if the list is changed meanwhile).
template <class T>
struct ArgConv<std::vector<T>> {
  struct Holder {
    KeptRefs items;
    std::vector<typename ArgConv<T>::Holder> values;
  };
  static Holder convert(PyObject* o) {
    Holder h{KeptRefs(sequence_items(o)), {}};
    h.values.reserve(h.items.refs.size());
    for (Ref& item : h.items.refs) h.values.push_back(ArgConv<T>::convert(item.get()));
    return h;
  }
  static std::vector<T> get(Holder& h) {
    std::vector<T> out;
    out.reserve(h.values.size());
    for (auto& v : h.values) out.push_back(ArgConv<T>::get(v));
    return out;
  }
};

// A fixed number of items of given kinds: a sequence of exactly that many.
template <class... T>
struct ArgConv<std::tuple<T...>> {
  struct Holder {
    KeptRefs items;
    std::tuple<typename ArgConv<T>::Holder...> values;
  };
  static Holder convert(PyObject* o) {
    Holder h{KeptRefs(sequence_items(o)), {}};
    if (h.items.refs.size() != sizeof...(T)) {
      throw_py(PyExc_TypeError, "expected a sequence of " + std::to_string(sizeof...(T)) + " items, got " +
                                    std::to_string(h.items.refs.size()));
    }
    h.values = convert_items(h.items.refs, std::index_sequence_for<T...>{});
    return h;
  }
  static std::tuple<T...> get(Holder& h) { return get_items(h, std::index_sequence_for<T...>{}); }

 private:
  template <size_t... I>
  static std::tuple<typename ArgConv<T>::Holder...> convert_items(std::vector<Ref>& items, std::index_sequence<I...>) {
    return {ArgConv<T>::convert(items[I].get())...};  // braced: left to right
  }
  template <size_t... I>
  static std::tuple<T...> get_items(Holder& h, std::index_sequence<I...>) {
    return std::tuple<T...>(ArgConv<T>::get(std::get<I>(h.values))...);
  }
};

// Whether a C++ type holds Python objects (and so must not be touched
// without the interpreter lock).
template <class T>
struct touches_python : std::is_same<T, PyObject*> {};
template <>
struct touches_python<Ref> : std::true_type {};
template <class T>
struct touches_python<std::optional<T>> : touches_python<T> {};
template <class T>
struct touches_python<std::vector<T>> : touches_python<T> {};
template <class A, class B>
struct touches_python<std::pair<A, B>> : std::bool_constant<touches_python<A>::value || touches_python<B>::value> {};
template <class... T>
struct touches_python<std::tuple<T...>> : std::bool_constant<(touches_python<T>::value || ...)> {};

// ---------------------------------------------------------------------------
// Class instances and borrows

// The layout of every wrapped instance: one library value plus a borrow
// count (> 0: that many shared borrows; -1: one exclusive borrow). The
// count is read and changed atomically: borrows are taken with the lock
// held, but a borrow taken by a call that then releases the lock is
// checked against by other threads while it lasts.
struct Instance {
  PyObject_HEAD
  void* value;
  Py_ssize_t borrows;
};

template <class T>
struct ClassInfo {
  static inline PyTypeObject* type = nullptr;
  static inline const char* name = nullptr;
};

// RAII borrow of an instance.
class Borrow {
 public:
  Borrow(Instance* inst, bool exclusive);
  ~Borrow();
  Borrow(const Borrow&) = delete;
  Borrow& operator=(const Borrow&) = delete;

 private:
  Instance* inst_;
  bool exclusive_;
};

Instance* instance_of(PyObject* o, PyTypeObject* type, const char* type_name);

// An argument that must be an instance of a bound class, borrowed shared
// (const T&) or exclusively (T&) for the call.
template <class T>
struct Shared {
  const T& value;
};
template <class T>
struct Exclusive {
  T& value;
};

// Checks the type at conversion; the borrow starts when the value is taken
// (after every argument has converted) and ends with the call.
template <class T, bool kExclusive>
struct InstanceArgConv {
  struct Holder {
    Instance* inst;
    std::unique_ptr<Borrow> borrow;
  };
  static Holder convert(PyObject* o) { return Holder{instance_of(o, ClassInfo<T>::type, ClassInfo<T>::name), nullptr}; }
  static auto get(Holder& h) {
    h.borrow = std::make_unique<Borrow>(h.inst, kExclusive);
    if constexpr (kExclusive) {
      return Exclusive<T>{*static_cast<T*>(h.inst->value)};
    } else {
      return Shared<T>{*static_cast<const T*>(h.inst->value)};
    }
  }
};
template <class T>
struct ArgConv<Shared<T>> : InstanceArgConv<T, false> {};
template <class T>
struct ArgConv<Exclusive<T>> : InstanceArgConv<T, true> {};

// A result that is a new instance of a bound class.
template <class T>
struct NewInstance {
  T value;
};

PyObject* wrap_new_instance(PyTypeObject* type, void* value);

// dict[key] = value for dicts built key by key (insertion order is the
// order the keys appear in).
void set_item(PyObject* dict, std::string_view key, Ref value);

// The str of a text from a small, fixed vocabulary (a dict key the binding
// writes, a tag or category name): made once, interned and kept for the
// life of the process, so that building many dicts neither allocates nor
// hashes the same keys again. Needs the lock (the lock guards the table).
// Never for text that comes from input: the table would only grow.
Ref interned(std::string_view s);

// The interned str of a key written as a literal, found by the literal's
// address first (a few nanoseconds), by its text otherwise. Needs the lock.
PyObject* literal_key(const char* text, size_t size);

// dict[key] = value for a key written as a literal.
void set_literal_item(PyObject* dict, PyObject* key, Ref value);
template <size_t N>
void set_item(PyObject* dict, const char (&key)[N], Ref value) {
  set_literal_item(dict, literal_key(key, N - 1), std::move(value));
}

// ---------------------------------------------------------------------------
// Results

PyObject* str_from(std::string_view s);

template <class T>
struct ResultConv;

template <class T>
PyObject* to_py(T&& v) {
  return ResultConv<std::remove_cvref_t<T>>::convert(std::forward<T>(v));
}

template <>
struct ResultConv<std::string> {
  static PyObject* convert(const std::string& s) { return str_from(s); }
};
template <>
struct ResultConv<std::string_view> {
  static PyObject* convert(std::string_view s) { return str_from(s); }
};
template <>
struct ResultConv<bool> {
  static PyObject* convert(bool b) { return PyBool_FromLong(b); }
};
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct ResultConv<T> {
  static PyObject* convert(T v) {
    if constexpr (std::is_signed_v<T>) {
      return PyLong_FromLongLong(static_cast<long long>(v));
    } else {
      return PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(v));
    }
  }
};
template <class T>
  requires std::is_floating_point_v<T>
struct ResultConv<T> {
  static PyObject* convert(T v) { return PyFloat_FromDouble(static_cast<double>(v)); }
};
template <>
struct ResultConv<Bytes> {
  static PyObject* convert(const Bytes& b) {
    return PyBytes_FromStringAndSize(b.data.data(), static_cast<Py_ssize_t>(b.data.size()));
  }
};
template <>
struct ResultConv<Ref> {
  static PyObject* convert(Ref&& r) { return r.release(); }
};
template <class T>
struct ResultConv<std::optional<T>> {
  static PyObject* convert(const std::optional<T>& v) {
    if (!v) Py_RETURN_NONE;
    return to_py(*v);
  }
  static PyObject* convert(std::optional<T>&& v) {
    if (!v) Py_RETURN_NONE;
    return to_py(std::move(*v));
  }
};
template <class A, class B>
struct ResultConv<std::pair<A, B>> {
  static PyObject* convert(const std::pair<A, B>& p) {
    Ref a = check(to_py(p.first));
    Ref b = check(to_py(p.second));
    return PyTuple_Pack(2, a.get(), b.get());
  }
};
template <class... T>
struct ResultConv<std::tuple<T...>> {
  static PyObject* convert(const std::tuple<T...>& t) {
    return convert(t, std::index_sequence_for<T...>{});
  }

 private:
  template <size_t... I>
  static PyObject* convert(const std::tuple<T...>& t, std::index_sequence<I...>) {
    Ref tuple = check(PyTuple_New(sizeof...(T)));
    (PyTuple_SetItem(tuple.get(), I, check(to_py(std::get<I>(t))).release()), ...);  // steals
    return tuple.release();
  }
};
template <class T>
struct ResultConv<std::vector<T>> {
  template <class V>
  static PyObject* convert(V&& v) {
    Ref list = check(PyList_New(static_cast<Py_ssize_t>(v.size())));
    Py_ssize_t i = 0;
    for (auto& item : v) {
      PyObject* o;
      if constexpr (std::is_rvalue_reference_v<V&&>) {
        o = to_py(std::move(item));
      } else {
        o = to_py(item);
      }
      if (!o) throw PyErrorAlreadySet{};
      PyList_SetItem(list.get(), i++, o);  // steals o
    }
    return list.release();
  }
};
template <class T>
struct ResultConv<Result<T>> {
  template <class R>
  static PyObject* convert(R&& r) {
    if (!r.ok()) {
      raise(r.error());
      return nullptr;
    }
    if constexpr (std::is_void_v<T>) {
      Py_RETURN_NONE;
    } else {
      return to_py(std::forward<R>(r).value());
    }
  }
};
template <class T>
struct ResultConv<NewInstance<T>> {
  static PyObject* convert(NewInstance<T>&& v) {
    auto* owned = new T(std::move(v.value));
    PyObject* o = wrap_new_instance(ClassInfo<T>::type, owned);
    if (!o) delete owned;
    return o;
  }
};

// ---------------------------------------------------------------------------
// Invocation

template <class F>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using ret = R;
  using args = std::tuple<A...>;
  static constexpr size_t arity = sizeof...(A);
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};

template <class A>
using arg_t = std::remove_cvref_t<A>;

// Checks a parsed signature against the C++ parameters: the counts agree,
// and every "=None" default belongs to an optional parameter.
template <class Tuple, size_t... I>
void check_params(const Signature& sig, std::index_sequence<I...>) {
  constexpr bool optional_flags[] = {is_optional<arg_t<std::tuple_element_t<I, Tuple>>>::value..., false};
  SELVO_ASSERT(sig.params.size() == sizeof...(I),
               "binding " + sig.name + ": the signature lists " + std::to_string(sig.params.size()) +
                   " parameters, the C++ function takes " + std::to_string(sizeof...(I)));
  for (size_t i = 0; i < sizeof...(I); ++i) {
    const Param& p = sig.params[i];
    SELVO_ASSERT(p.default_text != "None" || optional_flags[i],
                 "binding " + sig.name + ": parameter '" + p.name + "' defaults to None but is not optional");
  }
}

template <class A>
typename ArgConv<arg_t<A>>::Holder convert_arg(PyObject* o, const Param& p) {
  try {
    return ArgConv<arg_t<A>>::convert(o);
  } catch (PyErrorAlreadySet&) {
    prefix_argument_error(p.name);
    throw;
  }
}

// Upper bound on parameters of any binding.
inline constexpr size_t kMaxParams = 12;

// Converts the Python arguments of F that follow its first `Skip` C++
// parameters (left to right; the first failure propagates and stops the
// rest), then calls run(converted...) while the converted values are alive.
template <auto F, size_t Skip>
struct Converted {
  using Tr = FnTraits<decltype(F)>;
  template <size_t I>
  using A = arg_t<std::tuple_element_t<I + Skip, typename Tr::args>>;

  template <class Run>
  static decltype(auto) apply(const Signature& sig, PyObject** slots, Run&& run) {
    return apply(sig, slots, std::forward<Run>(run), std::make_index_sequence<Tr::arity - Skip>{});
  }

 private:
  template <class Run, size_t... I>
  static decltype(auto) apply(const Signature& sig, PyObject** slots, Run&& run, std::index_sequence<I...>) {
    // Braced initialisation is evaluated left to right.
    std::tuple<typename ArgConv<A<I>>::Holder...> holders{convert_arg<A<I>>(slots[I], sig.params[I])...};
    (void)holders;
    return run(ArgConv<A<I>>::get(std::get<I>(holders))...);
  }
};

// Whether every C++ parameter in `Tuple` may be used without the
// interpreter lock.
template <class Tuple>
struct lock_free_params;
template <class... A>
struct lock_free_params<std::tuple<A...>> : std::bool_constant<!(touches_python<arg_t<A>>::value || ...)> {};

// Strong references to the argument objects of a call that runs without
// the interpreter lock: keyword values may come from a dict that another
// thread changes meanwhile, and views into a str or bytes argument must
// stay valid until the result has been converted.
class KeptArgs {
 public:
  KeptArgs(PyObject** slots, size_t n) : slots_(slots), n_(n) {
    for (size_t i = 0; i < n_; ++i) Py_XINCREF(slots_[i]);
  }
  ~KeptArgs() {
    if (Unlocked::lock_lost()) return;  // the thread is being ended: leave them
    for (size_t i = 0; i < n_; ++i) Py_XDECREF(slots_[i]);
  }
  KeptArgs(const KeptArgs&) = delete;
  KeptArgs& operator=(const KeptArgs&) = delete;

 private:
  PyObject** slots_;
  size_t n_;
};

// Runs `call` (with or without the lock, by G) and converts what it returns
// (None for void) with the lock held.
template <Gil G, class Call>
PyObject* invoke(Call&& call) {
  using R = decltype(call());
  if constexpr (G == Gil::Held) {
    if constexpr (std::is_void_v<R>) {
      call();
      Py_RETURN_NONE;
    } else {
      return to_py(call());
    }
  } else {
    static_assert(!std::is_reference_v<R>, "a binding that releases the lock returns a value");
    static_assert(!touches_python<std::remove_cv_t<R>>::value,
                  "a binding that releases the lock returns a C++ value, converted after the lock is back");
    if constexpr (std::is_void_v<R>) {
      {
        Unlocked unlocked;
        call();
      }
      Py_RETURN_NONE;
    } else {
      std::optional<R> result;
      {
        Unlocked unlocked;
        result.emplace(call());
      }
      return to_py(std::move(*result));
    }
  }
}

template <auto F, Gil G = Gil::Held>
struct FunctionBinding {
  static inline const Signature* sig = nullptr;
  using Tr = FnTraits<decltype(F)>;
  using R = typename Tr::ret;
  static_assert(G == Gil::Held || lock_free_params<typename Tr::args>::value,
                "a binding that releases the lock takes converted C++ values, not Python objects");

  static PyObject* call(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
      PyObject* slots[kMaxParams + 1];
      sig->bind(args, nargs, kwnames, slots);
      if constexpr (G == Gil::Released) {
        KeptArgs kept(slots, sig->params.size());
        return run(slots);
      } else {
        return run(slots);
      }
    } catch (abi::__forced_unwind&) {
      throw;  // the thread is being ended
    } catch (...) {
      return translate_exception();
    }
  }

 private:
  static PyObject* run(PyObject** slots) {
    return Converted<F, 0>::apply(*sig, slots, [](auto&&... a) -> PyObject* {
      return invoke<G>([&]() -> R { return F(std::forward<decltype(a)>(a)...); });
    });
  }
};

template <auto F, Gil G = Gil::Held>
struct MethodBinding {
  static inline const Signature* sig = nullptr;
  using Tr = FnTraits<decltype(F)>;
  using R = typename Tr::ret;
  using SelfRef = std::tuple_element_t<0, typename Tr::args>;
  static_assert(std::is_lvalue_reference_v<SelfRef>, "a method takes its instance by reference");
  using SelfT = std::remove_reference_t<SelfRef>;
  static constexpr bool kMutating = !std::is_const_v<SelfT>;
  static_assert(G == Gil::Held || lock_free_params<typename Tr::args>::value,
                "a binding that releases the lock takes converted C++ values, not Python objects");

  static PyObject* call(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
      PyObject* slots[kMaxParams + 1];
      sig->bind(args, nargs, kwnames, slots);
      return call_borrowed(reinterpret_cast<Instance*>(self), slots);
    } catch (abi::__forced_unwind&) {
      throw;  // the thread is being ended
    } catch (...) {
      return translate_exception();
    }
  }

  static PyObject* call_tuple(PyObject* self, PyObject* args, PyObject* kwargs) {
    try {
      PyObject* slots[kMaxParams + 1];
      sig->bind_tuple(args, kwargs, slots);
      return call_borrowed(reinterpret_cast<Instance*>(self), slots);
    } catch (abi::__forced_unwind&) {
      throw;  // the thread is being ended
    } catch (...) {
      return translate_exception();
    }
  }

 private:
  static PyObject* call_borrowed(Instance* inst, PyObject** slots) {
    if constexpr (G == Gil::Released) {
      KeptArgs kept(slots, sig->params.size());
      return run(inst, slots);
    } else {
      return run(inst, slots);
    }
  }

  // Arguments convert before the instance is borrowed; the borrow lasts
  // until the result has been converted.
  static PyObject* run(Instance* inst, PyObject** slots) {
    return Converted<F, 1>::apply(*sig, slots, [inst](auto&&... a) -> PyObject* {
      Borrow borrow(inst, kMutating);
      auto& self = *static_cast<SelfT*>(inst->value);
      return invoke<G>([&]() -> R { return F(self, std::forward<decltype(a)>(a)...); });
    });
  }
};

// ---------------------------------------------------------------------------
// Registration

struct FunctionDef {
  std::string name;
  PyMethodDef* def;
};

class ClassBuilder;

// What a module registers. Binding files add their entries; the module then
// adds them to the module object in its canonical order.
class Registry {
 public:
  template <auto F, Gil G = Gil::Held>
  void function(std::string_view text_signature, std::string_view body = {}) {
    using Tr = FnTraits<decltype(F)>;
    static_assert(Tr::arity <= kMaxParams, "too many parameters");
    const Signature* sig = keep(parse_signature(text_signature, body));
    check_params<typename Tr::args>(*sig, std::make_index_sequence<Tr::arity>{});
    FunctionBinding<F, G>::sig = sig;
    add_function(sig, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&FunctionBinding<F, G>::call)));
  }

  void constant(std::string name, Ref value);
  ClassBuilder& cls(std::string name);

  // Used by the module: entries in registration order of the binding files.
  const std::vector<FunctionDef>& functions() const { return functions_; }
  const std::vector<std::pair<std::string, Ref>>& constants() const { return constants_; }
  std::deque<ClassBuilder>& classes() { return classes_; }

  const Signature* keep(std::unique_ptr<Signature> sig);
  PyMethodDef* method_def(const Signature* sig, PyCFunction fn, int flags);

 private:
  void add_function(const Signature* sig, PyCFunction fn);

  std::deque<std::unique_ptr<Signature>> signatures_;
  std::deque<PyMethodDef> method_defs_;
  std::vector<FunctionDef> functions_;
  std::vector<std::pair<std::string, Ref>> constants_;
  std::deque<ClassBuilder> classes_;
};

class ClassBuilder {
 public:
  ClassBuilder(Registry& reg, std::string name) : reg_(&reg), name_(std::move(name)) {}

  // Binds the class to C++ type T. Must come first.
  template <class T>
  ClassBuilder& wraps() {
    dealloc_ = &dealloc<T>;
    type_slot_ = &ClassInfo<T>::type;
    ClassInfo<T>::name = keep_name();
    return *this;
  }

  // A constructor: F returns the new value (T, or Result<T>).
  template <auto F, Gil G = Gil::Held>
  ClassBuilder& constructor(std::string_view text_signature) {
    using Tr = FnTraits<decltype(F)>;
    const Signature* sig = reg_->keep(parse_signature(text_signature));
    SELVO_ASSERT(sig->name == name_, "constructor signature of " + name_ + " names " + sig->name);
    check_params<typename Tr::args>(*sig, std::make_index_sequence<Tr::arity>{});
    ctor_sig_ = sig;
    CtorBinding<F, G>::sig = sig;
    new_ = &CtorBinding<F, G>::tp_new;
    return *this;
  }

  // Calling the class raises TypeError "No constructor defined for <Name>".
  ClassBuilder& no_constructor() {
    new_ = nullptr;
    ctor_sig_ = nullptr;
    return *this;
  }

  template <auto F, Gil G = Gil::Held>
  ClassBuilder& method(std::string_view text_signature, std::string_view body = {}) {
    using B = MethodBinding<F, G>;
    const Signature* sig = reg_->keep(parse_signature(text_signature, body));
    SELVO_ASSERT(sig->has_self, "method " + sig->name + " of " + name_ + " needs $self");
    check_params<drop_first<typename B::Tr::args>>(*sig, std::make_index_sequence<B::Tr::arity - 1>{});
    B::sig = sig;
    methods_.push_back(reg_->method_def(
        sig, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&B::call)), METH_FASTCALL | METH_KEYWORDS));
    return *this;
  }

  template <auto F, Gil G = Gil::Held>
  ClassBuilder& static_method(std::string_view text_signature) {
    using Tr = FnTraits<decltype(F)>;
    const Signature* sig = reg_->keep(parse_signature(text_signature));
    SELVO_ASSERT(!sig->has_self, "static method " + sig->name + " takes no $self");
    check_params<typename Tr::args>(*sig, std::make_index_sequence<Tr::arity>{});
    FunctionBinding<F, G>::sig = sig;
    methods_.push_back(reg_->method_def(
        sig, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&FunctionBinding<F, G>::call)),
        METH_FASTCALL | METH_KEYWORDS | METH_STATIC));
    return *this;
  }

  // Instances pickle (and copy) by their state: `State(const T&)` returns
  // a C++ value that converts to a Python object, and `FromState(state)`
  // builds an equal T (or Result<T>) from that object converted back. The
  // class gets __reduce__, which returns (Class._from_state, (state,)), and
  // the private static method _from_state, which runs without the lock.
  template <auto State, auto FromState>
  ClassBuilder& pickle() {
    using T = std::remove_cvref_t<std::tuple_element_t<0, typename FnTraits<decltype(State)>::args>>;
    SELVO_ASSERT(type_slot_ == &ClassInfo<T>::type, "pickle state of class " + name_ + " reads another type");
    method<&PickleOf<T, State, FromState>::reduce>("__reduce__($self)");
    return static_method<&PickleOf<T, State, FromState>::from_state, Gil::Released>("_from_state(state)");
  }

  // A read-only property: F(const T&) -> value.
  template <auto F>
  ClassBuilder& property(const char* name) {
    properties_.push_back({name, &PropertyBinding<F>::get});
    return *this;
  }

  // __len__: F(const T&) -> size_t.
  template <auto F>
  ClassBuilder& len() {
    len_ = &LenBinding<F>::len;
    return *this;
  }

  // __repr__: F(const T&) -> std::string.
  template <auto F>
  ClassBuilder& repr() {
    repr_ = &ReprBinding<F>::repr;
    return *this;
  }

  // Instances are callable: the call is method F, whose text signature is
  // given as for a method (its name is ignored by Python).
  template <auto F, Gil G = Gil::Held>
  ClassBuilder& call(std::string_view text_signature) {
    using B = MethodBinding<F, G>;
    const Signature* sig = reg_->keep(parse_signature(text_signature));
    check_params<drop_first<typename B::Tr::args>>(*sig, std::make_index_sequence<B::Tr::arity - 1>{});
    B::sig = sig;
    call_ = &B::call_tuple;
    return *this;
  }

  const std::string& name() const { return name_; }

  // Creates the Python type (once the module name is known).
  Ref create_type(const std::string& module_name);

 private:
  template <class Tuple>
  struct DropFirst;
  template <class A, class... R>
  struct DropFirst<std::tuple<A, R...>> {
    using type = std::tuple<R...>;
  };
  template <class Tuple>
  using drop_first = typename DropFirst<Tuple>::type;

  template <auto F, Gil G>
  struct CtorBinding {
    static inline const Signature* sig = nullptr;
    using Tr = FnTraits<decltype(F)>;
    using R = typename Tr::ret;
    static_assert(G == Gil::Held || lock_free_params<typename Tr::args>::value,
                  "a constructor that releases the lock takes converted C++ values, not Python objects");

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
      try {
        PyObject* slots[kMaxParams + 1];
        sig->bind_tuple(args, kwargs, slots);
        if constexpr (G == Gil::Released) {
          KeptArgs kept(slots, sig->params.size());
          return run(type, slots);
        } else {
          return run(type, slots);
        }
      } catch (abi::__forced_unwind&) {
        throw;  // the thread is being ended
      } catch (...) {
        return translate_exception();
      }
    }

   private:
    static PyObject* run(PyTypeObject* type, PyObject** slots) {
      return Converted<F, 0>::apply(*sig, slots, [type](auto&&... a) -> PyObject* {
        std::optional<R> made;
        if constexpr (G == Gil::Released) {
          Unlocked unlocked;
          made.emplace(F(std::forward<decltype(a)>(a)...));
        } else {
          made.emplace(F(std::forward<decltype(a)>(a)...));
        }
        if constexpr (is_result<R>::value) {
          if (!made->ok()) {
            raise(made->error());
            return nullptr;
          }
          return adopt(type, std::move(*made).value());
        } else {
          return adopt(type, std::move(*made));
        }
      });
    }

    template <class V>
    static PyObject* adopt(PyTypeObject* type, V&& v) {
      auto* owned = new std::remove_cvref_t<V>(std::forward<V>(v));
      PyObject* o = wrap_new_instance(type, owned);
      if (!o) delete owned;
      return o;
    }
  };

  // __reduce__ and _from_state of a class that pickles (see pickle()).
  template <class T, auto State, auto FromState>
  struct PickleOf {
    using S = std::remove_cvref_t<typename FnTraits<decltype(State)>::ret>;
    using FromTr = FnTraits<decltype(FromState)>;
    static_assert(FromTr::arity == 1, "a pickled class is built from one state value");
    using A = std::tuple_element_t<0, typename FromTr::args>;
    using Made = typename FromTr::ret;

    static Ref reduce(const T& value) {
      Ref from_state = check(PyObject_GetAttrString(reinterpret_cast<PyObject*>(ClassInfo<T>::type), "_from_state"));
      Ref state = check(to_py(State(value)));
      return check(Py_BuildValue("(O(O))", from_state.get(), state.get()));
    }

    static auto from_state(A state) {
      if constexpr (is_result<Made>::value) {
        Made made = FromState(std::forward<A>(state));
        if (!made.ok()) return Result<NewInstance<T>>(made.error());
        return Result<NewInstance<T>>(NewInstance<T>{std::move(made).value()});
      } else {
        return NewInstance<T>{FromState(std::forward<A>(state))};
      }
    }
  };

  template <class V>
  struct is_result : std::false_type {};
  template <class V>
  struct is_result<Result<V>> : std::true_type {};

  template <auto F>
  struct PropertyBinding {
    using Tr = FnTraits<decltype(F)>;
    using SelfT = std::remove_reference_t<std::tuple_element_t<0, typename Tr::args>>;
    static PyObject* get(PyObject* self, void*) {
      try {
        auto* inst = reinterpret_cast<Instance*>(self);
        Borrow borrow(inst, false);
        return to_py(F(*static_cast<SelfT*>(inst->value)));
      } catch (...) {
        return translate_exception();
      }
    }
  };

  template <auto F>
  struct LenBinding {
    using Tr = FnTraits<decltype(F)>;
    using SelfT = std::remove_reference_t<std::tuple_element_t<0, typename Tr::args>>;
    static Py_ssize_t len(PyObject* self) {
      try {
        auto* inst = reinterpret_cast<Instance*>(self);
        Borrow borrow(inst, false);
        auto n = F(*static_cast<SelfT*>(inst->value));
        if (static_cast<unsigned long long>(n) > static_cast<unsigned long long>(PY_SSIZE_T_MAX)) {
          PyErr_SetNone(PyExc_OverflowError);
          return -1;
        }
        return static_cast<Py_ssize_t>(n);
      } catch (...) {
        translate_exception();
        return -1;
      }
    }
  };

  template <auto F>
  struct ReprBinding {
    using Tr = FnTraits<decltype(F)>;
    using SelfT = std::remove_reference_t<std::tuple_element_t<0, typename Tr::args>>;
    static PyObject* repr(PyObject* self) {
      try {
        auto* inst = reinterpret_cast<Instance*>(self);
        Borrow borrow(inst, false);
        return to_py(F(*static_cast<SelfT*>(inst->value)));
      } catch (...) {
        return translate_exception();
      }
    }
  };

  template <class T>
  static void dealloc(PyObject* self) {
    auto* inst = reinterpret_cast<Instance*>(self);
    delete static_cast<T*>(inst->value);
    inst->value = nullptr;
    free_instance(self);
  }
  static void free_instance(PyObject* self);

  const char* keep_name();

  Registry* reg_;
  std::string name_;
  std::string qualified_;
  std::string doc_;
  destructor dealloc_ = nullptr;
  PyTypeObject** type_slot_ = nullptr;
  const Signature* ctor_sig_ = nullptr;
  newfunc new_ = nullptr;
  std::vector<PyMethodDef*> methods_;
  std::vector<std::pair<const char*, getter>> properties_;
  lenfunc len_ = nullptr;
  reprfunc repr_ = nullptr;
  ternaryfunc call_ = nullptr;
  std::vector<PyMethodDef> method_table_;
  std::vector<PyGetSetDef> getset_table_;
  std::vector<PyType_Slot> slots_;
  std::string doc_storage_;
};

// ---------------------------------------------------------------------------
// Module creation

// Registers `registry`'s entries on a new module in the given order of
// names (functions, constants and classes mixed); names not listed are
// refused. Returns null with a Python error on failure.
PyObject* create_module(PyModuleDef* def, Registry& registry, const std::vector<std::string_view>& order);

// Builds an extension module: creates its internal-fault type, runs
// `register_fn` once on a registry that lives as long as the process (the
// function objects point into it) and adds the entries in `order`, or in
// registration order when `order` is null.
PyObject* build_module(PyModuleDef* def, const char* fault_type_name, void (*register_fn)(Registry&),
                       const std::vector<std::string_view>* order);

// Single-phase initialisation shared by the extension modules. The module
// object, its types and the shared engines live for the whole process, so
// only the main interpreter may hold them: a second call there returns the
// module already made, and a call from a sub-interpreter raises ImportError
// before anything is built or recorded. A sub-interpreter that tries the
// import first therefore leaves the main interpreter free to import later.
class ModuleOnce {
 public:
  // CPython numbers interpreters from 0, and the main interpreter is the
  // first one made (the limited API has no other way to name it).
  static constexpr int64_t kMainInterpreter = 0;

  template <class Build>
  PyObject* init(Build&& build) {
    int64_t interp = PyInterpreterState_GetID(PyInterpreterState_Get());
    if (interp < 0) return nullptr;
    if (interp != kMainInterpreter) {
      PyErr_SetString(PyExc_ImportError,
                      "selvo's extension modules cannot be loaded in a sub-interpreter; "
                      "import selvo in the main interpreter");
      return nullptr;
    }
    if (module_) {
      Py_INCREF(module_);
      return module_;
    }
    PyObject* m = build();
    if (!m) return nullptr;
    module_ = m;
    Py_INCREF(module_);  // kept for the life of the process
    return m;
  }

 private:
  PyObject* module_ = nullptr;
};

// ---------------------------------------------------------------------------
// Shared engines

// A process-wide engine built on first use and then only read. A build that
// fails leaves the slot failed for good: every later use raises the
// internal-fault exception again. The first use may come from several
// threads at once (calls that release the interpreter lock): one builds,
// the others wait for it and then read the same engine. A builder must not
// need the interpreter lock.
template <class T>
class EngineSlot {
 public:
  template <class Make>
  const T& get(Make&& make) {
    if (state_.load(std::memory_order_acquire) == State::Ready) return *engine_;
    return build(std::forward<Make>(make));
  }

  const T& get() {
    return get([] { return std::make_unique<T>(); });
  }

  bool ready() const { return state_.load(std::memory_order_acquire) == State::Ready; }

 private:
  enum class State { Empty, Ready, Failed };

  template <class Make>
  const T& build(Make&& make) {
    if (builder_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
      throw InternalFault("shared engine used while it is being built");
    }
    std::lock_guard lock(mutex_);
    switch (state_.load(std::memory_order_relaxed)) {
      case State::Ready:
        return *engine_;
      case State::Failed:
        throw InternalFault(failure_);
      case State::Empty:
        break;
    }
    builder_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    struct Done {
      std::atomic<std::thread::id>& builder;
      ~Done() { builder.store(std::thread::id(), std::memory_order_relaxed); }
    } done{builder_};
    try {
      std::unique_ptr<T> engine = make();
      SELVO_ASSERT(engine != nullptr, "shared engine builder returned nothing");
      engine_ = std::move(engine);
      state_.store(State::Ready, std::memory_order_release);
      return *engine_;
    } catch (const std::exception& e) {
      failure_ = std::string("building a shared engine failed: ") + e.what();
    } catch (...) {
      failure_ = "building a shared engine failed";
    }
    state_.store(State::Failed, std::memory_order_release);
    throw InternalFault(failure_);
  }

  std::atomic<State> state_{State::Empty};
  std::atomic<std::thread::id> builder_{};
  std::mutex mutex_;
  std::unique_ptr<T> engine_;
  std::string failure_;
};

}  // namespace selvo::py
