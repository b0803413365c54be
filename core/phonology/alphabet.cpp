/*
 * Classifies Turkish vowels by a bit set per character and maps letter case for whole strings or
 * single characters. Two lazily built CaseTables, one per direction, store the full ICU
 * root-locale mapping of every Basic Multilingual Plane character that changes, in one shared byte
 * pool. The I, İ, i and ı letters are handled before any table lookup, so the root-locale mapping
 * never applies to them. The string functions copy ASCII bytes directly and decode everything else
 * with utf8::next; title casing also tracks whether the next letter starts a word.
 */
#include "phonology/alphabet.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <array>
#include <cstdint>
#include <vector>

#include "util/utf8.h"

namespace selvo {

namespace {

enum VowelBits : uint8_t { kVowel = 1, kBack = 2, kFront = 4, kRounded = 8, kUnrounded = 16 };

uint8_t vowel_bits(char32_t c) noexcept {
  switch (c) {
    case U'a': case U'A': case U'â': case U'Â':
    case U'ı': case U'I':
      return kVowel | kBack | kUnrounded;
    case U'o': case U'O': case U'u': case U'U': case U'û': case U'Û':
      return kVowel | kBack | kRounded;
    case U'e': case U'E': case U'i': case U'İ': case U'î': case U'Î':
      return kVowel | kFront | kUnrounded;
    case U'ö': case U'Ö': case U'ü': case U'Ü':
      return kVowel | kFront | kRounded;
    default:
      return 0;
  }
}

// Full, context-free case mapping of single code points. The Basic
// Multilingual Plane is tabulated on first use (only the characters whose
// mapping changes them get an entry); characters beyond it are mapped
// through ICU when they occur.
class CaseTable {
 public:
  // An entry packs the pool offset shifted left by 5 with the mapping's UTF-8 length in the low 5
  // bits: a 2-byte mapping at pool offset 10 is stored as 10<<5|2 = 322. An entry of 0 means the
  // character maps to itself.
  explicit CaseTable(bool upper) : upper_(upper) {
    entries_.assign(0x10000, 0);
    const UProperty changes = upper ? UCHAR_CHANGES_WHEN_UPPERCASED : UCHAR_CHANGES_WHEN_LOWERCASED;
    for (UChar32 c = 0; c < 0x10000; ++c) {
      // Surrogate code points are no characters on their own, so they keep entry 0 and are
      // appended unchanged.
      if (U_IS_SURROGATE(c) || !u_hasBinaryProperty(c, changes)) continue;
      std::string mapped = map_with_icu(static_cast<char32_t>(c));
      entries_[static_cast<size_t>(c)] = static_cast<uint32_t>(pool_.size() << 5 | mapped.size());
      pool_ += mapped;
    }
  }

  // Characters above the Basic Multilingual Plane are not tabulated; each call checks the property
  // and maps them through ICU again.
  void append(std::string& out, char32_t c) const {
    if (c < 0x10000) {
      uint32_t e = entries_[c];
      if (e == 0) {
        utf8::append(out, c);
      } else {
        out.append(pool_, e >> 5, e & 31);
      }
      return;
    }
    const UProperty changes = upper_ ? UCHAR_CHANGES_WHEN_UPPERCASED : UCHAR_CHANGES_WHEN_LOWERCASED;
    if (u_hasBinaryProperty(static_cast<UChar32>(c), changes)) {
      out += map_with_icu(c);
    } else {
      utf8::append(out, c);
    }
  }

 private:
  // Encodes c as one or two UTF-16 units, maps it, and re-encodes the result as UTF-8; an ICU
  // error or a result longer than 16 units returns the character unchanged.
  std::string map_with_icu(char32_t c) const {
    UChar src[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(src, n, static_cast<UChar32>(c));
    UChar dst[16];
    UErrorCode status = U_ZERO_ERROR;
    // The root locale: no Turkish or Lithuanian tailoring; a lone character
    // has no context, so the final-sigma rule never applies.
    int32_t len = upper_ ? u_strToUpper(dst, 16, src, n, "", &status)
                         : u_strToLower(dst, 16, src, n, "", &status);
    std::string out;
    // u_strToUpper and u_strToLower report the needed length even when it exceeds dst, so a len
    // above 16 means the result was cut off.
    if (U_FAILURE(status) || len > 16) {
      utf8::append(out, c);
      return out;
    }
    for (int32_t i = 0; i < len;) {
      UChar32 m;
      U16_NEXT(dst, i, len, m);
      utf8::append(out, static_cast<char32_t>(m));
    }
    return out;
  }

  bool upper_;
  std::vector<uint32_t> entries_;
  std::string pool_;
};

// The function-local static builds the table on the first call only, which walks all 65536 code
// points of the plane.
const CaseTable& lower_table() {
  static const CaseTable table(false);
  return table;
}

const CaseTable& upper_table() {
  static const CaseTable table(true);
  return table;
}

inline void lower_into(std::string& out, char32_t c, const CaseTable& t) {
  if (c == U'I') {
    out += "ı";
  } else if (c == U'İ') {
    out += 'i';
  } else {
    t.append(out, c);
  }
}

inline void upper_into(std::string& out, char32_t c, const CaseTable& t) {
  if (c == U'i') {
    out += "İ";
  } else if (c == U'ı') {
    out += 'I';
  } else {
    t.append(out, c);
  }
}

}  // namespace

// Each predicate tests one bit of vowel_bits, so a non-vowel is false for all five.
bool is_vowel(char32_t c) noexcept { return vowel_bits(c) & kVowel; }
bool is_back_vowel(char32_t c) noexcept { return vowel_bits(c) & kBack; }
bool is_front_vowel(char32_t c) noexcept { return vowel_bits(c) & kFront; }
bool is_rounded_vowel(char32_t c) noexcept { return vowel_bits(c) & kRounded; }
bool is_unrounded_vowel(char32_t c) noexcept { return vowel_bits(c) & kUnrounded; }

// Only lowercase letters are listed: capital K or Ç returns false.
bool is_voiceless_consonant(char32_t c) noexcept {
  switch (c) {
    case U'f': case U'h': case U'k': case U'p': case U's': case U't': case U'ç': case U'ş':
      return true;
    default:
      return false;
  }
}

bool is_title_separator(char32_t c) noexcept {
  switch (c) {
    case U'"': case U'\'': case U'(': case U'-': case U'/':
      return true;
    default:
      return u_isUWhiteSpace(static_cast<UChar32>(c));
  }
}

void append_turkish_lower(std::string& out, char32_t c) { lower_into(out, c, lower_table()); }
void append_turkish_upper(std::string& out, char32_t c) { upper_into(out, c, upper_table()); }

std::string to_turkish_lower(std::string_view text) {
  const CaseTable& t = lower_table();
  std::string out;
  // The extra eighth of capacity covers mappings that grow, such as I (one byte) becoming ı (two
  // bytes).
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80 && b != 'I') {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    lower_into(out, utf8::next(text, i), t);
  }
  return out;
}

std::string to_turkish_upper(std::string_view text) {
  const CaseTable& t = upper_table();
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80 && b != 'i') {
      out += static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b);
      ++i;
      continue;
    }
    upper_into(out, utf8::next(text, i), t);
  }
  return out;
}

std::string to_turkish_title(std::string_view text) {
  const CaseTable& lower = lower_table();
  const CaseTable& upper = upper_table();
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  bool at_word_start = true;
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // The i letters take the slow path because their mapping is not ASCII: "istanbul" becomes
    // "İstanbul".
    if (b < 0x80 && b != 'i' && b != 'I') {
      // ASCII other than the two i letters maps to ASCII.
      ++i;
      // Same separators as is_title_separator, restricted to ASCII: space, tab to carriage return,
      // and " ' ( - /.
      if (b == ' ' || (b >= 0x09 && b <= 0x0D) || b == '"' || b == '\'' || b == '(' || b == '-' || b == '/') {
        at_word_start = true;
      } else if (at_word_start) {
        if (b >= 'a' && b <= 'z') b -= 32;
        at_word_start = false;
      } else if (b >= 'A' && b <= 'Z') {
        b += 32;
      }
      out += static_cast<char>(b);
      continue;
    }
    char32_t c = utf8::next(text, i);
    if (is_title_separator(c)) {
      utf8::append(out, c);
      at_word_start = true;
    } else if (at_word_start) {
      upper_into(out, c, upper);
      at_word_start = false;
    } else {
      lower_into(out, c, lower);
    }
  }
  return out;
}

// Walks backwards one code point at a time; an empty word or one without vowels gives nullopt.
std::optional<char32_t> last_vowel(std::string_view word) {
  for (size_t i = word.size(); i > 0;) {
    char32_t c = utf8::prev(word, i);
    if (is_vowel(c)) return c;
  }
  return std::nullopt;
}

}  // namespace selvo
