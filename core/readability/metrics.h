// Text statistics and the score record shared by the readability formulas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace selvo {

class JsonWriter;

// The counts and ratios the formulas read (see KalyoncuAnalyzer::
// calculate_statistics). W is total_words; every ratio over W divides by
// max(W, 1).
struct TextStatistics {
  uint64_t total_sentences = 1;        // at least 1
  uint64_t total_words = 0;            // W: tokens with a letter
  uint64_t total_syllables = 0;        // vowels of the counted words
  double words_per_sentence = 0;       // W / total_sentences
  double syllables_per_word = 0;       // total_syllables / W
  uint64_t unfamiliar_words = 0;       // U
  double unfamiliar_word_ratio = 0;    // U / W × 100
  uint64_t single_occurrence_words = 0;  // roots counted exactly once
  double type_token_ratio = 0;         // single_occurrence_words / W × 100
  uint64_t complex_sentences = 0;      // C
  double complex_sentence_ratio = 0;   // C / total_sentences × 100
  uint64_t total_fiilimsiler = 0;      // F: words with a verbal-form suffix
  double clause_ratio = 0;             // F / total_sentences × 10
  uint64_t polysyllabic_words = 0;     // P: words of more than two vowels
  double polysyllabic_word_ratio = 0;  // P / W × 100

  void write_json(JsonWriter& w) const;
};

// A formula's score (rounded to two decimals), its school-level label and
// the formula's name.
struct FormulaResult {
  double score = 0;
  std::string grade_level;
  std::string description;

  void write_json(JsonWriter& w) const;
};

// round(x × 100) / 100, halves away from zero.
double round_score(double x) noexcept;

// The vowels of a word: a e ı i o ö u ü â î û and their capitals (İ too).
size_t count_vowels(std::string_view word) noexcept;

}  // namespace selvo
