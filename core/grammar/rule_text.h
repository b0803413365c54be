// Small text helpers shared by the grammar rule engines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grammar/grammar_finding.h"
#include "morphology/analyzer.h"

namespace selvo::grammar {

// First character is A-Z or another uppercase letter / a-z or another
// lowercase letter. Digits, punctuation and the empty word are neither.
bool starts_upper(std::string_view w);
bool starts_lower(std::string_view w);

// Turkish title case of `w` when `source` starts uppercase, else `w`.
std::string keep_case(std::string_view w, std::string_view source);

// A token without its trailing ASCII punctuation (the core) and what was
// removed (the tail).
struct CoreTail {
  std::string_view core;
  std::string_view tail;
};
CoreTail split_core(std::string_view token);

bool ends_with(std::string_view s, std::string_view suffix);
bool starts_with(std::string_view s, std::string_view prefix);

// `s` without its last `n` characters (the whole of `s` gone when it has
// fewer).
std::string_view drop_last_chars(std::string_view s, size_t n);
// Number of characters (code points) of `s`.
size_t char_count(std::string_view s);

// The question particle that follows a vowel: mi, mı, mu or mü.
std::string_view particle_for(char32_t vowel);
// The clitic de/da for a word: "de" after a front last vowel or when the
// word has no vowel, else "da".
std::string_view clitic_for(std::string_view word);

// The letter after `prefix` in `word`, if any.
std::optional<char32_t> char_after(std::string_view word, size_t prefix_bytes);
// The last character of `s` (0 for the empty string).
char32_t last_char(std::string_view s);

// The vowel letters a e ı i o ö u ü â î û and their capitals.
bool is_vowel_letter(char32_t c);
// ASCII letters and every Unicode alphabetic character.
bool is_alphabetic(char32_t c);
bool has_alphabetic(std::string_view s);

// A token that ends a sentence: . ! ? or the ellipsis.
bool ends_sentence(std::string_view token);

// Whether some analysis has a morpheme tag containing `part`.
bool tag_contains(const MorphParse& p, std::string_view part);

// A finding over one span with the given texts.
GrammarFinding make_finding(ErrorCategory category, float confidence, TokenSpan span, std::string original,
                            std::string replacement, std::string message_tr, std::string message_en);

// "{}" in `tmpl` replaced by `value` (the first occurrence).
std::string fill(std::string_view tmpl, std::string_view value);

}  // namespace selvo::grammar
