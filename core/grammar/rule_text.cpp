/*
 * Grammar-rule text helpers that read UTF-8 through utf8::next and utf8::prev, so each test sees a
 * whole code point. Letter and case tests decide ASCII themselves and ask ICU only at 0x80 and
 * above. The de/da and mi/mı/mu/mü pickers work from a vowel, and make_finding and fill build what
 * an engine reports.
 */
#include "grammar/rule_text.h"

#include <unicode/uchar.h>

#include "phonology/alphabet.h"
#include "util/utf8.h"

namespace selvo::grammar {

namespace {

char32_t first_char(std::string_view w) {
  size_t i = 0;
  return utf8::next(w, i);
}

// Bytes 0x21 to 0x7E other than digits and letters. The space and every byte of a multibyte
// character fall outside these ranges, so a trailing … stays in the core.
bool is_ascii_punctuation(unsigned char c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

}  // namespace

// An ASCII character outside A-Z returns false before ICU is asked. "İstanbul" starts with U+0130,
// which ICU counts as uppercase.
bool starts_upper(std::string_view w) {
  if (w.empty()) return false;
  char32_t c = first_char(w);
  if (c >= U'A' && c <= U'Z') return true;
  return c >= 0x80 && u_isUUppercase(static_cast<UChar32>(c));
}

bool starts_lower(std::string_view w) {
  if (w.empty()) return false;
  char32_t c = first_char(w);
  if (c >= U'a' && c <= U'z') return true;
  return c >= 0x80 && u_isULowercase(static_cast<UChar32>(c));
}

std::string keep_case(std::string_view w, std::string_view source) {
  return starts_upper(source) ? to_turkish_title(w) : std::string(w);
}

// Only ASCII marks are cut, from the end. "kitap?!" gives core "kitap" and tail "?!". The
// apostrophe is in range, so "Ali'" gives core "Ali". A token made only of marks gives an empty
// core.
CoreTail split_core(std::string_view token) {
  size_t end = token.size();
  while (end > 0 && is_ascii_punctuation(static_cast<unsigned char>(token[end - 1]))) --end;
  return {token.substr(0, end), token.substr(end)};
}

bool ends_with(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }
bool starts_with(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

// Counts code points, not bytes, and stops at the start. drop_last_chars("kitabı", 1) gives
// "kitab", removing the two bytes of ı.
std::string_view drop_last_chars(std::string_view s, size_t n) {
  size_t i = s.size();
  for (size_t k = 0; k < n && i > 0; ++k) utf8::prev(s, i);
  return s.substr(0, i);
}

size_t char_count(std::string_view s) { return utf8::count(s); }

// The vowel's backness and rounding pick the particle. a, ı, â, the capitals A, I, Â and any
// non-vowel all fall to the default "mı".
std::string_view particle_for(char32_t v) {
  switch (v) {
    case U'e': case U'i': case U'î': case U'E': case U'İ': case U'Î':
      return "mi";
    case U'o': case U'u': case U'û': case U'O': case U'U': case U'Û':
      return "mu";
    case U'ö': case U'ü': case U'Ö': case U'Ü':
      return "mü";
    default:
      return "mı";
  }
}

// Back vowels (a ı o u â û and their capitals) fall to the default, so "okul" takes "da".
std::string_view clitic_for(std::string_view word) {
  std::optional<char32_t> v = last_vowel(word);
  if (!v) return "de";
  switch (*v) {
    case U'e': case U'i': case U'î': case U'ö': case U'ü':
    case U'E': case U'İ': case U'Î': case U'Ö': case U'Ü':
      return "de";
    default:
      return "da";
  }
}

std::optional<char32_t> char_after(std::string_view word, size_t prefix_bytes) {
  if (prefix_bytes >= word.size()) return std::nullopt;
  size_t i = prefix_bytes;
  return utf8::next(word, i);
}

char32_t last_char(std::string_view s) {
  if (s.empty()) return 0;
  size_t i = s.size();
  return utf8::prev(s, i);
}

bool is_vowel_letter(char32_t c) {
  switch (c) {
    case U'a': case U'e': case U'ı': case U'i': case U'o': case U'ö': case U'u': case U'ü':
    case U'â': case U'î': case U'û':
    case U'A': case U'E': case U'I': case U'İ': case U'O': case U'Ö': case U'U': case U'Ü':
    case U'Â': case U'Î': case U'Û':
      return true;
    default:
      return false;
  }
}

bool is_alphabetic(char32_t c) {
  // Below 0x80 only A-Z and a-z count, so ASCII digits are never alphabetic.
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return u_isUAlphabetic(static_cast<UChar32>(c));
}

bool has_alphabetic(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (is_alphabetic(utf8::next(s, i))) return true;
  }
  return false;
}

// Whole-token equality: a single token "?!" or "..." does not end a sentence here.
bool ends_sentence(std::string_view token) {
  return token == "." || token == "!" || token == "?" || token == "\u2026";
}

// A substring match, so a part such as "A3" matches both "A3sg" and "A3pl".
bool tag_contains(const MorphParse& p, std::string_view part) {
  for (const std::string& t : p.morpheme_tags) {
    if (t.find(part) != std::string::npos) return true;
  }
  return false;
}

GrammarFinding make_finding(ErrorCategory category, float confidence, TokenSpan span, std::string original,
                            std::string replacement, std::string message_tr, std::string message_en) {
  GrammarFinding f;
  f.category = category;
  f.start_offset = span.first;
  f.end_offset = span.second;
  f.original_text = std::move(original);
  f.replacement = std::move(replacement);
  f.message_tr = std::move(message_tr);
  f.message_en = std::move(message_en);
  f.confidence = confidence;
  return f;
}

// Only the first "{}" is replaced: fill("{} yerine", "de") gives "de yerine". A template without
// "{}" comes back unchanged.
std::string fill(std::string_view tmpl, std::string_view value) {
  std::string out(tmpl);
  size_t at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace selvo::grammar
