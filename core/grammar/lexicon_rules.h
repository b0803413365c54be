// Lexicon rules: compound verbs written attached that are written apart
// (farketmek), compound verbs written apart that are written attached
// because the noun changes its sound (hiss etmek), and redundant word pairs
// (geri iade). Table lookups only, no morphology.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grammar/grammar_finding.h"

namespace selvo {

// Word written attached -> its separated form.
const std::unordered_map<std::string_view, std::string_view>& SEPARATE_COMPOUND_VERBS();
// Two words joined by one space -> the attached form.
const std::unordered_map<std::string_view, std::string_view>& ATTACHED_COMPOUND_VERBS();

struct TautologyPair {
  std::string_view phrase;  // lowercase
  std::string_view replacement;
  std::string_view message_tr;
};
// The redundant pairs in table order.
const std::vector<TautologyPair>& TAUTOLOGY_PAIRS();

class LexiconRuleEngine {
 public:
  static void check(std::string_view text, const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                    std::vector<GrammarFinding>& findings);
};

}  // namespace selvo
