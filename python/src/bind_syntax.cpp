// Syntax: inflectional-group morphology, the dependency parser and the
// document engine.
#include "bindings.h"
#include "parser/dependency_parser.h"
#include "selvo_engine.h"
#include "syntactic_morphology/syntactic_morphology.h"

namespace selvo::py {

namespace {

// --- analyze_document_json ------------------------------------------------

// The engine only reads after construction and its results do not depend on
// when it was built, so one serves every call.
EngineSlot<SelvoEngine> g_document_engine;

Result<std::string> analyze_document_json(std::string_view text) {
  return g_document_engine.get().analyze_document(text).to_json();
}

// --- SyntacticMorphology ----------------------------------------------------

TurkishSyntacticMorphology make_syntactic_morphology() { return TurkishSyntacticMorphology(); }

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

Ref syntactic_parse_dict(const SyntacticParse& p) {
  Ref d = check(PyDict_New());
  set_item(d.get(), "surface", check(str_from(p.surface)));
  set_item(d.get(), "root", check(str_from(p.root)));
  set_item(d.get(), "root_pos", check(str_from(p.root_pos)));
  set_item(d.get(), "is_proper", check(PyBool_FromLong(p.is_proper)));
  set_item(d.get(), "formatted", check(str_from(p.formatted)));
  Ref groups = check(PyList_New(static_cast<Py_ssize_t>(p.inflectional_groups.size())));
  for (size_t i = 0; i < p.inflectional_groups.size(); ++i) {
    PyList_SetItem(groups.get(), static_cast<Py_ssize_t>(i), group_dict(p.inflectional_groups[i]).release());
  }
  set_item(d.get(), "inflectional_groups", std::move(groups));
  return d;
}

Ref syntactic_analyze(const TurkishSyntacticMorphology& m, std::string_view word) {
  std::vector<SyntacticParse> parses = m.analyze(word);
  Ref list = check(PyList_New(static_cast<Py_ssize_t>(parses.size())));
  for (size_t i = 0; i < parses.size(); ++i) {
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), syntactic_parse_dict(parses[i]).release());
  }
  return list;
}

// --- DependencyParser -------------------------------------------------------

TurkishDependencyParser make_parser() { return TurkishDependencyParser(); }

std::string parser_parse_conllu(const TurkishDependencyParser& p, std::vector<std::string> tokens) {
  return p.parse(tokens).to_conllu();
}

}  // namespace

void register_syntax(Registry& r) {
  r.function<&analyze_document_json>("analyze_document_json(text)");
  r.cls("SyntacticMorphology")
      .wraps<TurkishSyntacticMorphology>()
      .constructor<&make_syntactic_morphology>("SyntacticMorphology()")
      .method<&syntactic_analyze>("analyze($self, word)");
  r.cls("DependencyParser")
      .wraps<TurkishDependencyParser>()
      .constructor<&make_parser>("DependencyParser()")
      .method<&parser_parse_conllu>("parse_conllu($self, tokens)");
}

}  // namespace selvo::py
