// The corrections of the spell checker: the correct words one slip away
// from a misspelt word, ranked by a noisy-channel score (how likely the
// slip is, plus how often the word is written).
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "morphology/root_lexicon.h"
#include "normalization/corpus_statistics.h"
#include "normalization/spell_checker.h"
#include "normalization/typo_model.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// The natural log of the relative likelihood of each slip (Slip order).
// Fitted on typos made by the benchmark's typist from words of the
// training treebanks (bench/bench_normalization.py --typos-from train).
constexpr std::array<double, kSlipCount> kSlipWeight = {
    -2.5,  // NeighbourKey
    -7.0,  // OtherKey
    -2.0,  // MissingMark
    -6.0,  // ExtraMark
    -2.5,  // LeftOut
    -1.5,  // Doubled
    -4.0,  // NeighbourAdded
    -6.0,  // Added
    -2.0,  // Swapped
};
// Weight of log(count) against the slip weights, and the count of a
// correct word the corpora never wrote.
constexpr double kFrequencyWeight = 1.0;
constexpr double kUnseenCount = 0.5;
// Longer words get no corrections (no word is that long).
constexpr size_t kMaxCorrectedChars = 48;
// A word the corpora never wrote is taken for a slip when some word one
// slip away scores this much more than it would (log scale, as above).
// Chosen on held-out treebank text (every tenth training sentence left out
// of the statistics): correct words accepted 98.94 % -> 98.86 %, typos
// accepted 4.65 % -> 1.60 % (at 3.0: 98.90 %, 2.48 %).
constexpr double kSlipMargin = 2.0;
// The n-grams around an undone slip that must have been seen.
constexpr size_t kSeenGram = 4;
// At most this many candidates the corpora lack are analysed per word.
constexpr size_t kUnseenAnalysed = 24;

// Whether a text begins or ends a word of the corpora or a root of the
// lexicon: a correction the corpora lack must at least look like a word
// where the slip was undone.
class WordShapes {
 public:
  static const WordShapes& shared() {
    static const WordShapes shapes;
    return shapes;
  }

  bool begins_word(std::string_view s) const {
    auto it = std::lower_bound(forward_.begin(), forward_.end(), s);
    return it != forward_.end() && it->starts_with(s);
  }
  // `reversed`: the text's bytes in reverse order.
  bool ends_word_reversed(std::string_view reversed) const {
    auto it = std::lower_bound(backward_.begin(), backward_.end(), reversed,
                               [](const std::string& a, std::string_view b) { return a < b; });
    return it != backward_.end() && std::string_view(*it).starts_with(reversed);
  }
  bool ends_word(std::string_view s) const { return ends_word_reversed(std::string(s.rbegin(), s.rend())); }

 private:
  WordShapes() {
    for (const WordFrequencies::Word& w : WordFrequencies::shared().words()) forward_.push_back(w.text);
    for (const DictionaryItem& item : RootLexicon::shared().items()) forward_.push_back(item.root);
    std::sort(forward_.begin(), forward_.end());
    forward_.erase(std::unique(forward_.begin(), forward_.end()), forward_.end());
    backward_.reserve(forward_.size());
    for (std::string_view w : forward_) backward_.emplace_back(w.rbegin(), w.rend());
    std::sort(backward_.begin(), backward_.end());
  }

  std::vector<std::string_view> forward_;  // sorted
  std::vector<std::string> backward_;      // bytes reversed, sorted
};

double slip_score(uint32_t count, Slip slip) {
  return kFrequencyWeight * std::log(count + kUnseenCount) + kSlipWeight[static_cast<size_t>(slip)];
}

}  // namespace

bool TurkishSpellChecker::looks_like_slip(const std::string& lower) const {
  const WordFrequencies& frequencies = WordFrequencies::shared();
  if (frequencies.count(lower) > 0 || utf8::count(lower) > kMaxCorrectedChars) return false;
  const double own = kFrequencyWeight * std::log(kUnseenCount);
  for (const SlipEdit& e : one_slip_away(lower)) {
    const uint32_t count = frequencies.count(e.word);
    if (count > 0 && slip_score(count, e.slip) - own > kSlipMargin) return true;
  }
  return false;
}

std::vector<SpellSuggestion> TurkishSpellChecker::corrections(const std::string& lower, uint64_t max_distance,
                                                              size_t limit) const {
  if (max_distance == 0 || limit == 0 || lower.empty() || utf8::count(lower) > kMaxCorrectedChars) return {};
  const WordFrequencies& frequencies = WordFrequencies::shared();
  const WordShapes& shapes = WordShapes::shared();

  const CharacterModel& characters = CharacterModel::shared();
  std::unordered_map<std::string, double> score;  // each candidate's best score
  for (SlipEdit& e : one_slip_away(lower)) {
    const uint32_t count = frequencies.count(e.word);
    if (count == 0 && !in_vocabulary(e.word)) {
      // A word the corpora lack must look like one where the slip was
      // undone: its letters there seen in other words, and its start up to
      // there or its end from there that of some word.
      if (!characters.seen_around(e.word, e.from, e.to, kSeenGram)) continue;
      size_t from = e.from, to = e.to;
      if (from > 0) utf8::prev(e.word, from);
      if (to < e.word.size()) utf8::next(e.word, to);
      const std::string_view w = e.word;
      if (!shapes.begins_word(w.substr(0, to)) && !shapes.ends_word(w.substr(from))) continue;
    }
    const double s = slip_score(count, e.slip);
    auto [it, fresh] = score.try_emplace(std::move(e.word), s);
    if (!fresh) it->second = std::max(it->second, s);
  }

  // Best first, so the analyser only sees candidates until enough passed;
  // words the corpora lack tie on their score, and go by the character
  // model, the likeliest shape of a word first, at most kUnseenAnalysed.
  struct Ranked {
    double score, shape;
    const std::string* word;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(score.size());
  for (const auto& [word, s] : score) {
    const bool unseen = frequencies.count(word) == 0;
    ranked.push_back({s, unseen ? characters.log_probability(word) : 0.0, &word});
  }
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.shape != b.shape) return a.shape > b.shape;
    return *a.word < *b.word;
  });
  std::vector<SpellSuggestion> out;
  size_t unseen_analysed = 0;
  for (const Ranked& r : ranked) {
    if (out.size() == limit) break;
    const std::string& word = *r.word;
    const uint64_t d = byte_edit_distance(lower, word, max_distance);
    if (d > max_distance) continue;
    if (frequencies.count(word) == 0 && !in_vocabulary(word) && unseen_analysed++ >= kUnseenAnalysed) continue;
    if (!known(word)) continue;
    out.push_back({word, d, 1.0f / static_cast<float>(d + 1)});
  }
  return out;
}

}  // namespace selvo
