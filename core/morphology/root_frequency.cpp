/*
 * Parses the embedded lemma-frequency resource into a hash map from lemma key to counts, one per
 * primary part of speech plus their sum. shared() parses it once; total() and count() then read
 * the map and return 0 for any key that is absent.
 */
#include "morphology/root_frequency.h"

#include <charconv>

#include "morphology/morphotactics.h"
#include "util/resource.h"

namespace selvo {

namespace {

// Scans every part of speech in enum order and returns the first whose short tag equals `tag`
// exactly (case-sensitive), so a tag such as "noun" or "Unknown" maps to nothing.
std::optional<PrimaryPos> pos_of_short_tag(std::string_view tag) {
  for (size_t i = 0; i < kPrimaryPosCount; ++i) {
    if (short_tag(static_cast<PrimaryPos>(i)) == tag) return static_cast<PrimaryPos>(i);
  }
  return std::nullopt;
}

}  // namespace

RootFrequency RootFrequency::parse(std::string_view text) {
  RootFrequency f;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    // Lines with fewer than two tabs or an empty key are dropped. For "ev\tNoun\t12", t1 is 2 and
    // t2 is 7, so the tag is "Noun" and the count is "12".
    if (t2 == std::string_view::npos || t1 == 0) continue;
    std::optional<PrimaryPos> pos = pos_of_short_tag(line.substr(t1 + 1, t2 - t1 - 1));
    std::string_view number = line.substr(t2 + 1);
    uint32_t n = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    // The count must fill the rest of the line: "12 " or "12x" fails, and so does a value over the
    // uint32 range. An unknown tag also skips the line.
    if (!pos || ec != std::errc() || end != number.data() + number.size()) continue;
    Counts& c = f.counts_[std::string(line.substr(0, t1))];
    // A repeated key/tag pair adds to the earlier counts rather than replacing them.
    c.total += n;
    c.by_pos[static_cast<size_t>(*pos)] += n;
  }
  return f;
}

const RootFrequency& RootFrequency::shared() {
  static const RootFrequency table = parse(resources::root_frequency());
  return table;
}

uint32_t RootFrequency::total(std::string_view key) const noexcept {
  auto it = counts_.find(key);
  return it == counts_.end() ? 0 : it->second.total;
}

uint32_t RootFrequency::count(std::string_view key, PrimaryPos pos) const noexcept {
  auto it = counts_.find(key);
  return it == counts_.end() ? 0 : it->second.by_pos[static_cast<size_t>(pos)];
}

}  // namespace selvo
