/*
 * Maps Turkish marked letters to plain ASCII ones, one code point for one, and for a plain
 * lowercase letter names the marked letter it may stand for.
 */
#include "normalization/asciifier.h"

#include "util/utf8.h"

namespace selvo {

char32_t TurkishAsciifier::asciify_char(char32_t c) noexcept {
  switch (c) {
    case U'ç': return U'c';
    case U'Ç': return U'C';
    case U'ğ': return U'g';
    case U'Ğ': return U'G';
    case U'ı': return U'i';
    case U'İ': return U'I';
    case U'ö': return U'o';
    case U'Ö': return U'O';
    case U'ş': return U's';
    case U'Ş': return U'S';
    case U'ü': return U'u';
    case U'Ü': return U'U';
    case U'â': return U'a';
    case U'Â': return U'A';
    case U'î': return U'i';
    case U'Î': return U'I';
    case U'û': return U'u';
    case U'Û': return U'U';
    default: return c;
  }
}

// Each replaced letter is two bytes in UTF-8 and becomes one, so the output is never longer than
// the input and the reserve is enough.
std::string TurkishAsciifier::asciify(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t c = utf8::next(text, i);
    char32_t r = asciify_char(c);
    if (r == c) {
      // Copy the bytes as they are (an ill-formed byte stays itself).
      out.append(text.substr(start, i - start));
    } else {
      utf8::append(out, r);
    }
  }
  return out;
}

// Only lowercase c, g, i, o, s and u have a marked form, and i gives the dotless ı. Every other
// input, uppercase included, gives 0.
char32_t TurkishAsciifier::marked_char(char32_t plain) noexcept {
  switch (plain) {
    case U'c': return U'ç';
    case U'g': return U'ğ';
    case U'i': return U'ı';
    case U'o': return U'ö';
    case U's': return U'ş';
    case U'u': return U'ü';
    default: return 0;
  }
}

}  // namespace selvo
