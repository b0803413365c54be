/*
 * Loads three corpus tables from text resources and answers lookups on them: word frequencies
 * grouped by a diacritic-free key, counts of a word beside a context, and a character n-gram
 * model. Each parse reads one record per line and skips lines it cannot read, and each shared()
 * parses its resource once per process. WordFrequencies sorts its entries so that all spellings of
 * one key sit together in grouped_, and by_key_ gives each key's range and summed count.
 * CharacterModel packs six-bit character codes into integer keys and keeps, per history, the total
 * and the number of continuations that probability() interpolates from.
 */
#include "normalization/corpus_statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>

#include "util/resource.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// Calls f(line) for every line of text ("\n"-separated, a final "\r" kept).
template <class F>
void for_each_line(std::string_view text, F&& f) {
  // Empty text gives no call, and a text ending in "\n" gives no empty last line. Blank lines
  // inside the text are passed on as empty lines.
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    f(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

// Only a size hint for reserve: one more than the newline count, so it is one too many when the
// text ends in "\n".
size_t line_count(std::string_view text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

bool parse_count(std::string_view s, uint32_t& out) {
  if (s.empty()) return false;
  // Fails on empty text, signs, spaces, trailing characters and values above UINT32_MAX, so "12\r"
  // and "-3" are both refused.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// Uses the same letter mapping as TurkishAsciifier, one code point at a time. Each mapped letter
// becomes one ASCII byte, and everything else, ill-formed bytes included, is copied as it is, so
// "Çığ" becomes "Cig".
std::string without_diacritics(std::string_view word) {
  std::string out;
  out.reserve(word.size());
  for (size_t i = 0; i < word.size();) {
    const size_t start = i;
    switch (utf8::next(word, i)) {
      case U'ç': out += 'c'; break;
      case U'ğ': out += 'g'; break;
      case U'ı': out += 'i'; break;
      case U'ö': out += 'o'; break;
      case U'ş': out += 's'; break;
      case U'ü': out += 'u'; break;
      case U'â': out += 'a'; break;
      case U'î': out += 'i'; break;
      case U'û': out += 'u'; break;
      case U'Ç': out += 'C'; break;
      case U'Ğ': out += 'G'; break;
      case U'İ': out += 'I'; break;
      case U'Ö': out += 'O'; break;
      case U'Ş': out += 'S'; break;
      case U'Ü': out += 'U'; break;
      case U'Â': out += 'A'; break;
      case U'Î': out += 'I'; break;
      case U'Û': out += 'U'; break;
      default: out.append(word.substr(start, i - start));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------

WordFrequencies WordFrequencies::parse(std::string_view text) {
  WordFrequencies f;
  f.counts_.reserve(line_count(text));
  f.by_key_.reserve(line_count(text));
  struct Entry {
    std::string_view key;
    Word word;
  };
  std::vector<Entry> entries;
  for_each_line(text, [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t tab = line.find('\t');
    uint32_t count = 0;
    // Each line is "word\tcount". A line with no tab, an empty word or a count that parse_count
    // refuses is skipped.
    if (tab == 0 || tab == std::string_view::npos || !parse_count(line.substr(tab + 1), count)) return;
    const std::string_view word = line.substr(0, tab);
    // When the insert reports false, as for a word already read, the line adds nothing to the
    // total, the longest length or the groups.
    if (!f.counts_.insert(word, count)) return;
    f.total_ += count;
    // longest_ is measured in bytes, not characters.
    f.longest_ = std::max(f.longest_, word.size());
    std::string key = without_diacritics(word);
    // A key that equals the word reuses the word's own view, so only keys that differ need storage
    // in keys_.
    std::string_view key_view = word;
    if (key != word) key_view = f.keys_.emplace_back(std::move(key));  // a deque: stays in place
    entries.push_back({key_view, {word, count}});
  });
  // Sorting by key puts each key's spellings next to each other, most frequent first, with ties
  // broken by text. For example "su\t9" and "şu\t5" share the key "su" and come out as su, then
  // şu.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.word.count != b.word.count) return a.word.count > b.word.count;
    return a.word.text < b.word.text;
  });
  f.grouped_.reserve(entries.size());
  for (const Entry& e : entries) {
    // The entries of one key arrive in a row, so the first one creates the Range at the current
    // end of grouped_ and the rest grow it. In the example above the range gets first 0, size 2
    // and count 14.
    Range* r = f.by_key_.find_mutable(e.key);
    if (r == nullptr) {
      f.by_key_.insert(e.key, Range{static_cast<uint32_t>(f.grouped_.size()), 0, 0});
      // Looked up again because insert returns only a bool, not the stored value.
      r = f.by_key_.find_mutable(e.key);
    }
    ++r->size;
    r->count += e.word.count;
    f.grouped_.push_back(e.word);
  }
  return f;
}

const WordFrequencies& WordFrequencies::shared() {
  // Parsed on the first call; later calls return the same object.
  static const WordFrequencies f = parse(resources::normalization_word_frequency());
  return f;
}

uint32_t WordFrequencies::count(std::string_view word) const noexcept {
  const uint32_t* c = counts_.find(word);
  return c ? *c : 0;
}

// The key must already be diacritic-free, as without_diacritics makes it. The span is empty for an
// unknown key and otherwise lists the most frequent spelling first.
std::span<const WordFrequencies::Word> WordFrequencies::spellings(std::string_view key) const noexcept {
  const Range* r = by_key_.find(key);
  if (r == nullptr) return {};
  return std::span<const Word>(grouped_.data() + r->first, r->size);
}

// The sum of the counts of all spellings of the key, or 0 when the key is unknown.
uint64_t WordFrequencies::key_count(std::string_view key) const noexcept {
  const Range* r = by_key_.find(key);
  return r ? r->count : 0;
}

// ---------------------------------------------------------------------------

WordContexts WordContexts::parse(std::string_view text) {
  WordContexts c;
  c.counts_.reserve(line_count(text));
  for_each_line(text, [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Lines are "word\tside\tcontext\tcount". The last tab splits off the count, and the text
    // before it is stored as the key.
    const size_t last = line.rfind('\t');
    if (last == std::string_view::npos) return;
    uint32_t count = 0;
    if (!parse_count(line.substr(last + 1), count)) return;
    const std::string_view key = line.substr(0, last);
    // word, side and context: exactly two tabs in the key.
    const size_t first = key.find('\t');
    // The word must be non-empty and the side exactly one character between the first two tabs.
    // The context after them may be empty.
    if (first == 0 || first == std::string_view::npos || key.size() < first + 3 || key[first + 2] != '\t') return;
    if (key[first + 1] != '<' && key[first + 1] != '>') return;
    c.counts_.insert(key, count);
  });
  return c;
}

const WordContexts& WordContexts::shared() {
  static const WordContexts c = parse(resources::normalization_word_context());
  return c;
}

// Rebuilds the key in the stored format. The side is written as its char value, so only '<' or '>'
// can match a stored line.
uint32_t WordContexts::count(std::string_view word, Side side, std::string_view context) const {
  std::string key;
  key.reserve(word.size() + context.size() + 3);
  key.append(word);
  key += '\t';
  key += static_cast<char>(side);
  key += '\t';
  key.append(context);
  const uint32_t* c = counts_.find(std::string_view(key));
  return c ? *c : 0;
}

// The count stored under the context "*", or 0 when no such line was read.
uint32_t WordContexts::kinds(std::string_view word, Side side) const { return count(word, side, "*"); }

// ---------------------------------------------------------------------------

namespace {

// Six-bit codes of the model's characters; 0 is never used, so packed
// n-grams of different lengths differ.
constexpr uint64_t kStartCode = 1;
constexpr uint64_t kEndCode = 2;
// One more than the highest code, 38, and the size of the uniform distribution that probability()
// starts from.
constexpr uint64_t kCodeCount = 39;

uint64_t code_of(char32_t c) {
  // Only lowercase ASCII letters get codes 3 to 28. Uppercase letters, digits and any other
  // character share code 38, and the model text writes the padding as '^' and '$'.
  if (c >= U'a' && c <= U'z') return 3 + (c - U'a');
  switch (c) {
    case U'^': return kStartCode;
    case U'$': return kEndCode;
    case U'ç': return 29;
    case U'ğ': return 30;
    case U'ı': return 31;
    case U'ö': return 32;
    case U'ş': return 33;
    case U'ü': return 34;
    case U'â': return 35;
    case U'î': return 36;
    case U'û': return 37;
    default: return 38;  // any other letter
  }
}

uint64_t pack(const uint64_t* codes, size_t n) {
  uint64_t key = 0;
  // Each code takes six bits, the first code in the highest bits: codes {1, 3} pack to 1·64 + 3 =
  // 67. Zero codes pack to 0, which is the key of the empty history.
  for (size_t i = 0; i < n; ++i) key = (key << 6) | codes[i];
  return key;
}

}  // namespace

CharacterModel CharacterModel::parse(std::string_view text) {
  CharacterModel m;
  m.grams_.reserve(line_count(text));
  m.histories_.reserve(line_count(text) / 2);
  for_each_line(text, [&](std::string_view line) {
    const size_t tab = line.rfind('\t');
    uint32_t count = 0;
    // Lines are "gram\tcount", split at the last tab. An empty gram or an unreadable count skips
    // the line.
    if (tab == 0 || tab == std::string_view::npos || !parse_count(line.substr(tab + 1), count)) return;
    const std::string_view gram = line.substr(0, tab);
    uint64_t codes[kOrder];
    size_t n = 0;
    for (size_t i = 0; i < gram.size();) {
      // A gram of more than kOrder characters is skipped whole.
      if (n == kOrder) return;
      codes[n++] = code_of(utf8::next(gram, i));
    }
    if (n == 0) return;
    // A refused insert leaves the history totals untouched, so each stored gram is counted once in
    // them.
    if (!m.grams_.insert(pack(codes, n), count)) return;
    // The history is the gram without its last character, so every one-character gram shares the
    // empty history 0.
    const uint64_t history = pack(codes, n - 1);
    History* h = m.histories_.find_mutable(history);
    if (h == nullptr) {
      m.histories_.insert(history, History{});
      h = m.histories_.find_mutable(history);
    }
    h->total += count;
    // total sums the counts of the grams that continue this history and kinds counts those grams,
    // so kinds is at least 1 for every stored history.
    ++h->kinds;
  });
  return m;
}

const CharacterModel& CharacterModel::shared() {
  static const CharacterModel m = parse(resources::normalization_char_ngrams());
  return m;
}

// p(codes[end - 1] | the kOrder - 1 codes before it).
double CharacterModel::probability(const uint64_t* codes, size_t end) const {
  // Starts from the uniform 1/39 and refines it with ever longer histories of k codes before the
  // predicted one. It stops at the first history never seen or with a zero total and keeps the
  // estimate reached so far.
  double p = 1.0 / static_cast<double>(kCodeCount);
  for (size_t k = 0; k < kOrder && k < end; ++k) {
    const uint64_t* history = codes + end - 1 - k;
    const History* h = histories_.find(pack(history, k));
    if (h == nullptr || h->total == 0) break;
    const uint32_t* g = grams_.find(pack(history, k + 1));
    const double seen = g ? static_cast<double>(*g) : 0.0;
    const double total = h->total;
    // With total 10 and kinds 2, lambda is 10/12, and a gram seen 5 times gives p = (10/12)(5/10)
    // + (2/12)·p_previous. Since kinds is at least 1, lambda stays below 1 and p stays above zero.
    const double lambda = total / (total + h->kinds);
    p = lambda * seen / total + (1.0 - lambda) * p;
  }
  return p;
}

// True when every n-gram of the padded word that touches a character starting in bytes [from, to)
// is in the model. False when n is 0 or above kOrder, or when the word needs 64 or more codes.
bool CharacterModel::seen_around(std::string_view word, size_t from, size_t to, size_t n) const {
  if (n == 0 || n > kOrder) return false;
  // Codes of the padded word and the padded index of each byte offset.
  constexpr size_t kMaxCodes = 64;
  uint64_t codes[kMaxCodes];
  size_t n_codes = 0;
  for (; n_codes < kOrder - 1; ++n_codes) codes[n_codes] = kStartCode;
  size_t first = SIZE_MAX, last = 0;  // padded indices of the characters in [from, to)
  for (size_t i = 0; i < word.size();) {
    // Leaves one slot free for the end code appended below.
    if (n_codes + 1 >= kMaxCodes) return false;  // no word is that long
    const size_t at = i;
    codes[n_codes++] = code_of(utf8::next(word, i));
    if (at >= from && at < to) {
      first = std::min(first, n_codes - 1);
      last = n_codes - 1;
    }
  }
  codes[n_codes++] = kEndCode;
  if (first == SIZE_MAX) {
    // Nothing inserted there (a letter taken out): the junction is between
    // the characters before and at `from`.
    size_t index = kOrder - 1;
    // Steps one character at a time until byte offset from, so index ends at the padded index of
    // the character at from, or of the end code when from is past the last character.
    for (size_t i = 0; i < from && i < word.size(); ++index) utf8::next(word, i);
    first = index > 0 ? index - 1 : 0;
    last = index;
  }
  // n-grams [s, s + n) of the padded word that overlap [first, last].
  const size_t lowest = first + 1 >= n ? first + 1 - n : 0;
  // Starting no lower than kOrder - n keeps at most n - 1 start codes in a gram, and s + n <=
  // n_codes stops the last gram at the end code.
  for (size_t s = std::max(lowest, kOrder - n); s <= last && s + n <= n_codes; ++s) {
    if (grams_.find(pack(codes + s, n)) == nullptr) return false;
  }
  return true;
}

double CharacterModel::log_probability(std::string_view word) const {
  // The kOrder - 1 start codes give the first letter a full history. Each character and the end
  // code is scored, so "ab" adds three log terms.
  std::vector<uint64_t> codes(kOrder - 1, kStartCode);
  for (size_t i = 0; i < word.size();) codes.push_back(code_of(utf8::next(word, i)));
  codes.push_back(kEndCode);
  double lp = 0.0;
  // Each term is finite because probability() stays above zero.
  for (size_t end = kOrder; end <= codes.size(); ++end) lp += std::log(probability(codes.data(), end));
  return lp;
}

}  // namespace selvo
