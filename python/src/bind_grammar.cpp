// Grammar and orthography checking: check_grammar_json and correct_grammar
// on the shared checker, and class GrammarChecker with a checker of its own.
#include "bindings.h"
#include "grammar/grammar_checker.h"

namespace selvo::py {

namespace {

EngineSlot<TurkishGrammarChecker> GLOBAL_GRAMMAR_CHECKER;

const TurkishGrammarChecker& shared_checker() { return GLOBAL_GRAMMAR_CHECKER.get(); }

Result<std::string> check_grammar_json(std::string_view text) { return shared_checker().check(text).to_json(); }

std::string correct_grammar(std::string_view text) { return shared_checker().correct(text); }

TurkishGrammarChecker make_checker() { return TurkishGrammarChecker(); }

Result<std::string> checker_check_json(const TurkishGrammarChecker& c, std::string_view text) {
  return c.check(text).to_json();
}

std::string checker_correct(const TurkishGrammarChecker& c, std::string_view text) { return c.correct(text); }

// A checker has no settings: it pickles as itself.
std::tuple<> checker_state(const TurkishGrammarChecker&) { return {}; }
TurkishGrammarChecker checker_from_state(std::tuple<>) { return TurkishGrammarChecker(); }

}  // namespace

void register_grammar(Registry& r) {
  r.function<&check_grammar_json, Gil::Released>("check_grammar_json(text)");
  r.function<&correct_grammar, Gil::Released>("correct_grammar(text)");

  r.cls("GrammarChecker")
      .wraps<TurkishGrammarChecker>()
      .constructor<&make_checker, Gil::Released>("GrammarChecker()")
      .method<&checker_check_json, Gil::Released>("check_json($self, text)")
      .method<&checker_correct, Gil::Released>("correct($self, text)")
      .pickle<&checker_state, &checker_from_state>();
}

}  // namespace selvo::py
