// Corpus statistics of written Turkish for the normalizers.
//
// Built by tools/build_normalization_data.py from news text, the Turkish
// WordNet's definitions and examples and the training treebanks, embedded
// from core/data/normalization/ and parsed once per process on first use:
//
//  - WordFrequencies: how often each word (a lowercase run of letters) was
//    written, and for each spelling without diacritics the words that
//    reduce to it (sıra and sira for "sira");
//  - WordContexts: for words that share their diacritic-free spelling with
//    another word, how often they follow or precede a neighbour (written
//    without diacritics), smoothed into probabilities;
//  - CharacterModel: a character n-gram model of the distinct words, for
//    spellings no word of the corpora has.
//
// Everything is read-only once built; shared() is thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "normalization/flat_table.h"

namespace selvo {

// The word without diacritics: ç ğ ı ö ş ü â î û become c g i o s u a i u
// (capitals alike).
std::string without_diacritics(std::string_view word);

class WordFrequencies {
 public:
  struct Word {
    std::string_view text;
    uint32_t count;
  };

  static const WordFrequencies& shared();
  // Parses text in the resource format ("word<TAB>count" lines); malformed
  // lines are skipped. The text must outlive the object.
  static WordFrequencies parse(std::string_view text);

  // How often `word` (lowercase) was written; 0 for an unseen word.
  uint32_t count(std::string_view word) const noexcept;
  // The words whose spelling without diacritics is `key`, most frequent
  // first (then in byte order); empty when there is none.
  std::span<const Word> spellings(std::string_view key) const noexcept;
  // How often any word spelled `key` without diacritics was written.
  uint64_t key_count(std::string_view key) const noexcept;
  // Every word, grouped by spelling without diacritics.
  std::span<const Word> words() const noexcept { return grouped_; }
  uint64_t total() const noexcept { return total_; }
  size_t size() const noexcept { return counts_.size(); }
  // The longest word, in bytes.
  size_t longest() const noexcept { return longest_; }

 private:
  struct Range {
    uint32_t first = 0, size = 0;
    uint64_t count = 0;
  };
  FlatTable<std::string_view, uint32_t> counts_;
  // Diacritic-free spellings that differ from their word; a deque keeps
  // its elements in place (also when moved), so views into them stay valid.
  std::deque<std::string> keys_;
  FlatTable<std::string_view, Range> by_key_;
  std::vector<Word> grouped_;  // spellings of one key next to each other
  uint64_t total_ = 0;
  size_t longest_ = 0;
};

class WordContexts {
 public:
  enum class Side : char { Left = '<', Right = '>' };
  // The neighbour at the start and at the end of a sentence.
  static constexpr std::string_view kStart = "^";
  static constexpr std::string_view kEnd = "$";

  static const WordContexts& shared();
  // Parses "word<TAB>side<TAB>context<TAB>count" lines; malformed lines are
  // skipped. The text must outlive the object.
  static WordContexts parse(std::string_view text);

  // How often `word` had `context` (diacritic-free, lowercase) as its
  // neighbour on `side`, and the number of distinct neighbours it had there.
  uint32_t count(std::string_view word, Side side, std::string_view context) const;
  uint32_t kinds(std::string_view word, Side side) const;
  size_t size() const noexcept { return counts_.size(); }

 private:
  FlatTable<std::string_view, uint32_t> counts_;  // "word\tside\tcontext"
};

class CharacterModel {
 public:
  static constexpr size_t kOrder = 6;

  static const CharacterModel& shared();
  // Parses "ngram<TAB>count" lines of one to kOrder characters.
  static CharacterModel parse(std::string_view text);

  // The natural log of the probability of `word` (lowercase) as a whole
  // word, by Witten-Bell interpolation of the n-gram counts.
  double log_probability(std::string_view word) const;
  // Whether every n-gram of `n` characters (at most kOrder) of the padded
  // word that overlaps its bytes [from, to) was seen, in at least two
  // distinct words from three characters on: text that looks like part of
  // some word there.
  bool seen_around(std::string_view word, size_t from, size_t to, size_t n) const;
  size_t size() const noexcept { return grams_.size(); }

 private:
  struct History {
    uint32_t total = 0;  // count of the n-grams that extend it
    uint32_t kinds = 0;  // distinct characters that follow it
  };
  double probability(const uint64_t* codes, size_t end) const;

  FlatTable<uint64_t, uint32_t> grams_;
  FlatTable<uint64_t, History> histories_;
};

}  // namespace selvo
