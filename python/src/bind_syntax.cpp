// Syntax: inflectional-group morphology, the dependency parser and the
// document engine.
#include "bindings.h"
#include "parser/dependency_parser.h"
#include "selvo_engine.h"
#include "syntactic_morphology/syntactic_morphology.h"

namespace selvo::py {

namespace {

// Derivation is always present as a key, None when the group has none; features become a nested
// dict of str values. A throw from check releases d through its Ref.
Ref group_dict(const InflectionalGroup& g) {
  Ref d = check(PyDict_New());
  set_item(d.get(), "pos", check(str_from(g.pos)));
  if (g.derivation) {
    set_item(d.get(), "derivation", check(str_from(*g.derivation)));
  } else {
    set_item(d.get(), "derivation", Ref::borrow(Py_None));
  }
  Ref features = check(PyDict_New());
  for (const auto& [name, value] : g.features) set_item(features.get(), name, check(str_from(value)));
  set_item(d.get(), "features", std::move(features));
  return d;
}

}  // namespace

// A parse as a dict, converted once the lock is back: "surface", "root",
// "root_pos", "is_proper", "formatted", "inflectional_groups".
template <>
struct ResultConv<SyntacticParse> {
  // Runs with the lock held and returns a new reference for the caller; a parse with two groups
  // yields an inflectional_groups list of two dicts.
  static PyObject* convert(const SyntacticParse& p) {
    Ref d = check(PyDict_New());
    set_item(d.get(), "surface", check(str_from(p.surface)));
    set_item(d.get(), "root", check(str_from(p.root)));
    set_item(d.get(), "root_pos", check(str_from(p.root_pos)));
    set_item(d.get(), "is_proper", check(PyBool_FromLong(p.is_proper)));
    set_item(d.get(), "formatted", check(str_from(p.formatted)));
    Ref groups = check(PyList_New(static_cast<Py_ssize_t>(p.inflectional_groups.size())));
    for (size_t i = 0; i < p.inflectional_groups.size(); ++i) {
      // PyList_SetItem steals the reference, so release() hands ownership to the list; slots fill
      // in order from 0, so none is left null before the list is stored.
      PyList_SetItem(groups.get(), static_cast<Py_ssize_t>(i), group_dict(p.inflectional_groups[i]).release());
    }
    set_item(d.get(), "inflectional_groups", std::move(groups));
    return d.release();
  }
};

namespace {

// --- analyze_document_json ------------------------------------------------

// The engine only reads after construction and its results do not depend on
// when it was built, so one serves every call.
EngineSlot<SelvoEngine> g_document_engine;

// Every call goes through the one shared engine, and the JSON text is produced before the result
// leaves this function.
Result<std::string> analyze_document_json(std::string_view text) {
  return g_document_engine.get().analyze_document(text).to_json();
}

// --- SyntacticMorphology ----------------------------------------------------

TurkishSyntacticMorphology make_syntactic_morphology() { return TurkishSyntacticMorphology(); }

std::vector<SyntacticParse> syntactic_analyze(const TurkishSyntacticMorphology& m, std::string_view word) {
  return m.analyze(word);
}

// --- DependencyParser -------------------------------------------------------

TurkishDependencyParser make_parser() { return TurkishDependencyParser(); }

// The tokens arrive as one vector of strings; the parse is returned as CoNLL-U text.
std::string parser_parse_conllu(const TurkishDependencyParser& p, std::vector<std::string> tokens) {
  return p.parse(tokens).to_conllu();
}

// Neither class has settings: each pickles as itself.
template <class T>
std::tuple<> no_state(const T&) {
  // Pickled state is an empty tuple, and from_no_state builds a default instance, so an unpickled
  // object matches a fresh one.
  return {};
}
template <class T>
T from_no_state(std::tuple<>) {
  return T();
}

}  // namespace

void register_syntax(Registry& r) {
  r.function<&analyze_document_json, Gil::Released>("analyze_document_json(text)");
  // A leading $self marks a method; the signature parser records it and does not bind it as a
  // parameter.
  r.cls("SyntacticMorphology")
      .wraps<TurkishSyntacticMorphology>()
      .constructor<&make_syntactic_morphology, Gil::Released>("SyntacticMorphology()")
      .method<&syntactic_analyze, Gil::Released>("analyze($self, word)")
      .pickle<&no_state<TurkishSyntacticMorphology>, &from_no_state<TurkishSyntacticMorphology>>();
  r.cls("DependencyParser")
      .wraps<TurkishDependencyParser>()
      .constructor<&make_parser, Gil::Released>("DependencyParser()")
      .method<&parser_parse_conllu, Gil::Released>("parse_conllu($self, tokens)")
      .pickle<&no_state<TurkishDependencyParser>, &from_no_state<TurkishDependencyParser>>();
}

}  // namespace selvo::py
