// How often each lemma is the gold lemma of a word in annotated Turkish text.
//
// The counts come from the training splits of the UD Turkish treebanks (all
// but IMST), counted by tools/build_lexicon.py and embedded as
// core/data/lexicon/root_frequency.txt: one "key<TAB>Pos<TAB>count" line per
// lemma and part of speech, sorted, where the key is the lowercase lemma
// (for verbs the stem, as the lexicon's root) and Pos the short tag of the
// primary part of speech the treebank's tag maps to. The analyser uses them
// to order analyses of equal score (a frequent root before a rare one).
//
// RootFrequency::shared() parses the resource once per process; it is
// read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "morphology/root_lexicon.h"

namespace selvo {

class RootFrequency {
 public:
  // The embedded counts, parsed on first use (thread-safe).
  static const RootFrequency& shared();

  // Parses text in the resource format; malformed lines are skipped.
  static RootFrequency parse(std::string_view text);

  // Uses of `key` as a lemma, over every part of speech.
  uint32_t total(std::string_view key) const noexcept;
  // Uses of `key` as a lemma of part of speech `pos`.
  uint32_t count(std::string_view key, PrimaryPos pos) const noexcept;
  size_t size() const noexcept { return counts_.size(); }

 private:
  struct Counts {
    uint32_t total = 0;
    std::array<uint32_t, kPrimaryPosCount> by_pos{};
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Counts, Hash, std::equal_to<>> counts_;
};

}  // namespace selvo
