// Personal-data protection: validators, suffix harmonization, the vault and
// the engine.
#include <nlohmann/json.hpp>

#include <memory>

#include "bindings.h"
#include "embeddings/embeddings.h"
#include "pii/engine.h"
#include "pii/suffix.h"
#include "pii/text.h"
#include "pii/validators.h"
#include "pii/vault.h"

namespace selvo::py {

namespace {

// ---------------------------------------------------------------------------
// Functions

std::optional<std::string_view> validate_credit_card_py(std::string_view s) {
  // A failed validation maps to None; a valid number gives its brand name.
  std::optional<CardBrand> brand = validate_credit_card(s);
  if (!brand) return std::nullopt;
  return card_brand_name(*brand);
}

Result<std::string> harmonize_suffix_py(std::string_view stem, std::string_view case_name) {
  std::optional<SuffixCase> c = suffix_case_from_name(case_name);
  // An unrecognised case name becomes a domain error that quotes the name.
  if (!c) return Error::domain("Unknown case: " + std::string(case_name));
  return harmonize_suffix(stem, *c);
}

// ---------------------------------------------------------------------------
// Dict builders

Ref entry_dict(const VaultEntry& e) {
  // One vault entry becomes a dict of its five fields. The suffix goes through to_py; the rest are
  // str.
  Ref d = check(PyDict_New());
  set_item(d.get(), "placeholder", check(str_from(e.placeholder)));
  set_item(d.get(), "original_text", check(str_from(e.original_text)));
  set_item(d.get(), "pii_label", check(str_from(e.pii_label)));
  set_item(d.get(), "original_stem", check(str_from(e.original_stem)));
  set_item(d.get(), "original_suffix", check(to_py(e.original_suffix)));
  return d;
}

Ref detailed_dict(const PiiVault& v) {
  Ref d = check(PyDict_New());
  // Keys are the vault's placeholders, each mapped to the full entry dict.
  for (const auto& [key, entry] : v.placeholder_to_entry()) set_item(d.get(), key, entry_dict(entry));
  return d;
}

Ref mapping_dict(const PlaceholderMapping& m) {
  Ref d = check(PyDict_New());
  // A plain placeholder → original text dict.
  for (const auto& [key, value] : m) set_item(d.get(), key, check(str_from(value)));
  return d;
}

// Entities as dicts with character offsets into `text`; `full` adds the
// stem and suffix (detect), the mask dict leaves them out.
Ref entity_list(std::string_view text, const std::vector<PiiEntity>& entities, bool full) {
  Ref list = check(PyList_New(static_cast<Py_ssize_t>(entities.size())));
  // The offsets are built once from `text` and reused for every entity. chars_before turns each
  // stored start and end into a character count, so `text` must be the string the entities were
  // found in.
  pii::CharOffsets offsets(text);
  for (size_t i = 0; i < entities.size(); ++i) {
    const PiiEntity& e = entities[i];
    Ref d = check(PyDict_New());
    set_item(d.get(), "text", check(str_from(e.text)));
    set_item(d.get(), "label", check(str_from(e.label)));
    set_item(d.get(), "pii_type", interned(as_str(e.pii_type)));
    set_item(d.get(), "start", check(PyLong_FromSize_t(offsets.chars_before(e.start))));
    set_item(d.get(), "end", check(PyLong_FromSize_t(offsets.chars_before(e.end))));
    set_item(d.get(), "confidence", check(PyFloat_FromDouble(static_cast<double>(e.confidence))));
    // Only detect asks for the stem and suffix; the mask result's entity list leaves them out.
    if (full) {
      set_item(d.get(), "stem", check(str_from(e.stem)));
      set_item(d.get(), "suffix", check(to_py(e.suffix)));
    }
    // The list slot takes over the dict's reference, so release() hands it on.
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), d.release());  // steals
  }
  return list;
}

// The entities found in `text` (a view into the str argument), converted
// after the lock is back; `Full` adds the stem and suffix.
template <bool Full>
struct Entities {
  // This is a view into the caller's str argument, so it must stay alive until the list is built.
  std::string_view text;
  std::vector<PiiEntity> items;
};

Ref new_vault_object(PiiVault v) {
  // The vault is moved onto the heap, and the new Python instance owns it on success.
  auto* owned = new PiiVault(std::move(v));
  PyObject* o = wrap_new_instance(ClassInfo<PiiVault>::type, owned);
  // When wrapping fails, the heap vault is freed here before the Python error propagates, since no
  // object took it.
  if (!o) {
    delete owned;
    throw PyErrorAlreadySet{};
  }
  return Ref(o);
}

// A dict argument read as placeholder → value: str values as they are,
// dict values by their "original_text" (skipped without one), any other
// value skipped. Keys must be str. The values are copied, so the mapping
// is read without the lock.
PlaceholderMapping mapping_from_dict(PyObject* dict) {
  PlaceholderMapping m;
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  // Keys go through text_from with no type check. Values are sorted by kind: str is copied as is,
  // a dict is read by its "original_text", anything else is dropped.
  while (PyDict_Next(dict, &pos, &key, &value)) {
    std::string k(text_from(key));
    if (PyUnicode_Check(value)) {
      m.emplace_back(std::move(k), std::string(text_from(value)));
    } else if (PyDict_Check(value)) {
      // PyDict_GetItemString gives a borrowed reference, so nothing is released. A dict value
      // without the key adds no entry.
      PyObject* original = PyDict_GetItemString(value, "original_text");  // borrowed
      if (original) m.emplace_back(std::move(k), std::string(text_from(original)));
    }
  }
  return m;
}

// What a restore reads the originals from: a vault (borrowed for the call),
// a dict mapping, or JSON text. Any other object is refused by the restore
// itself, with its own message.
struct RestoreSource {
  // convert sets at most one of the three. When none is set, engine_restore reports a type error.
  const PiiVault* vault = nullptr;
  std::optional<PlaceholderMapping> mapping;
  std::optional<std::string_view> json;
};

// The mapping argument of PiiVault.restore_with_mapping: a dict.
struct MappingArg {
  PlaceholderMapping mapping;
};

}  // namespace

template <>
struct ArgConv<RestoreSource> {
  struct Holder {
    RestoreSource source;
    // The instance and the borrow live in the holder, so the vault stays borrowed for the whole
    // call.
    Instance* vault = nullptr;
    std::unique_ptr<Borrow> borrow;
  };
  static Holder convert(PyObject* o) {
    Holder h;
    // The vault type is tested first, then dict, then str. Any other object leaves the source
    // empty.
    if (PyObject_TypeCheck(o, ClassInfo<PiiVault>::type)) {
      h.vault = instance_of(o, ClassInfo<PiiVault>::type, ClassInfo<PiiVault>::name);
    } else if (PyDict_Check(o)) {
      h.source.mapping = mapping_from_dict(o);
    } else if (PyUnicode_Check(o)) {
      h.source.json = text_from(o);
    }
    return h;
  }
  static const RestoreSource& get(Holder& h) {
    // The borrow is taken here, when the argument is read, not in convert. Its lifetime is tied to
    // the holder.
    if (h.vault) {
      h.borrow = std::make_unique<Borrow>(h.vault, false);
      h.source.vault = static_cast<const PiiVault*>(h.vault->value);
    }
    return h.source;
  }
};

template <>
struct ArgConv<MappingArg> {
  using Holder = MappingArg;
  static Holder convert(PyObject* o) {
    // Unlike a restore source, this argument refuses anything but a dict, with a TypeError.
    if (!PyDict_Check(o)) throw_py(PyExc_TypeError, "expected a dict");
    return MappingArg{mapping_from_dict(o)};
  }
  static const MappingArg& get(Holder& h) { return h; }
};

template <bool Full>
struct ResultConv<Entities<Full>> {
  // Offsets are computed against the text view carried with the entities.
  static PyObject* convert(const Entities<Full>& e) { return entity_list(e.text, e.items, Full).release(); }
};

template <>
struct ResultConv<MaskResult> {
  // The result is taken by rvalue so its vault can be moved into the new PiiVault object.
  static PyObject* convert(MaskResult&& r);
};

namespace {

// ---------------------------------------------------------------------------
// PiiVault

PiiVault make_vault() { return PiiVault(); }
std::string vault_restore(const PiiVault& v, std::string_view text) { return v.restore(text); }
Result<std::string> vault_to_json(const PiiVault& v) { return v.to_json(); }

// A parse error from from_json propagates unchanged. A parsed vault is wrapped as a new PiiVault
// object.
Result<NewInstance<PiiVault>> vault_from_json(std::string_view json) {
  Result<PiiVault> v = PiiVault::from_json(json);
  if (!v.ok()) return v.error();
  return NewInstance<PiiVault>{std::move(v).value()};
}

// This builds Python objects directly, so it is registered without releasing the lock.
Ref vault_to_dict(const PiiVault& v) { return detailed_dict(v); }
Ref vault_get_mapping(const PiiVault& v) { return mapping_dict(v.get_mapping()); }
size_t vault_len(const PiiVault& v) { return v.size(); }

// This is registered as a static method, so it needs no vault instance, only a dict mapping.
std::string vault_restore_with_mapping(std::string_view text, const MappingArg& mapping) {
  return PiiVault::restore_with_mapping(text, mapping.mapping);
}

// This mirrors the pickle pair: the state is the vault's own JSON from vault_to_json.
Result<PiiVault> vault_from_state(std::string_view json) { return PiiVault::from_json(json); }

// ---------------------------------------------------------------------------
// TurkishPiiEngine

TurkishPiiEngine make_engine(bool use_embeddings, bool preserve_corporate_emails,
                             std::optional<std::vector<std::string>> disabled_types) {
  // One embeddings model for every engine built with embeddings; its table
  // is shared with the other models of the process.
  TurkishPiiEngine engine;
  if (use_embeddings) {
    // The model is built on the first call that asks for embeddings. Every later engine with
    // embeddings gets the same shared_ptr.
    static const std::shared_ptr<const TurkishEmbeddings> model = std::make_shared<const TurkishEmbeddings>();
    engine = TurkishPiiEngine::with_embeddings(model);
  }
  // This is set after with_embeddings has replaced `engine`, so the setting is not lost in the
  // replacement.
  engine.set_preserve_corporate_emails(preserve_corporate_emails);
  if (disabled_types) {
    for (const std::string& name : *disabled_types) {
      // Unknown type names are skipped silently here, unlike disable_type, which reports them.
      if (std::optional<PiiType> t = pii_type_from_name(name)) engine.disable_type(*t);
    }
  }
  return engine;
}

Result<PiiType> known_type(std::string_view name) {
  std::optional<PiiType> t = pii_type_from_name(name);
  // The message for an unknown name comes from unknown_pii_type_message.
  if (!t) return Error::domain(unknown_pii_type_message(name));
  return *t;
}

// A bad name returns the domain error before the engine is touched.
Result<void> engine_disable_type(TurkishPiiEngine& e, std::string_view name) {
  Result<PiiType> t = known_type(name);
  if (!t.ok()) return t.error();
  e.disable_type(t.value());
  return {};
}

Result<void> engine_enable_type(TurkishPiiEngine& e, std::string_view name) {
  Result<PiiType> t = known_type(name);
  if (!t.ok()) return t.error();
  e.enable_type(t.value());
  return {};
}

Result<void> engine_set_type_enabled(TurkishPiiEngine& e, std::string_view name, bool enabled) {
  Result<PiiType> t = known_type(name);
  if (!t.ok()) return t.error();
  e.set_type_enabled(t.value(), enabled);
  return {};
}

// An unknown name answers False instead of raising.
bool engine_is_type_enabled(const TurkishPiiEngine& e, std::string_view name) {
  std::optional<PiiType> t = pii_type_from_name(name);
  return t && e.is_type_enabled(*t);
}

// The text view travels with the entities so their offsets can be converted after the lock is
// back.
Entities<true> engine_detect(const TurkishPiiEngine& e, std::string_view text) { return {text, e.detect(text)}; }

Result<MaskMode> known_mode(std::string_view mode) {
  std::optional<MaskMode> m = mask_mode_from_name(mode);
  if (!m) return Error::domain("Invalid mode: " + std::string(mode));
  return *m;
}

// The mode is checked before any masking. With a vault, masking writes into that exclusively held
// vault; without one, mask returns its own.
Result<MaskResult> engine_mask(const TurkishPiiEngine& e, std::string_view text, std::string_view mode,
                               std::optional<Exclusive<PiiVault>> vault) {
  Result<MaskMode> m = known_mode(mode);
  if (!m.ok()) return m.error();
  if (vault) return e.mask_with_vault(text, m.value(), vault->value);
  return e.mask(text, m.value());
}

// This does the same as mask with a vault, but the vault is required and comes before the mode.
Result<MaskResult> engine_mask_with_vault(const TurkishPiiEngine& e, std::string_view text, Exclusive<PiiVault> vault,
                                          std::string_view mode) {
  Result<MaskMode> m = known_mode(mode);
  if (!m.ok()) return m.error();
  return e.mask_with_vault(text, m.value(), vault.value);
}

Result<std::string> engine_restore(const TurkishPiiEngine&, std::string_view text, const RestoreSource& source) {
  // The checks run in order: vault, then dict mapping, then JSON.
  if (source.vault) return source.vault->restore(text);
  if (source.mapping) return PiiVault::restore_with_mapping(text, *source.mapping);
  if (source.json) {
    // JSON is first read as a full vault. If that fails it is retried as a plain mapping, and only
    // when both fail is it a domain error.
    Result<PiiVault> v = PiiVault::from_json(*source.json);
    if (v.ok()) return v.value().restore(text);
    if (std::optional<PlaceholderMapping> m = mapping_from_json(*source.json)) {
      return PiiVault::restore_with_mapping(text, *m);
    }
    return Error::domain("Invalid JSON format for mapping or vault");
  }
  // This is reached when the argument was none of vault, dict or str.
  return Error::type("Expected PiiVault, dict mapping, or JSON string for restoration");
}

std::string engine_restore_response(const TurkishPiiEngine& e, std::string_view text, Shared<PiiVault> vault) {
  // The vault is taken as Shared, so it is only read here.
  return e.restore_response(text, vault.value);
}

// An engine pickles by its settings: (use_embeddings,
// preserve_corporate_emails, names of the disabled types).
using EngineState = std::tuple<bool, bool, std::vector<std::string>>;

EngineState engine_state(const TurkishPiiEngine& e) {
  std::vector<std::string> disabled;
  // Every type index up to kPiiTypeCount is tested, so the state lists each disabled type by name.
  for (size_t i = 0; i < kPiiTypeCount; ++i) {
    auto t = static_cast<PiiType>(i);
    if (!e.is_type_enabled(t)) disabled.emplace_back(as_str(t));
  }
  return {e.has_embedding_scorer(), e.preserve_corporate_emails(), std::move(disabled)};
}

TurkishPiiEngine engine_from_state(EngineState state) {
  auto& [use_embeddings, preserve, disabled] = state;
  // Rebuilding goes through the constructor path, so the shared embeddings model is reused and
  // unknown names are skipped.
  return make_engine(use_embeddings, preserve, std::move(disabled));
}

}  // namespace

PyObject* ResultConv<MaskResult>::convert(MaskResult&& r) {
  Ref d = check(PyDict_New());
  // Entity offsets below are counted in original_text.
  set_item(d.get(), "original_text", check(str_from(r.original_text)));
  set_item(d.get(), "masked_text", check(str_from(r.masked_text)));
  set_item(d.get(), "mapping", mapping_dict(r.mapping));
  // detailed_dict reads r.vault here, before the vault is moved out further down. Reversing these
  // steps would read a moved-from vault.
  set_item(d.get(), "detailed_mapping", detailed_dict(r.vault));
  set_item(d.get(), "entities", entity_list(r.original_text, r.entities, false));
  // The vault becomes its own PiiVault object, ready to pass back to restore or mask_with_vault.
  set_item(d.get(), "vault", new_vault_object(std::move(r.vault)));
  return d.release();
}

void register_pii(Registry& r) {
  r.function<&validate_tckn>("validate_tckn(s)");
  r.function<&validate_vkn>("validate_vkn(s)");
  r.function<&validate_iban>("validate_iban(s)");
  r.function<&validate_credit_card_py>("validate_credit_card(s)");
  r.function<&validate_plate>("validate_plate(s)");
  r.function<&validate_vin>("validate_vin(s)");
  r.function<&validate_imei>("validate_imei(s)");
  r.function<&validate_ssn>("validate_ssn(s)");
  r.function<&harmonize_suffix_py>("harmonize_suffix(stem, case)");

  r.cls("PiiVault")
      .wraps<PiiVault>()
      .constructor<&make_vault>("PiiVault()")
      .method<&vault_restore, Gil::Released>("restore($self, llm_response)")
      .method<&vault_to_json, Gil::Released>("to_json($self)")
      .static_method<&vault_from_json, Gil::Released>("from_json(json_str)")
      .method<&vault_to_dict>("to_dict($self)")
      .method<&vault_get_mapping>("get_mapping($self)")
      .static_method<&vault_restore_with_mapping, Gil::Released>("restore_with_mapping(llm_response, mapping)")
      .len<&vault_len>()
      .pickle<&vault_to_json, &vault_from_state>();

  r.cls("TurkishPiiEngine")
      .wraps<TurkishPiiEngine>()
      .constructor<&make_engine, Gil::Released>(
          "TurkishPiiEngine(use_embeddings=False, preserve_corporate_emails=True, disabled_types=None)")
      .method<&engine_disable_type>("disable_type($self, pii_type)")
      .method<&engine_enable_type>("enable_type($self, pii_type)")
      .method<&engine_set_type_enabled>("set_type_enabled($self, pii_type, enabled)")
      .method<&engine_is_type_enabled>("is_type_enabled($self, pii_type)")
      .method<&engine_detect, Gil::Released>("detect($self, text)")
      .method<&engine_mask, Gil::Released>("mask($self, text, mode=\"placeholder\", vault=None)")
      .method<&engine_mask_with_vault, Gil::Released>(
          "mask_with_vault($self, text, vault, mode=\"placeholder\")",
          "Intercepts outbound prompt and masks text using an existing PiiVault session instance.")
      .method<&engine_restore, Gil::Released>(
          "restore($self, llm_response, mapping_or_vault)",
          "Flexible restore function: restores LLM response using either a PiiVault instance,\n"
          "a plain dictionary mapping (e.g. `{\"{{AD_1}}\": \"Ahmet\"}`), a detailed mapping, or a JSON string.")
      .method<&engine_restore_response, Gil::Released>("restore_response($self, llm_response, vault)")
      .pickle<&engine_state, &engine_from_state>();
}

}  // namespace selvo::py
