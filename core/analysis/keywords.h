// Key phrases of a Turkish text by RAKE (rapid automatic keyword
// extraction): candidate phrases are the runs of content words between
// stopwords and punctuation; a word scores its degree (the lengths of the
// phrases it stands in) over its frequency, a phrase the sum of its words'
// scores. Words are stemmed first, so inflected forms count together, and
// keywords are written as stems.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "morphology/stemmer.h"
#include "morphology/stopwords.h"
#include "util/error.h"

namespace selvo {

struct KeywordScore {
  std::string keyword;  // the phrase's stems joined by single spaces
  float score = 0.0f;

  bool operator==(const KeywordScore&) const = default;
};

class TurkishKeywordExtractor {
 public:
  TurkishKeywordExtractor() = default;

  // At most `top_k` phrases, best first; equal scores in the order of the
  // phrases' first occurrence. Never fails.
  std::vector<KeywordScore> extract_keywords(std::string_view text, size_t top_k) const;

 private:
  TurkishStemmer stemmer_;
  TurkishStopwords stopwords_;
};

// The list as a compact JSON array of {"keyword", "score"} objects, the
// score in the shortest form that reads back as the same 32-bit float.
Result<std::string> keywords_to_json(const std::vector<KeywordScore>& keywords);

// A token's text without the characters at either end that are not letters
// (letters as the tokenizer defines them): "(veri," -> "veri".
std::string_view trim_non_letters(std::string_view s);

}  // namespace selvo
