/*
 * Computes the style auditor's measurements from raw text: punctuation by substring search and
 * token position, the rhythm of sentence lengths over the segmenter's sentences, and how many
 * sentence-final words end in the formal "-mektedir". The three extractors are static and
 * independent of each other. The rhythm and predicate metrics each segment the text and then
 * tokenize every sentence again.
 */
#include "style/style_metrics.h"

#include <cmath>
#include <string>
#include <vector>

#include "analysis/keywords.h"
#include "morphology/analyzer.h"
#include "phonology/alphabet.h"
#include "tokenization/sentence_segmenter.h"
#include "tokenization/tokenizer.h"

namespace selvo::style {

namespace {

// Rounding half away from zero to `decimals` places, in 32-bit floats.
float round_to(float x, int decimals) {
  // Any value other than 1 gives two places. A mean of 12.36 rounded to one decimal is
  // round(123.6)/10 = 12.4.
  const float scale = decimals == 1 ? 10.0f : 100.0f;
  return std::round(x * scale) / scale;
}

size_t count_of(std::string_view text, std::string_view needle) {
  size_t n = 0;
  // Matches are counted without overlap, because each search resumes after the whole previous
  // match.
  for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

PunctuationMetrics StyleMetricsExtractor::extract_punctuation_metrics(std::string_view text) {
  PunctuationMetrics m;
  m.em_dash_count = count_of(text, "\u2014") + count_of(text, " -- ");
  m.semicolon_count = count_of(text, ";");
  const std::vector<Token> tokens = TurkishTokenizer::tokenize(text);
  // Skipping the first and last token leaves out a colon that opens or ends the text; with fewer
  // than three tokens nothing is counted.
  for (size_t i = 1; i + 1 < tokens.size(); ++i) {
    if (tokens[i].text == ":") ++m.inline_colon_count;
  }
  return m;
}

RhythmMetrics StyleMetricsExtractor::extract_rhythm_metrics(std::string_view text) {
  RhythmMetrics r;
  std::vector<float> lengths;
  for (const Sentence& s : SentenceSegmenter::segment(text)) {
    uint64_t words = 0;
    for (const Token& t : TurkishTokenizer::tokenize(s.text)) {
      // Numbers, dates, URLs and abbreviations all count as words here.
      if (t.kind != TokenKind::Punctuation && t.kind != TokenKind::Symbol) ++words;
    }
    if (words < 5) ++r.short_sentences_count;
    if (words > 28) ++r.long_sentences_count;
    r.total_words += words;
    lengths.push_back(static_cast<float>(words));
  }
  const size_t n = lengths.size();
  r.total_sentences = n;
  if (n == 0) return r;
  const float mean = static_cast<float>(r.total_words) / static_cast<float>(n);
  float dev = 0;
  if (n > 1) {
    float sq = 0;
    for (float len : lengths) sq += (len - mean) * (len - mean);
    // Sample deviation: lengths 10, 20 and 30 give a mean of 20, a deviation of sqrt(200/2) = 10
    // and a CV of 0.5.
    dev = std::sqrt(sq / static_cast<float>(n - 1));
  }
  const float cv = mean > 0 ? dev / mean : 0.0f;
  r.mean_sentence_length = round_to(mean, 1);
  r.std_dev_sentence_length = round_to(dev, 1);
  r.coefficient_of_variation = round_to(cv, 2);
  // The flag uses the unrounded mean and CV, so a CV of 0.298 that is stored as 0.30 still counts
  // as low.
  r.is_low_burstiness = mean >= 16.0f && cv < 0.3f && n > 2;
  return r;
}

PredicateMetrics StyleMetricsExtractor::extract_predicate_metrics(std::string_view text,
                                                                  const TurkishMorphology& morphology) {
  PredicateMetrics p;
  for (const Sentence& s : SentenceSegmenter::segment(text)) {
    std::string_view last;
    bool found = false;
    for (const Token& t : TurkishTokenizer::tokenize(s.text)) {
      if (t.kind == TokenKind::Word || t.kind == TokenKind::WordWithApostrophe) {
        last = t.text;
        found = true;
      }
    }
    if (!found) continue;
    const std::string candidate = to_turkish_lower(trim_non_letters(last));
    // The suffix forms are tested first, so they count even when the analyser would reject them.
    // Any other last word counts only when the analyser returns a reading.
    if (ends_with(candidate, "mektedir") || ends_with(candidate, "maktadır") ||
        ends_with(candidate, "mektedirler") || ends_with(candidate, "maktadırlar")) {
      ++p.total_predicates;
      ++p.mektedir_count;
    } else if (!morphology.analyze(candidate).empty()) {
      ++p.total_predicates;
    }
  }
  // With no predicates the ratio stays 0; 3 out of 8 gives 0.375, which is rounded to 0.38.
  if (p.total_predicates > 0) {
    p.mektedir_ratio = round_to(static_cast<float>(p.mektedir_count) / static_cast<float>(p.total_predicates), 2);
  }
  return p;
}

}  // namespace selvo::style
