// Spelling check and suggestions.
//
// A word is correct when it was added at run time, or when it is a citation
// form of the embedded lexicon or the morphological analyser finds a
// well-formed analysis of it (suffixes in vowel harmony and spelled as they
// must be after what precedes them), so every properly inflected form of a
// known root passes and ‹evlar› or ‹kitapı› do not; unless the corpora never
// wrote it and it is one slip away from a word they write so often that a
// slip is the likelier story (‹zama› for ‹zaman›, ‹yakin› for ‹yakın›).
//
// Suggestions for an incorrect word are first its corrections: the correct
// words one slip of the fingers away (normalization/typo_model.h), ranked
// by how likely that slip is and how often the word is written
// (normalization/corpus_statistics.h); then, to fill the list, the
// vocabulary words nearest in bytes. Every suggestion lies within the
// byte-level edit distance asked for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "morphology/analyzer.h"
#include "normalization/flat_table.h"

namespace selvo {

struct SpellSuggestion {
  std::string word;
  uint64_t distance = 0;
  float score = 0.0f;  // 1 / (distance + 1)

  bool operator==(const SpellSuggestion&) const = default;
};

class TurkishSpellChecker {
 public:
  static constexpr uint64_t kDefaultMaxDistance = 2;
  static constexpr uint64_t kDefaultMaxSuggestions = 5;

  TurkishSpellChecker();

  bool is_correct(std::string_view word) const;
  void add_word(std::string_view word);
  std::vector<SpellSuggestion> suggest(std::string_view word, uint64_t max_distance = kDefaultMaxDistance,
                                       uint64_t max_suggestions = kDefaultMaxSuggestions) const;

  const std::vector<std::string>& words() const noexcept { return words_; }

  // The correct words one slip away from `lower` (a lowercase word) whose
  // byte distance to it is at most `max_distance`, each once, most likely
  // first: by the weight of the slip plus the log of how often the word is
  // written, then in byte order; the first `limit` of them.
  std::vector<SpellSuggestion> corrections(const std::string& lower, uint64_t max_distance,
                                           size_t limit = SIZE_MAX) const;

  // The first `keep` words of the word list within `max_distance` bytes of
  // `lower`, nearest first, then in list order.
  std::vector<SpellSuggestion> nearest_words(const std::string& lower, uint64_t max_distance, size_t keep) const;

 private:
  void add_lowercase(std::string w);
  bool known(const std::string& lower) const;
  // Whether `lower`, a word the corpora never wrote, is far more likely a
  // slip of a word they write often (zama for zaman, yakin for yakın).
  bool looks_like_slip(const std::string& lower) const;

  TurkishMorphology analyzer_;
  std::vector<std::string> words_;  // first-added order
  std::unordered_set<std::string> vocabulary_;
  // The hashes of the vocabulary words: most candidates of a correction
  // are not words, and a miss here settles that without a string compare.
  FlatTable<uint64_t, bool> vocabulary_hashes_;
  std::unordered_set<std::string> added_;  // by add_word: always correct

  bool in_vocabulary(std::string_view w) const;
};

// Byte edit distances from one word w to many others, for a scan over a
// word list. Lower bounds (the length gap, the bag distance and, for a long
// w, the longest common subsequence) answer without computing a distance
// when it must exceed the bound; a long w is indexed once, on first need, so
// that its distance to a short word costs O(|v|² log |w|) rather than
// O(|w|). The word must outlive the object.
class DistancesFrom {
 public:
  // w is long from this many bytes, and v short up to this many.
  static constexpr size_t kLongWord = 1024;
  static constexpr size_t kShortWord = 64;

  explicit DistancesFrom(std::string_view w);

  // The byte edit distance from w to v when it is at most `bound`;
  // otherwise some value above `bound`.
  uint64_t operator()(std::string_view v, uint64_t bound = UINT64_MAX);

 private:
  size_t next_at(unsigned char c, size_t from) const;
  uint64_t common_subsequence(std::string_view v);
  uint64_t sparse_distance(std::string_view v, uint64_t bound);

  std::string_view w_;
  std::array<uint64_t, 256> count_{};
  std::array<uint64_t, 256> used_{};
  bool indexed_ = false;
  std::array<std::vector<uint32_t>, 256> positions_;  // of each byte in w, ascending
  std::vector<size_t> ends_, best_, next_;            // scratch
};

// The Levenshtein distance between the bytes of a and b (insertion,
// deletion and substitution of one byte cost 1), or any value above `bound`
// when the distance exceeds `bound`. Every distance up to `bound` is exact.
uint64_t byte_edit_distance(std::string_view a, std::string_view b, uint64_t bound = UINT64_MAX);

}  // namespace selvo
