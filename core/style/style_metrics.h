// Measurements of the style auditor: punctuation borrowed from English
// (em dashes, semicolons, colons inside sentences), the rhythm of sentence
// lengths, and how many predicates end in the formal "-mektedir".
#pragma once

#include <cstdint>
#include <string_view>

namespace selvo {
class TurkishMorphology;
}

namespace selvo::style {

struct PunctuationMetrics {
  uint64_t em_dash_count = 0;  // "—" and " -- "
  uint64_t semicolon_count = 0;
  uint64_t inline_colon_count = 0;  // ":" tokens neither first nor last
};

struct RhythmMetrics {
  uint64_t total_sentences = 0;
  uint64_t total_words = 0;
  uint64_t short_sentences_count = 0;  // fewer than 5 words
  uint64_t long_sentences_count = 0;   // more than 28 words
  float mean_sentence_length = 0;      // one decimal
  float std_dev_sentence_length = 0;   // sample deviation, one decimal
  float coefficient_of_variation = 0;  // two decimals
  bool is_low_burstiness = false;      // mean >= 16, CV < 0.3, more than 2 sentences
};

struct PredicateMetrics {
  uint64_t total_predicates = 0;
  uint64_t mektedir_count = 0;
  float mektedir_ratio = 0;  // two decimals
};

struct StyleMetricsSummary {
  PunctuationMetrics punctuation;
  RhythmMetrics rhythm;
  PredicateMetrics predicates;
  uint64_t bureaucratic_connectors_count = 0;
  uint64_t conclusion_cliches_count = 0;
  uint64_t rhetorical_calques_count = 0;
};

class StyleMetricsExtractor {
 public:
  static PunctuationMetrics extract_punctuation_metrics(std::string_view text);
  static RhythmMetrics extract_rhythm_metrics(std::string_view text);
  // The predicate of a sentence is its last word; it counts when it ends in
  // "-mektedir" or the analyser knows it.
  static PredicateMetrics extract_predicate_metrics(std::string_view text, const TurkishMorphology& morphology);
};

}  // namespace selvo::style
