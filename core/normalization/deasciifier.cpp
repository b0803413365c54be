#include "normalization/deasciifier.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "morphology/analyzer.h"
#include "normalization/asciifier.h"
#include "normalization/corpus_statistics.h"
#include "phonology/alphabet.h"
#include "util/utf8.h"

namespace selvo {

namespace {

const std::unordered_map<std::string_view, std::string_view>& frequent_words() {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"cok", "çok"},         {"icin", "için"},       {"cunku", "çünkü"},        {"eger", "eğer"},
      {"simdi", "şimdi"},     {"hizli", "hızlı"},     {"turkce", "türkçe"},      {"turkiye", "türkiye"},
      {"guzel", "güzel"},     {"kucuk", "küçük"},     {"buyuk", "büyük"},        {"ogrenci", "öğrenci"},
      {"ogretmen", "öğretmen"}, {"saglik", "sağlık"}, {"yasam", "yaşam"},        {"cagdas", "çağdaş"},
      {"yazi", "yazı"},       {"yazilim", "yazılım"}, {"degil", "değil"},        {"dunya", "dünya"},
      {"gun", "gün"},         {"gunes", "güneş"},     {"goz", "göz"},            {"yurek", "yürek"},
      {"gonul", "gönül"},     {"arkadas", "arkadaş"}, {"kardes", "kardeş"},      {"sehir", "şehir"},
      {"ulke", "ülke"},       {"caliskan", "çalışkan"}, {"calismak", "çalışmak"}, {"calisiyor", "çalışıyor"},
  };
  return table;
}

// The deasciifier's own analyser, built on first use.
const TurkishMorphology& analyzer() {
  static const TurkishMorphology morphology;
  return morphology;
}

// Weight of the neighbour counts against the word's own count (Witten-Bell:
// a word seen with many different neighbours trusts each of them less).
constexpr double kContextWeight = 4.0;
// Probability of a sentence boundary as a neighbour.
constexpr double kBoundaryProbability = 0.05;
// A word no corpus has: how many of its most likely spellings (by the
// character model) are offered to the analyser.
constexpr size_t kAnalysedSpellings = 8;

char32_t circumflexed(char32_t c) {
  switch (c) {
    case U'a': return U'â';
    case U'i': return U'î';
    case U'u': return U'û';
    default: return 0;
  }
}

// One word taken apart: its lowercase letters, which of them may change and
// to what, and which were capitals.
struct Letters {
  std::vector<char32_t> lower;
  std::vector<char32_t> option;  // the other spelling of an ambiguous letter, else 0
  std::vector<bool> upper;
  size_t ambiguous = 0;

  explicit Letters(std::string_view word) {
    std::string buffer;
    const bool single = utf8::count(word) == 1;
    for (size_t i = 0; i < word.size();) {
      const char32_t c = utf8::next(word, i);
      upper.push_back(u_isupper(static_cast<UChar32>(c)) || (c >= U'A' && c <= U'Z'));
      buffer.clear();
      append_turkish_lower(buffer, c);
      size_t j = 0;
      const char32_t l = buffer.empty() ? c : utf8::next(buffer, j);
      lower.push_back(l);
      char32_t other = 0;
      if (c < 0x80) {
        // A capital I typed without its dot may be I or İ; alone it stays I.
        other = c == U'I' ? (single ? 0 : U'i') : TurkishAsciifier::marked_char(l);
      }
      option.push_back(other);
      if (other) ++ambiguous;
    }
  }

  std::string text() const {
    std::string out;
    for (char32_t c : lower) utf8::append(out, c);
    return out;
  }

  // Whether `v`, a lowercase word, spells this word with some of its
  // ambiguous letters changed (or a/i/u written with a circumflex).
  bool allows(std::string_view v) const {
    size_t k = 0;
    for (size_t i = 0; i < v.size(); ++k) {
      if (k == lower.size()) return false;
      const char32_t c = utf8::next(v, i);
      if (c == lower[k] || (option[k] && c == option[k])) continue;
      const char32_t plain = option[k] == U'i' ? U'i' : lower[k];
      if (c == circumflexed(plain)) continue;
      return false;
    }
    return k == lower.size();
  }

  // The input's case carried over to `v` (as many letters), letter by letter.
  std::string cased(std::string_view v) const {
    std::string out;
    size_t k = 0;
    for (size_t i = 0; i < v.size(); ++k) {
      const char32_t c = utf8::next(v, i);
      if (k < upper.size() && upper[k]) {
        append_turkish_upper(out, c);
      } else {
        utf8::append(out, c);
      }
    }
    return out;
  }
};

// The context of one word in running text.
struct Neighbours {
  bool in_text = false;  // false for a word on its own: no neighbours to weigh
  std::string left{WordContexts::kStart};   // the word before, diacritic-free lowercase, or ^
  std::string right{WordContexts::kEnd};    // the word after, or $
  std::string before_apostrophe;  // the restored word just before an apostrophe, if any
  std::string previous;           // the restored word before (lowercase), if any
};

// The expected four-way vowel after the last vowel of `word`, or 0.
char32_t four_way_after(std::string_view word) {
  std::optional<char32_t> v = last_vowel(word);
  if (!v) return 0;
  const bool back = is_back_vowel(*v), round = is_rounded_vowel(*v);
  return back ? (round ? U'u' : U'ı') : (round ? U'ü' : U'i');
}

std::optional<char32_t> first_vowel(std::string_view word) {
  for (size_t i = 0; i < word.size();) {
    const char32_t c = utf8::next(word, i);
    if (is_vowel(c)) return c;
  }
  return std::nullopt;
}

double neighbour_probability(std::string_view word, uint32_t count, WordContexts::Side side,
                             std::string_view context) {
  const WordContexts& contexts = WordContexts::shared();
  const WordFrequencies& words = WordFrequencies::shared();
  double background;
  if (context == WordContexts::kStart || context == WordContexts::kEnd) {
    background = kBoundaryProbability;
  } else {
    background = (static_cast<double>(words.key_count(context)) + 1.0) /
                 (static_cast<double>(words.total()) + static_cast<double>(words.size()));
  }
  const double seen = contexts.count(word, side, context);
  const double kinds = std::max<uint32_t>(contexts.kinds(word, side), 1);
  const double lambda = count / (count + kContextWeight * kinds);
  return lambda * seen / count + (1.0 - lambda) * background;
}

// The best of the corpus spellings `found` (most frequent first).
std::string_view choose_spelling(std::vector<WordFrequencies::Word> found, const Neighbours& n) {
  if (found.size() == 1) return found.front().text;
  const TurkishMorphology& morphology = analyzer();

  // A suffix after an apostrophe: the spellings that make a word with the
  // name before it.
  if (!n.before_apostrophe.empty()) {
    std::vector<WordFrequencies::Word> agreeing;
    for (const WordFrequencies::Word& w : found) {
      std::string joined = n.before_apostrophe;
      joined += '\'';
      joined.append(w.text);
      if (!morphology.analyze_well_formed(joined).empty()) agreeing.push_back(w);
    }
    if (!agreeing.empty()) found = std::move(agreeing);
    if (found.size() == 1) return found.front().text;
  }

  // The question particle agrees with the word before it.
  auto particle_shaped = [](std::string_view w) {
    size_t i = 0;
    if (w.empty() || utf8::next(w, i) != U'm' || i == w.size()) return false;
    const char32_t v = utf8::next(w, i);
    return v == U'ı' || v == U'i' || v == U'u' || v == U'ü';
  };
  if (!n.previous.empty() && std::all_of(found.begin(), found.end(), [&](const WordFrequencies::Word& w) {
        return particle_shaped(w.text);
      })) {
    bool particles = true;
    for (const WordFrequencies::Word& w : found) {
      bool question = false;
      for (const MorphParse& p : morphology.analyze(w.text)) question = question || p.primary_pos == PrimaryPos::Q;
      particles = particles && question;
    }
    if (particles) {
      const char32_t expected = four_way_after(n.previous);
      for (const WordFrequencies::Word& w : found) {
        if (first_vowel(w.text) == expected) return w.text;
      }
    }
  }

  if (!n.in_text) return found.front().text;  // the most frequent
  std::string_view best;
  double best_score = -INFINITY;
  for (const WordFrequencies::Word& w : found) {
    const double score = std::log(static_cast<double>(w.count)) +
                         std::log(neighbour_probability(w.text, w.count, WordContexts::Side::Left, n.left)) +
                         std::log(neighbour_probability(w.text, w.count, WordContexts::Side::Right, n.right));
    if (score > best_score) {
      best_score = score;
      best = w.text;
    }
  }
  return best;
}

// A word no corpus has: the spellings of its first ambiguous letters.
std::string choose_generated(const Letters& letters) {
  std::vector<size_t> positions;
  for (size_t k = 0; k < letters.lower.size() && positions.size() < TurkishDeasciifier::kMaxAmbiguous; ++k) {
    if (letters.option[k]) positions.push_back(k);
  }
  const size_t n = size_t{1} << positions.size();
  std::vector<std::pair<double, std::string>> spelled;
  spelled.reserve(n);
  const CharacterModel& model = CharacterModel::shared();
  std::vector<char32_t> chars = letters.lower;
  for (size_t j = 0; j < n; ++j) {
    for (size_t p = 0; p < positions.size(); ++p) {
      const size_t k = positions[p];
      chars[k] = (j >> p) & 1 ? letters.option[k] : letters.lower[k];
    }
    std::string s;
    for (char32_t c : chars) utf8::append(s, c);
    spelled.emplace_back(model.log_probability(s), std::move(s));
  }
  std::stable_sort(spelled.begin(), spelled.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  const TurkishMorphology& morphology = analyzer();
  for (size_t i = 0; i < spelled.size() && i < kAnalysedSpellings; ++i) {
    if (!morphology.analyze_well_formed(spelled[i].second).empty()) return spelled[i].second;
  }
  return spelled.front().second;
}

std::string restore(std::string_view word, const Neighbours& n) {
  if (word.empty()) return {};
  const Letters letters(word);
  const std::string lower = letters.text();
  std::string result;
  const auto& table = frequent_words();
  if (auto hit = table.find(lower); hit != table.end()) {
    result = std::string(hit->second);
  } else {
    const std::string key = without_diacritics(lower);
    if (auto hit2 = table.find(key); hit2 != table.end() && letters.allows(hit2->second)) {
      result = std::string(hit2->second);
    } else {
      if (letters.ambiguous == 0) return std::string(word);
      std::vector<WordFrequencies::Word> found;
      for (const WordFrequencies::Word& w : WordFrequencies::shared().spellings(key)) {
        if (letters.allows(w.text)) found.push_back(w);
      }
      result = found.empty() ? choose_generated(letters) : std::string(choose_spelling(std::move(found), n));
    }
  }
  if (result == lower) return std::string(word);
  return letters.cased(result);
}

bool is_letter(char32_t c) { return u_isUAlphabetic(static_cast<UChar32>(c)); }

bool ends_sentence(char32_t c) { return c == U'.' || c == U'!' || c == U'?' || c == U':' || c == U';'; }

}  // namespace

std::string TurkishDeasciifier::deasciify_word(std::string_view word) { return restore(word, Neighbours{}); }

std::string TurkishDeasciifier::deasciify(std::string_view text) {
  // The runs of letters, as [start, end) byte ranges.
  struct Run {
    size_t start, end;
  };
  std::vector<Run> runs;
  size_t run_start = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (is_letter(utf8::next(text, i))) continue;
    if (start > run_start) runs.push_back({run_start, start});
    run_start = i;
  }
  if (run_start < text.size()) runs.push_back({run_start, text.size()});

  std::vector<std::string> plain(runs.size());  // diacritic-free lowercase of each run
  for (size_t r = 0; r < runs.size(); ++r) {
    plain[r] = without_diacritics(to_turkish_lower(text.substr(runs[r].start, runs[r].end - runs[r].start)));
  }
  // Whether a sentence ends between runs r - 1 and r.
  auto broken = [&](size_t r) {
    const std::string_view between = text.substr(runs[r - 1].end, runs[r].start - runs[r - 1].end);
    for (size_t i = 0; i < between.size();) {
      if (ends_sentence(utf8::next(between, i))) return true;
    }
    return false;
  };

  std::string out;
  out.reserve(text.size() + text.size() / 4);
  size_t copied = 0;
  std::string previous;  // the restored previous run
  for (size_t r = 0; r < runs.size(); ++r) {
    Neighbours n;
    n.in_text = true;
    const bool joined_left = r > 0 && !broken(r);
    if (joined_left) {
      n.left = plain[r - 1];
      n.previous = to_turkish_lower(previous);
      const std::string_view between = text.substr(runs[r - 1].end, runs[r].start - runs[r - 1].end);
      if (between == "'" || between == "\u2019") n.before_apostrophe = previous;
    }
    if (r + 1 < runs.size() && !broken(r + 1)) n.right = plain[r + 1];
    out.append(text.substr(copied, runs[r].start - copied));
    std::string restored = restore(text.substr(runs[r].start, runs[r].end - runs[r].start), n);
    out += restored;
    previous = std::move(restored);
    copied = runs[r].end;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace selvo
