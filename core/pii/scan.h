// Running a detector's regular expression so that it fails closed: a start
// position where the regex engine gives up (its match, depth or heap limit)
// is masked instead of being passed over.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pii/types.h"
#include "util/regex.h"
#include "util/utf8.h"

namespace selvo::pii {

// The text that stands unexamined when the scan gave up at `pos`: the run
// of characters without white space there, or the rest of the text when
// the scan gave up altogether.
inline Span unexamined_span(std::string_view text, size_t pos, bool gave_up) {
  size_t end = pos;
  if (gave_up) {
    end = text.size();
  } else {
    while (end < text.size()) {
      size_t i = end;
      if (utf8::is_space(utf8::next(text, i))) break;
      end = i;
    }
  }
  return Span{pos, end};
}

// Regex::for_each_match over `text` with `f`; each position the engine
// gives up on becomes an entity of `type` and `label` at confidence 0.5
// over unexamined_span().
template <class F>
ScanEnd scan_fail_closed(const Regex& re, std::string_view text, PiiType type, std::string_view label,
                         std::vector<PiiEntity>& out, F&& f) {
  return re.for_each_match(text, std::forward<F>(f), [&](size_t pos, bool gave_up) {
    Span span = unexamined_span(text, pos, gave_up);
    if (span.empty()) return;
    PiiEntity e;
    e.text = std::string(span.of(text));
    e.stem = e.text;
    e.label = std::string(label);
    e.pii_type = type;
    e.start = span.start;
    e.end = span.end;
    e.confidence = 0.5f;
    out.push_back(std::move(e));
  });
}

}  // namespace selvo::pii
