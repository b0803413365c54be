// Rewriting of chat-style Turkish into the standard written form: letters
// repeated for emphasis, common contractions and slang, the clipped future
// and progressive verb forms, words written without their vowels, and
// missing diacritics.
//
// A guess is used only when it is a correct word: a citation form or a
// word with a well-formed analysis that is not a likelier slip of a
// frequent word (normalization/spell_checker.h), or a frequent word of the
// corpora (normalization/corpus_statistics.h). Among several correct
// guesses the most frequent wins.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace selvo {

// Lowercase informal word -> standard form.
const std::unordered_map<std::string_view, std::string_view>& INFORMAL_CONTRACTIONS();

class TurkishInformalNormalizer {
 public:
  // Every run of letters through normalize_word (everything else stays in
  // place; a suffix after an apostrophe is kept), then the diacritics of
  // the whole text restored with each word's neighbours as context
  // (normalization/deasciifier.h).
  static std::string normalize_text(std::string_view text);
  // One word: the contraction tables (the fixed one, spoken forms, the
  // chat contractions of core/data/normalization), repeated letters, the
  // clipped future and progressive forms, a question particle, "ki" or a
  // determiner written on, words without vowels and, for a word the
  // corpora never wrote, the spell checker's likeliest correction. A
  // correct word, or one whose diacritics are only missing, is left alone
  // (normalize_text restores those). A rewritten word is lowercase; a word
  // left alone keeps its case.
  static std::string normalize_word(std::string_view word);
  // Runs of a repeated character cut to two; a run at the end cut to one
  // (with every other run) when that gives a known word.
  static std::string deduplicate_repeated_chars(std::string_view word);
};

}  // namespace selvo
