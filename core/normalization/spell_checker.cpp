#include "normalization/spell_checker.h"

#include <algorithm>

#include "phonology/alphabet.h"
#include "util/resource.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// Distance by Hyyrö's bit-parallel form of Myers' algorithm when the shorter
// string fits in one 64-bit word: O(len(longer)) word operations.
uint64_t bit_parallel_distance(std::string_view pattern, std::string_view text) {
  const size_t m = pattern.size();
  uint64_t peq[256] = {};
  for (size_t i = 0; i < m; ++i) peq[static_cast<unsigned char>(pattern[i])] |= uint64_t{1} << i;
  uint64_t pv = m == 64 ? ~uint64_t{0} : (uint64_t{1} << m) - 1;
  uint64_t mv = 0;
  const uint64_t high = uint64_t{1} << (m - 1);
  uint64_t score = m;
  for (unsigned char c : text) {
    uint64_t eq = peq[c];
    uint64_t xv = eq | mv;
    uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    uint64_t ph = mv | ~(xh | pv);
    uint64_t mh = pv & xh;
    if (ph & high) ++score;
    if (mh & high) --score;
    ph = (ph << 1) | 1;
    mh <<= 1;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
  }
  return score;
}

// Row-by-row dynamic programme, cut short once every cell of a row is above
// the bound (the distance can then only be larger).
uint64_t banded_distance(std::string_view a, std::string_view b, uint64_t bound) {
  std::vector<uint64_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    uint64_t diagonal = row[0];
    row[0] = i;
    uint64_t row_min = row[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      uint64_t up = row[j];
      uint64_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({row[j - 1] + 1, up + 1, diagonal + cost});
      diagonal = up;
      row_min = std::min(row_min, row[j]);
    }
    if (row_min > bound) return row_min;
  }
  return row[b.size()];
}

}  // namespace

uint64_t byte_edit_distance(std::string_view a, std::string_view b, uint64_t bound) {
  if (a.size() < b.size()) std::swap(a, b);  // b is the shorter
  if (b.empty()) return a.size();
  if (a.size() - b.size() > bound) return a.size() - b.size();
  if (b.size() <= 64) return bit_parallel_distance(b, a);
  return banded_distance(a, b, bound);
}

TurkishSpellChecker::TurkishSpellChecker() {
  std::string_view text = resources::root_lexicon();
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = utf8::trim_space(line);
    if (line.empty()) continue;
    size_t end = line.find_first_of(" \t");
    add_lowercase(to_turkish_lower(line.substr(0, end)));
  }
}

void TurkishSpellChecker::add_lowercase(std::string w) {
  if (!vocabulary_.insert(w).second) return;
  vocabulary_hashes_.insert(std::hash<std::string_view>{}(w), true);
  words_.push_back(std::move(w));
}

bool TurkishSpellChecker::in_vocabulary(std::string_view w) const {
  return vocabulary_hashes_.find(std::hash<std::string_view>{}(w)) != nullptr && vocabulary_.contains(std::string(w));
}

void TurkishSpellChecker::add_word(std::string_view word) {
  std::string w = to_turkish_lower(word);
  added_.insert(w);
  add_lowercase(std::move(w));
}

bool TurkishSpellChecker::known(const std::string& lower) const {
  if (added_.contains(lower)) return true;
  if (!in_vocabulary(lower) && analyzer_.analyze_well_formed(lower).empty()) return false;
  return !looks_like_slip(lower);
}

bool TurkishSpellChecker::is_correct(std::string_view word) const { return known(to_turkish_lower(word)); }

DistancesFrom::DistancesFrom(std::string_view w) : w_(w) {
  for (unsigned char c : w) ++count_[c];
}

uint64_t DistancesFrom::operator()(std::string_view v, uint64_t bound) {
  const uint64_t n = w_.size(), m = v.size();
  const uint64_t longer = std::max(n, m);
  if (longer - std::min(n, m) > bound) return longer - std::min(n, m);
  // The bag distance: the bytes of the longer side that find no equal byte
  // on the other side, counted with multiplicity. An edit changes each
  // side's unmatched count by at most one, so it is a lower bound.
  uint64_t common = 0;
  for (unsigned char c : v) {
    if (used_[c] < count_[c]) {
      ++used_[c];
      ++common;
    }
  }
  for (unsigned char c : v) used_[c] = 0;
  if (longer - common > bound) return longer - common;
  if (n < kLongWord || m > kShortWord || n > UINT32_MAX) return byte_edit_distance(w_, v, bound);

  if (!indexed_) {
    for (size_t i = 0; i < w_.size(); ++i) positions_[static_cast<unsigned char>(w_[i])].push_back(static_cast<uint32_t>(i));
    indexed_ = true;
  }
  // Every alignment keeps at most LCS(w, v) bytes unedited, so the distance
  // is at least |w| - LCS; when all of v is a subsequence of w, deleting the
  // rest of w is an alignment of that cost, so it is the distance itself.
  const uint64_t lcs = common_subsequence(v);
  if (n - lcs > bound || lcs == m) return n - lcs;
  return sparse_distance(v, bound);
}

size_t DistancesFrom::next_at(unsigned char c, size_t from) const {
  const std::vector<uint32_t>& at = positions_[c];
  auto it = std::lower_bound(at.begin(), at.end(), from);
  return it == at.end() ? SIZE_MAX : *it;
}

// ends_[k]: the smallest end in w of a common subsequence of length k of w
// and the part of v read so far.
uint64_t DistancesFrom::common_subsequence(std::string_view v) {
  ends_.assign(1, 0);
  for (unsigned char c : v) {
    for (size_t k = ends_.size(); k-- > 0;) {
      const size_t at = next_at(c, ends_[k]);
      if (at == SIZE_MAX) continue;
      if (k + 1 == ends_.size()) {
        ends_.push_back(at + 1);
      } else {
        ends_[k + 1] = std::min(ends_[k + 1], at + 1);
      }
    }
  }
  return ends_.size() - 1;
}

// An alignment of w and v pairs some bytes of v with bytes of w in order;
// the pairs of equal bytes are kept, the others substituted, and every
// unpaired byte is deleted or inserted. Its cost is |w| + |v| - score, where
// a kept pair scores 2 and a substituted pair 1. Reading v byte by byte, the
// states are (score, position in w after the last pair); for a score only
// the smallest position matters, since every continuation of a later
// position is open to an earlier one. A byte of v is inserted, paired with
// the next byte of w, or kept with the next equal byte of w (found in the
// index): O(|v|² log |w|) in all. States that cannot reach the score that
// `bound` asks for are dropped.
uint64_t DistancesFrom::sparse_distance(std::string_view v, uint64_t bound) {
  const size_t n = w_.size(), m = v.size();
  const uint64_t target = bound >= n + m ? 0 : n + m - bound;
  constexpr size_t kNone = SIZE_MAX;
  best_.assign(2 * m + 1, kNone);
  best_[0] = 0;
  for (size_t j = 0; j < m; ++j) {
    const unsigned char c = static_cast<unsigned char>(v[j]);
    next_.assign(2 * m + 1, kNone);
    for (size_t s = 0; s <= 2 * j; ++s) {
      const size_t p = best_[s];
      if (p == kNone || s + 2 * (m - j) < target) continue;
      next_[s] = std::min(next_[s], p);  // v[j] inserted
      if (p < n) {
        const size_t t = s + (static_cast<unsigned char>(w_[p]) == c ? 2 : 1);
        next_[t] = std::min(next_[t], p + 1);  // paired with the next byte
      }
      const size_t at = next_at(c, p);
      if (at != kNone) next_[s + 2] = std::min(next_[s + 2], at + 1);  // kept
    }
    best_.swap(next_);
  }
  for (size_t s = 2 * m + 1; s-- > 0;) {
    if (best_[s] != kNone) return n + m - s;
  }
  return n + m;  // every state was dropped: the distance is above the bound
}

namespace {

struct Candidate {
  uint64_t distance;
  size_t index;  // in the word list: the tie-break of equal distances
  bool operator<(const Candidate& o) const {
    return distance != o.distance ? distance < o.distance : index < o.index;
  }
};

}  // namespace

// The nearest words: the first `keep` words of the word list within
// `max_distance`, ordered by distance and then by list order. Only that many
// are kept: once they are held, a later word can enter only with a smaller
// distance than the last one kept (on a tie the earlier word stays), so the
// bound of every later comparison shrinks to that. DistancesFrom skips the
// distance of a word whose lower bounds already exceed the bound, and
// measures a long word against short ones in time that does not grow with
// its length. A max_distance beyond every possible distance thus costs no
// more than one that just reaches it, and the result is the same as that of
// the plain scan over all words.
std::vector<SpellSuggestion> TurkishSpellChecker::nearest_words(const std::string& w, uint64_t max_distance,
                                                                size_t keep) const {
  keep = std::min(keep, words_.size());
  if (keep == 0) return {};

  DistancesFrom distance(w);
  std::vector<Candidate> held;  // the best so far, trimmed to `keep` now and then
  uint64_t bound = max_distance;
  // Trimming at twice the kept size keeps the work linear in the list.
  const size_t trim_at = keep < words_.size() / 2 ? 2 * keep : words_.size() + 1;
  for (size_t i = 0; i < words_.size(); ++i) {
    const uint64_t d = distance(words_[i], bound);
    if (d > bound) continue;
    held.push_back({d, i});
    if (held.size() >= trim_at) {
      std::nth_element(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(keep - 1), held.end());
      held.resize(keep);
      const uint64_t last = held.back().distance;  // the largest kept, after nth_element
      if (last == 0) break;
      bound = std::min(bound, last - 1);
    }
  }
  std::sort(held.begin(), held.end());
  if (held.size() > keep) held.resize(keep);

  std::vector<SpellSuggestion> found;
  found.reserve(held.size());
  for (const Candidate& c : held) {
    found.push_back({words_[c.index], c.distance, 1.0f / static_cast<float>(c.distance + 1)});
  }
  return found;
}

// The corrections (one slip away, most likely first); a word without any
// gets the nearest vocabulary words instead.
std::vector<SpellSuggestion> TurkishSpellChecker::suggest(std::string_view word, uint64_t max_distance,
                                                          uint64_t max_suggestions) const {
  const std::string w = to_turkish_lower(word);
  if (known(w)) return {SpellSuggestion{w, 0, 1.0f}};
  const size_t keep = static_cast<size_t>(std::min<uint64_t>(max_suggestions, SIZE_MAX));
  if (keep == 0) return {};
  std::vector<SpellSuggestion> found = corrections(w, max_distance, keep);
  if (!found.empty()) return found;
  return nearest_words(w, max_distance, keep);
}

}  // namespace selvo
