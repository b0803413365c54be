// Phrase patterns: word sequences learned from the training texts and
// stored in the model document with their frequency in machine-written and
// in human texts. They are looked up at four places of a text: its first
// words (openers), its last words (closers), the first words of each
// sentence, and anywhere (phrases of two to four words).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "style/ai_detector/model.h"

namespace selvo::ai_detector {

// The lookup table of a model's patterns.
class PatternIndex {
 public:
  explicit PatternIndex(const std::vector<PatternSpec>& patterns);

  const PatternSpec* find(PatternPlace place, const std::string& words) const;
  // min(longest pattern of the place in words, cap); 0 when the place has
  // no pattern.
  size_t max_words(PatternPlace place, size_t cap) const;

 private:
  std::array<std::unordered_map<std::string, const PatternSpec*>, 4> maps_;
  std::array<size_t, 4> max_words_{};
};

// The index of the embedded model's patterns.
const PatternIndex& INDEX();

// The words of a text as the patterns see them: runs of "*", "_", "`", "#"
// and ">" become spaces, the text is lowercased, and each word is a run of
// letters and non-decimal numbers, with an apostrophe suffix kept on it.
std::vector<std::string> pattern_words(std::string_view text);

// The sentences of the pattern lookup: cut at line feeds and at white space
// after ".", "!", "?" and "…".
std::vector<std::string_view> pattern_sentences(std::string_view text);

// The distinct patterns found in `text`, ordered by place name and text.
std::vector<const PatternSpec*> found_patterns(std::string_view text, const PatternIndex& index);

}  // namespace selvo::ai_detector
