// Agreement rules across words: a plural noun after a number or quantity
// word, a noun after the genitive "benim" without the possessive suffix, a
// negative verb in a sentence built with ne ... ne ..., a positive verb with
// a negative pronoun such as "kimse", and a plural verb after a plural
// subject. They read one disambiguated analysis per token.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "grammar/grammar_finding.h"
#include "morphology/analyzer.h"
#include "morphology/disambiguator.h"

namespace selvo {

const std::unordered_set<std::string_view>& QUANTITY_MODIFIERS();
const std::unordered_set<std::string_view>& NEGATION_TRIGGERS();

// The positive form of a negative verb form written in lowercase: the
// negation me/ma (mi/mı/mu/mü before -yor) is removed and the suffix after
// it is spelled again for the stem it now follows: gelmedi -> geldi,
// yapmadı -> yaptı, gülmedim -> güldüm, okumuyor -> okuyor, başlamıyor ->
// başlıyor, gitmeyecek -> gidecek, gelmez -> gelir, yazmaz -> yazar. `root`
// is the verb root of the word's analysis, used for the aorist vowel and
// for the softening of git, et, tat, güt; it may be empty. A word without
// one of the negative endings comes back unchanged.
std::string positive_verb_form(std::string_view lower_word, std::string_view root);

class AgreementRuleEngine {
 public:
  static void check(std::string_view text, const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                    const TurkishMorphology& morphology, const MorphologicalDisambiguator& disambiguator,
                    std::vector<GrammarFinding>& findings);
};

}  // namespace selvo
