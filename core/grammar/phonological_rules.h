// Phonological rules, one token at a time: a suffix that did not harden
// after a voiceless consonant (kitapda), a root that kept the vowel it drops
// (akılı) or the consonant it softens (kitapı), the progressive written
// without narrowing (başlayor), narrowing written outside -yor (gelmiyen),
// colloquial syncope (burda) and a plural out of harmony.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grammar/grammar_finding.h"
#include "morphology/analyzer.h"

namespace selvo {

// Root -> the root with its second vowel dropped (akıl -> akl).
const std::unordered_map<std::string_view, std::string_view>& VOWEL_DROP_ROOTS();

class PhonologicalRuleEngine {
 public:
  static void check(std::string_view text, const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                    const TurkishMorphology& morphology, std::vector<GrammarFinding>& findings);
};

}  // namespace selvo
