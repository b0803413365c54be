// Full Unicode case mappings of the root locale, for text that is not
// Turkish (codes, labels, identifiers): "i" and "ı" both upper-case to
// "I", "ß" becomes "SS". Turkish text uses phonology/alphabet.h instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace selvo {

// ICU takes int32_t lengths, so a longer text is mapped in pieces of at
// most `piece` bytes, cut where no case context reaches across; the result
// is the same as for the whole text. (The parameter lets tests use small
// pieces.)
inline constexpr size_t kCaseMapPiece = size_t{1} << 26;

std::string unicode_upper(std::string_view s, size_t piece = kCaseMapPiece);
std::string unicode_lower(std::string_view s, size_t piece = kCaseMapPiece);

}  // namespace selvo
