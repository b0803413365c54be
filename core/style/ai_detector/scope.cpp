/*
 * Decides whether a text falls outside the detector's scope. The poem test runs first and looks
 * only at the shape of the lines. Only a text that is not a poem is then checked for academic
 * prose, by counting marker phrases in its Turkish lowercase. Each kind comes back as a
 * ScopeWarning holding its fixed Turkish message, and ordinary prose gives nothing.
 */
#include "style/ai_detector/scope.h"

#include <algorithm>
#include <array>
#include <vector>

#include "phonology/alphabet.h"
#include "util/regex.h"
#include "util/utf8.h"

namespace selvo::ai_detector {

namespace {

constexpr std::string_view kPoemMessage =
    "Bu metin şiir gibi görünüyor. Testlerimizde model şiirde güvenilir değil: insan şiirlerinin bir kısmına "
    "yanlış alarm verdi ve AI şiirlerinin çoğunu kaçırdı. Bu yüzden karar verilmedi.";
constexpr std::string_view kAcademicMessage =
    "Bu metin akademik bir metin gibi görünüyor. Testlerimizde model akademik özetlerde daha az güvenilir: insan "
    "özetlerinin yaklaşık %13'üne yanlış alarm verdi. Sonuca dikkatle bakın.";

constexpr std::array<std::string_view, 19> kAcademicMarkers = {
    "bu çalışma",  "bu araştırma", "çalışmanın amacı", "araştırmanın amacı", "yöntem",        "bulgular",
    "anahtar kelimeler", "örneklem", "katılımcı", "literatür", "nicel", "nitel", "istatistiksel", "elde edilen",
    "sonuç olarak", "ölçeği", "analiz edil", "değerlendiril", "incelen"};

const Regex& list_line() {
  // A line counts as list layout when, after leading white space, it starts with a bullet, a
  // number followed by "." or ")", or "#", or when it holds "**" anywhere.
  static const Regex re(R"(^\s*([-*•–]|\d+[.)]|#)|\*\*)");
  return re;
}

}  // namespace

std::string_view scope_kind_name(ScopeKind k) { return k == ScopeKind::Poem ? "poem" : "academic"; }

bool looks_like_poem(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // A "\r\n" pair ends the line at "\r" and leaves an empty piece at "\n". Trimming and the
    // empty check drop that piece, together with blank lines.
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      const std::string_view line = utf8::trim_space(text.substr(start, i - start));
      if (!line.empty()) lines.push_back(line);
      start = i + 1;
    }
  }
  const size_t n = lines.size();
  if (n < 4) return false;
  size_t listed = 0;
  for (std::string_view line : lines) listed += list_line().contains(line) ? 1 : 0;
  // Two list-layout lines are enough to rule out a poem, however short the lines are.
  if (listed >= 2) return false;
  size_t words = 0, ended = 0;
  std::vector<size_t> lengths;
  for (std::string_view line : lines) {
    bool in_word = false;
    for (size_t i = 0; i < line.size();) {
      const bool space = utf8::is_space(utf8::next(line, i));
      if (!space && !in_word) ++words;
      in_word = !space;
    }
    if (line.ends_with('.') || line.ends_with(':')) ++ended;
    lengths.push_back(utf8::count(line));
  }
  std::sort(lengths.begin(), lengths.end());
  const double nd = static_cast<double>(n);
  // All three tests must pass. At most half the lines may end in "." or ":", the lines may average
  // nine words or fewer, and the median line length, as counted by utf8::count, must be under 61.
  // For an even count, lengths[n/2] is the upper middle value. For example, 8 lines of which 4 end
  // in "." and which hold 72 words pass the first two tests at exactly 0.5 and 9.0.
  return static_cast<double>(ended) / nd <= 0.5 && static_cast<double>(words) / nd <= 9.0 && lengths[n / 2] < 61;
}

std::optional<ScopeWarning> out_of_scope(std::string_view text) {
  if (looks_like_poem(text)) return ScopeWarning{ScopeKind::Poem, std::string(kPoemMessage)};
  const std::string lower = to_turkish_lower(text);
  size_t markers = 0;
  // Each marker counts once, however often it appears. Markers match as substrings, so "yöntem"
  // also finds "yöntemler". Two distinct markers give the academic warning.
  for (std::string_view m : kAcademicMarkers) markers += lower.find(m) != std::string::npos ? 1 : 0;
  if (markers >= 2) return ScopeWarning{ScopeKind::Academic, std::string(kAcademicMessage)};
  return std::nullopt;
}

}  // namespace selvo::ai_detector
