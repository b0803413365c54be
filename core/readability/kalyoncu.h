// The four readability formulas of Kalyoncu: word familiarity, lexical
// repetition, sentence complexity and verbal forms (fiilimsi), and the
// statistics that all seven formulas of the module read.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "morphology/analyzer.h"
#include "readability/metrics.h"

namespace selvo {

class JsonWriter;

struct KalyoncuResults {
  FormulaResult formula1, formula2, formula3, formula4;

  void write_json(JsonWriter& w) const;
};

// The familiar-word list compiled in from core/data/readability (built by
// tools/build_familiar_words.py): everyday words, verbs as infinitives.
const std::unordered_set<std::string>& FAMILIAR_WORDS();
// The conjunctions that make a sentence complex (17 words).
const std::unordered_set<std::string_view>& READABILITY_CONJUNCTIONS();
// The morpheme tags of verbal forms: infinitives, participles, gerunds.
const std::unordered_set<std::string_view>& VERBAL_FORM_TAGS();

// The school level of a score of Kalyoncu's formula 1, 2, 3 or 4: the first
// level whose upper bound the score does not pass (the first bound is
// exclusive, the others inclusive).
std::string_view kalyoncu_grade_level(int formula, double score);

class KalyoncuAnalyzer {
 public:
  // Reads the shared lexicon and graph and the familiar-word list.
  KalyoncuAnalyzer();

  // The statistics of `text`: sentences (Part of the sentence segmenter),
  // the tokens with at least one letter as words, each analysed once.
  TextStatistics calculate_statistics(std::string_view text) const;

  // The four formulas with their grade levels.
  static KalyoncuResults evaluate(const TextStatistics& s);

  // Whether a word counts as familiar: a proper noun or a numeral by its
  // first analysis, or its lowercase form, its root, or the root with
  // -mak/-mek in the familiar list. `lower` is the word's Turkish lowercase.
  bool is_familiar(std::string_view lower, const MorphParse* first) const;

 private:
  TurkishMorphology morphology_;
  const std::unordered_set<std::string>* familiar_;
};

}  // namespace selvo
