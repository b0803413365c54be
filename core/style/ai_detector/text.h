// Character classes and small text helpers shared by the modules of the
// machine-text detector.
#pragma once

#include <unicode/uchar.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "util/utf8.h"

namespace selvo::ai_detector {

// ASCII letters and every character with the Unicode Alphabetic property.
inline bool is_letter(char32_t c) noexcept {
  if (c < 0x80) return (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

// ASCII digits and every Unicode number (general categories Nd, Nl, No).
inline bool is_digit(char32_t c) noexcept {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  const int8_t t = u_charType(static_cast<UChar32>(c));
  return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

inline bool is_alnum(char32_t c) noexcept { return is_letter(c) || is_digit(c); }

// Combining marks (Mn, Mc, Me).
inline bool is_mark(char32_t c) noexcept {
  if (c < 0x300) return false;
  const int8_t t = u_charType(static_cast<UChar32>(c));
  return t == U_NON_SPACING_MARK || t == U_COMBINING_SPACING_MARK || t == U_ENCLOSING_MARK;
}

inline bool is_space(char32_t c) noexcept { return utf8::is_space(c); }

// ASCII capitals, and characters above U+00BF with the Uppercase property.
inline bool is_upper(char32_t c) noexcept {
  if (c < 0x80) return c >= U'A' && c <= U'Z';
  return c > 0xBF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

// ASCII a-z and the Unicode Lowercase property.
inline bool is_lower(char32_t c) noexcept {
  if (c < 0x80) return c >= U'a' && c <= U'z';
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

// The character at byte i (U+FFFD past the end is never asked for: callers
// check i < size first).
inline char32_t char_at(std::string_view s, size_t i) {
  size_t j = i;
  return utf8::next(s, j);
}

// The character ending at byte i, or 0 at the start.
inline char32_t char_before(std::string_view s, size_t i) {
  if (i == 0) return 0;
  size_t j = i;
  return utf8::prev(s, j);
}

inline bool is_apostrophe(char32_t c) noexcept { return c == U'\'' || c == U'\u2019'; }

// If an apostrophe (U+0027 or U+2019) stands at `pos` and at least one
// letter or mark follows it, the position after the last such letter or
// mark; otherwise `pos`.
inline size_t apostrophe_suffix_end(std::string_view s, size_t pos) {
  if (pos >= s.size()) return pos;
  size_t i = pos;
  if (!is_apostrophe(utf8::next(s, i))) return pos;
  size_t end = pos;
  while (i < s.size()) {
    size_t j = i;
    char32_t c = utf8::next(s, j);
    if (!is_letter(c) && !is_mark(c)) break;
    i = end = j;
  }
  return end;
}

// The same test for the word statistics, where a letter is also a mark.
inline size_t skip_apostrophe_suffix(std::string_view s, size_t pos) { return apostrophe_suffix_end(s, pos); }

// Turkish lowercase, then every U+0307 (combining dot above) removed.
std::string lower_text(std::string_view text);

}  // namespace selvo::ai_detector
