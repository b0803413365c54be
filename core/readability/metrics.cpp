/*
 * Serialises the statistics and formula results to JSON and holds two helpers that the formulas
 * share: two-decimal rounding and a vowel count, which stands for the syllable count.
 */
#include "readability/metrics.h"

#include <cmath>

#include "util/json_writer.h"
#include "util/utf8.h"

namespace selvo {

// Keys follow the struct's declaration order, so reordering either one changes the report's JSON.
void TextStatistics::write_json(JsonWriter& w) const {
  w.begin_object();
  w.key("total_sentences").value(total_sentences);
  w.key("total_words").value(total_words);
  w.key("total_syllables").value(total_syllables);
  w.key("words_per_sentence").value(words_per_sentence);
  w.key("syllables_per_word").value(syllables_per_word);
  w.key("unfamiliar_words").value(unfamiliar_words);
  w.key("unfamiliar_word_ratio").value(unfamiliar_word_ratio);
  w.key("single_occurrence_words").value(single_occurrence_words);
  w.key("type_token_ratio").value(type_token_ratio);
  w.key("complex_sentences").value(complex_sentences);
  w.key("complex_sentence_ratio").value(complex_sentence_ratio);
  w.key("total_fiilimsiler").value(total_fiilimsiler);
  w.key("clause_ratio").value(clause_ratio);
  w.key("polysyllabic_words").value(polysyllabic_words);
  w.key("polysyllabic_word_ratio").value(polysyllabic_word_ratio);
  w.end_object();
}

void FormulaResult::write_json(JsonWriter& w) const {
  w.begin_object();
  w.key("score").value(score);
  w.key("grade_level").value(grade_level);
  w.key("description").value(description);
  w.end_object();
}

// Example: 72.2875 becomes 7228.75, rounds to 7229 and gives 72.29. Because scaling by 100 is done
// in binary floating point, a value that looks like an exact half can land on either side.
double round_score(double x) noexcept { return std::round(x * 100.0) / 100.0; }

// The loop has no increment of its own: utf8::next decodes one code point and advances i. A
// multi-byte letter such as ö or ı is therefore counted once, and consonants, digits and
// punctuation are passed over.
size_t count_vowels(std::string_view word) noexcept {
  size_t n = 0;
  for (size_t i = 0; i < word.size();) {
    switch (utf8::next(word, i)) {
      case U'a': case U'e': case U'ı': case U'i': case U'o': case U'ö': case U'u': case U'ü':
      case U'â': case U'î': case U'û':
      case U'A': case U'E': case U'I': case U'İ': case U'O': case U'Ö': case U'U': case U'Ü':
      case U'Â': case U'Î': case U'Û':
        ++n;
        break;
      default:
        break;
    }
  }
  return n;
}

}  // namespace selvo
