// The 68 content features of a preprocessed text: punctuation habits,
// sentence rhythm, vocabulary richness, word lengths, typical machine and
// human word choices, Turkish suffix habits, function-word frequencies,
// readability and compressibility.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace selvo::ai_detector {

inline constexpr size_t kContentFeatures = 68;

// The feature keys in the order of to_array().
extern const std::array<std::string_view, kContentFeatures> CONTENT_FEATURE_KEYS;

struct ContentFeatures {
  std::array<double, kContentFeatures> values{};
  size_t n_words = 0;           // counted words (placeholders and numbers are not words)
  size_t n_distinct_words = 0;  // distinct counted words

  const std::array<double, kContentFeatures>& to_array() const { return values; }
};

// `text` is the output of preprocess().
ContentFeatures content_features(std::string_view text);

// The raw DEFLATE size of `text` at level 6 over its length (0 when empty).
double compression_ratio(std::string_view text);

}  // namespace selvo::ai_detector
