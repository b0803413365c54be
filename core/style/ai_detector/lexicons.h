// Word tables of the content features: placeholders, function words and
// their feature slots, and the words typical of machine-written and of
// human-written Turkish.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace selvo::ai_detector {

// The five placeholders of preprocess() and their Turkish lowercase forms.
inline constexpr std::array<std::string_view, 10> MASKS = {
    "<YIL>", "<yıl>", "<SAYI>", "<sayı>", "<ÖZEL>", "<özel>", "<URL>", "<url>", "<EPOSTA>", "<eposta>"};

// The length of the placeholder starting at byte `at` of `text`, or 0.
size_t mask_at(std::string_view text, size_t at);

// Conjunctions, postpositions, pronouns, particles and quantifiers.
bool is_function_word(std::string_view word);

// The slot (0-31) of a word among the function-word features: 31 other
// words for the exact words of slots 0-30, slot 31 for any other question
// clitic.
std::optional<size_t> function_word_index(std::string_view word);
inline constexpr size_t kFunctionSlots = 32;

// Words typical of machine-written Turkish (by prefix).
bool in_ai_lexicon(std::string_view word);
// Words typical of human-written Turkish (by prefix, exact, or any form of
// the question clitic).
bool in_human_lexicon(std::string_view word);

}  // namespace selvo::ai_detector
