/*
 * Finds the model's learned phrase patterns in a text. PatternIndex keeps one map per place, keyed
 * by a pattern's words joined with single spaces, plus the longest pattern length per place, which
 * bounds the word windows found_patterns tries. Each window is built from pattern_words output
 * with the same single-space join, so it matches the stored keys.
 */
#include "style/ai_detector/patterns.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "phonology/alphabet.h"
#include "style/ai_detector/text.h"
#include "util/utf8.h"

namespace selvo::ai_detector {

namespace {

size_t place_index(PatternPlace p) { return static_cast<size_t>(p); }

// Below U+0080 only ASCII letters count, so ASCII digits split words; above it Unicode letters and
// non-decimal numbers count.
bool is_word_char(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER: case U_LOWERCASE_LETTER: case U_TITLECASE_LETTER: case U_MODIFIER_LETTER:
    case U_OTHER_LETTER: case U_LETTER_NUMBER: case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

// Returns i itself when no word character starts there.
size_t word_run_end(std::string_view s, size_t i) {
  while (i < s.size()) {
    size_t k = i;
    if (!is_word_char(utf8::next(s, k))) break;
    i = k;
  }
  return i;
}

std::string join(const std::vector<std::string>& words, size_t from, size_t n) {
  std::string out;
  for (size_t k = 0; k < n; ++k) {
    if (k) out += ' ';
    out += words[from + k];
  }
  return out;
}

}  // namespace

// The index keeps pointers into `patterns`, which must outlive it; a pattern repeated in one place
// keeps its first entry, as emplace does not replace. Words are spaces plus one: "bu da" counts 2.
PatternIndex::PatternIndex(const std::vector<PatternSpec>& patterns) {
  for (const PatternSpec& p : patterns) {
    const size_t k = place_index(p.kind);
    maps_[k].emplace(p.pattern, &p);
    const size_t words = static_cast<size_t>(std::count(p.pattern.begin(), p.pattern.end(), ' ')) + 1;
    max_words_[k] = std::max(max_words_[k], words);
  }
}

const PatternSpec* PatternIndex::find(PatternPlace place, const std::string& words) const {
  const auto& m = maps_[place_index(place)];
  auto it = m.find(words);
  return it == m.end() ? nullptr : it->second;
}

size_t PatternIndex::max_words(PatternPlace place, size_t cap) const {
  return std::min(max_words_[place_index(place)], cap);
}

const PatternIndex& INDEX() {
  static const PatternIndex index(MODEL().patterns);
  return index;
}

std::vector<std::string> pattern_words(std::string_view text) {
  std::string spaced;
  spaced.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    // Each run of these Markdown marks becomes one space, so "**önemli**" yields the word
    // "önemli".
    if (c == '*' || c == '_' || c == '`' || c == '#' || c == '>') {
      while (i < text.size() && (text[i] == '*' || text[i] == '_' || text[i] == '`' || text[i] == '#' || text[i] == '>')) ++i;
      spaced += ' ';
      continue;
    }
    spaced += c;
    ++i;
  }
  const std::string lower = to_turkish_lower(spaced);
  const std::string_view s = lower;
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    size_t end = word_run_end(s, i);
    if (end == i) {
      utf8::next(s, i);
      continue;
    }
    // An apostrophe followed by word characters keeps them on the word, so "ankara'da" is one
    // word.
    if (end < s.size() && s[end] == '\'') {
      const size_t more = word_run_end(s, end + 1);
      if (more > end + 1) end = more;
    }
    words.emplace_back(s.substr(i, end - i));
    i = end;
  }
  return words;
}

std::vector<std::string_view> pattern_sentences(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char32_t prev = 0;
  size_t i = 0;
  auto cut = [&](size_t end) {
    if (end > start) out.push_back(text.substr(start, end - start));
  };
  while (i < text.size()) {
    const size_t at = i;
    const char32_t c = utf8::next(text, i);
    // Cuts at a line feed, or at white space right after terminal punctuation; the separator
    // belongs to neither sentence.
    if (c == U'\n' || (is_space(c) && (prev == U'.' || prev == U'!' || prev == U'?' || prev == 0x2026))) {
      cut(at);
      start = i;
      // A run of separators: the next sentence starts after it.
      prev = c == U'\n' ? 0 : prev;
      continue;
    }
    prev = c;
  }
  cut(text.size());
  return out;
}

std::vector<const PatternSpec*> found_patterns(std::string_view text, const PatternIndex& index) {
  std::vector<const PatternSpec*> hits;
  const std::vector<std::string> words = pattern_words(text);
  auto look = [&](PatternPlace place, const std::vector<std::string>& ws, size_t from, size_t n) {
    if (const PatternSpec* p = index.find(place, join(ws, from, n))) hits.push_back(p);
  };
  const size_t nw = words.size();
  // Openers are the first 1 to 4 words and closers the last 1 to 5, each capped by the longest
  // stored pattern and by the word count.
  for (size_t n = 1; n <= std::min(index.max_words(PatternPlace::Opener, 4), nw); ++n) {
    look(PatternPlace::Opener, words, 0, n);
  }
  for (size_t n = 1; n <= std::min(index.max_words(PatternPlace::Closer, 5), nw); ++n) {
    look(PatternPlace::Closer, words, nw - n, n);
  }
  const size_t starts = index.max_words(PatternPlace::SentStart, 3);
  if (starts > 0) {
    for (std::string_view sentence : pattern_sentences(text)) {
      const std::vector<std::string> sw = pattern_words(sentence);
      // At least one word must follow the pattern, so one-word sentences are skipped and a
      // three-word sentence tries its first one and two words.
      if (sw.size() < 2) continue;
      for (size_t n = 1; n <= std::min(sw.size() - 1, starts); ++n) look(PatternPlace::SentStart, sw, 0, n);
    }
  }
  const size_t m = index.max_words(PatternPlace::Phrase, 4);
  // Phrase windows run from two words up, so a one-word phrase pattern is never looked up.
  for (size_t n = 2; n <= m; ++n) {
    for (size_t from = 0; from + n <= nw; ++from) look(PatternPlace::Phrase, words, from, n);
  }
  // Sorting by place file name, then pattern text, puts repeats of one spec side by side so unique
  // keeps each once.
  std::sort(hits.begin(), hits.end(), [](const PatternSpec* a, const PatternSpec* b) {
    const std::string_view ka = place_file_name(a->kind), kb = place_file_name(b->kind);
    if (ka != kb) return ka < kb;
    return a->pattern < b->pattern;
  });
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  return hits;
}

}  // namespace selvo::ai_detector
