// Extractive summaries by TextRank: sentences are the nodes of a graph whose
// edges weigh the stems two sentences share; PageRank over it ranks them and
// the best-ranked sentences are returned in text order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "morphology/stemmer.h"
#include "morphology/stopwords.h"

namespace selvo {

class TurkishSummarizer {
 public:
  TurkishSummarizer() = default;

  // The texts of at most `max_sentences` sentences, in text order; every
  // sentence when the text has no more than that. Never fails.
  std::vector<std::string> summarize(std::string_view text, size_t max_sentences) const;

  // The TextRank scores of the sentences of `text` (25 iterations of
  // PageRank, damping 0.85), in text order.
  std::vector<float> sentence_scores(std::string_view text) const;

 private:
  TurkishStemmer stemmer_;
  TurkishStopwords stopwords_;
};

}  // namespace selvo
