// Orthography rules: the capital at the start of the text, the question
// particle mi and the clitics de/da and ki written apart from the word
// before (with their fixed exceptions), case suffixes written apart,
// apostrophes after proper nouns and numbers, reduplications, the potential
// suffix -ebil/-abil and indefinite compounds such as birkaç.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "grammar/grammar_finding.h"
#include "morphology/analyzer.h"

namespace selvo {

// Words in which "ki" belongs to the word and is written attached.
const std::unordered_set<std::string_view>& SOMBAHCEMI_EXCEPTIONS();
// Reduplications written together -> the separated form ("" for birebir,
// which is written together).
const std::unordered_map<std::string_view, std::string_view>& SEPARATE_REDUPLICATIONS();

class OrthographyRuleEngine {
 public:
  static void check(std::string_view text, const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                    const TurkishMorphology& morphology, std::vector<GrammarFinding>& findings);
};

}  // namespace selvo
