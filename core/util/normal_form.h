#pragma once
// Unicode normal forms of UTF-8 text through ICU.

#include <cstddef>
#include <string>
#include <string_view>

namespace selvo {

enum class NormalForm { Nfc, Nfkc };

// The normal form of UTF-8 text (ill-formed bytes become U+FFFD). ICU takes
// int32_t lengths, so a longer text is normalized in pieces of at most
// `piece` bytes, each cut before a character whose normal form does not
// depend on what precedes it; the result is that of the whole text. (The
// parameter lets tests use small pieces.)
inline constexpr size_t kNormalFormPiece = size_t{1} << 24;
std::string normal_form(std::string_view text, NormalForm form, size_t piece = kNormalFormPiece);

}  // namespace selvo
