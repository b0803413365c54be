// Preprocessing of the machine-text detector: a text copied from a chat
// window becomes clean prose in which links, e-mail addresses, numbers,
// years and proper names are replaced by the placeholders "<URL>",
// "<EPOSTA>", "<SAYI>", "<YIL>" and "<ÖZEL>", so that the content features
// measure only the writing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace selvo::ai_detector {

// The full pipeline: normalize, thinking blocks, HTML, LaTeX, code fences,
// tables, line markup, blank lines, normalize again, chatbot openers, and
// the masking of links, addresses, numbers and names.
std::string preprocess(std::string_view text);

// Character and white-space normalization: invisible and control
// characters dropped, line breaks unified, NFC, typographic quotes and
// dashes mapped to ASCII, white-space runs reduced, dash runs reduced to one.
std::string normalize(std::string_view text);

// The first unit of `text` as a byte range: leading white space skipped,
// ending at the earliest of the end of the first line, the end of that
// line's first sentence, and just after a ":" followed by white space or
// ending that span. Nothing when only white space is left.
std::optional<std::pair<size_t, size_t>> split_unit(std::string_view text);

// Greetings and acknowledgements of a chatbot removed from the start.
std::string remove_chatbot_openers(std::string_view text);

// Links, e-mail addresses, numbers, years and proper names replaced by
// their placeholders, in one left-to-right pass.
std::string mask_tokens(std::string_view text);

}  // namespace selvo::ai_detector
