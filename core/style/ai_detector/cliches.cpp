/*
 * Counts the clichéd formulas behind the cliche_per_100w feature and provides a cheap word-by-word
 * gate that decides whether counting is worth running. ClicheGate folds "ı" to "i" so its lists
 * match either spelling. It latches open once it has seen a word, a word triple or a full set of
 * flag bits that some formula needs. Only then does count_cliches check the literal phrases and
 * the nine patterns.
 */
#include "style/ai_detector/cliches.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "phonology/alphabet.h"
#include "style/ai_detector/text.h"
#include "util/regex.h"

namespace selvo::ai_detector {

namespace {

// Word lists of the gate, written with "i" for both "ı" and "i".
constexpr std::string_view kNounsAfterBir[] = {"rol",     "aşama", "süreç", "unsur", "faktör", "örnek",
                                               "çalişma", "katki", "dönüm", "önem",  "öneme",  "parça",
                                               "adim",    "hale",  "parçasidir", "öğe"};
constexpr std::string_view kAdjectivesBeforeBir[] = {"kritik",   "önemli",    "büyük",     "belirleyici", "temel",
                                                     "hayati",   "özel",      "merkezi",   "stratejik",   "kapsamli",
                                                     "başarili", "etkili",    "güçlü",     "vazgeçilmez"};
// Each of these words is needed by one literal phrase or by the "ile sınırlı kalmayıp" pattern, so
// seeing it opens the gate at once.
constexpr std::string_view kOpenAtOnce[] = {"edilmemelidir", "unutulmamalidir", "özetlemek", "kalmayip"};
struct FlagWord {
  std::string_view word;
  uint8_t bit;
};
// Split formulas need every bit of one group before is_open() returns true: 1|2|4 for "sadece ...
// değil, aynı zamanda", and 8|16 and 32|64 for the "olmakla" and "ötesinde" patterns. Bits gather
// over the whole text, not per sentence, so they permit a match but never prove one.
constexpr FlagWord kFlagWords[] = {{"sadece", 1},  {"yalnizca", 1}, {"salt", 1},        {"değil", 2},
                                   {"zamanda", 4}, {"bununla", 4},  {"olmakla", 8},     {"niteliğini", 16},
                                   {"ötesinde", 32}, {"boyutu", 64}};

// "ı" written as "i", so that lists in either spelling compare equal.
std::string fold_i(std::string_view w) {
  std::string out;
  out.reserve(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    // 0xC4 0xB1 is "ı" in UTF-8; both bytes become one "i".
    if (static_cast<unsigned char>(w[i]) == 0xC4 && i + 1 < w.size() && static_cast<unsigned char>(w[i + 1]) == 0xB1) {
      out += 'i';
      ++i;
    } else {
      out += w[i];
    }
  }
  return out;
}

template <size_t N>
bool listed(const std::string_view (&list)[N], std::string_view w) {
  return std::find(std::begin(list), std::end(list), w) != std::end(list);
}

}  // namespace

const Regex& cliche_regex(size_t i) {
  // Built on the first call; C++ initialises a function-local static once, even under concurrent
  // calls.
  static const auto compiled = [] {
    std::vector<std::unique_ptr<Regex>> v;
    for (std::string_view p : CLICHE_PATTERNS) v.push_back(std::make_unique<Regex>(p));
    return v;
  }();
  return *compiled.at(i);
}

void ClicheGate::push(std::string_view word) {
  std::string w = fold_i(word);
  if (!open_) {
    // For "kritik bir rol", prev2_ is "kritik" and prev_ is "bir" when "rol" arrives, so the gate
    // opens.
    if (prev_ == "bir" && listed(kNounsAfterBir, w) && listed(kAdjectivesBeforeBir, prev2_)) open_ = true;
    if (listed(kOpenAtOnce, w)) open_ = true;
    for (const FlagWord& f : kFlagWords) {
      if (f.word == w) flags_ |= f.bit;
    }
  }
  prev2_ = std::move(prev_);
  prev_ = std::move(w);
}

bool ClicheGate::is_open() const noexcept {
  auto has = [&](uint8_t bits) { return (flags_ & bits) == bits; };
  return open_ || has(1 | 2 | 4) || has(8 | 16) || has(32 | 64);
}

size_t count_cliches(std::string_view text) {
  size_t count = 0;
  const std::string lower = to_turkish_lower(text);
  const std::string_view l = lower;
  for (std::string_view phrase : CLICHE_PHRASES) {
    size_t at = l.find(phrase);
    while (at != std::string_view::npos) {
      const size_t end = at + phrase.size();
      // A hit counts only when no letter touches either end of it.
      const bool before = at > 0 && is_letter(char_before(l, at));
      const bool after = end < l.size() && is_letter(char_at(l, end));
      if (!before && !after) ++count;
      at = l.find(phrase, at + 1);
    }
  }
  // A formula matched by two patterns ("kritik bir rol oynamaktadır" by the
  // first and the last) is one cliché: a match overlapping one counted
  // before it is not counted again.
  std::vector<Span> counted;
  for (size_t i = 0; i < CLICHE_PATTERNS.size(); ++i) {
    cliche_regex(i).for_each_match(text, [&](const Match& m) {
      const Span s = m.span();
      const bool overlaps = std::any_of(counted.begin(), counted.end(),
                                        [&](const Span& c) { return s.start < c.end && c.start < s.end; });
      if (!overlaps) counted.push_back(s);
    });
  }
  return count + counted.size();
}

}  // namespace selvo::ai_detector
