#include "util/case_map.h"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "util/error.h"
#include "util/utf8.h"

namespace selvo {

namespace {

struct CaseMapDeleter {
  void operator()(UCaseMap* m) const { ucasemap_close(m); }
};

UCaseMap* root_case_map() {
  static const std::unique_ptr<UCaseMap, CaseMapDeleter> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* m = ucasemap_open("", 0, &status);
    SELVO_ASSERT(U_SUCCESS(status) && m != nullptr, "ucasemap_open failed");
    return std::unique_ptr<UCaseMap, CaseMapDeleter>(m);
  }();
  return map.get();
}

using MapFn = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

// ICU refuses ill-formed UTF-8, so the text is first made well formed
// (every ill-formed sequence becomes U+FFFD).
std::string well_formed(std::string_view s) {
  if (utf8::is_valid(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) utf8::append(out, utf8::next(s, i));
  return out;
}

std::string map_piece(std::string_view s, MapFn fn) {
  if (s.empty()) return {};
  std::string in = well_formed(s);
  SELVO_ASSERT(in.size() < static_cast<size_t>(INT32_MAX / 4), "text too long for case mapping");
  std::string out(in.size() + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = fn(root_case_map(), out.data(), static_cast<int32_t>(out.size()), in.data(),
                 static_cast<int32_t>(in.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<size_t>(n), '\0');
    status = U_ZERO_ERROR;
    n = fn(root_case_map(), out.data(), static_cast<int32_t>(out.size()), in.data(),
           static_cast<int32_t>(in.size()), &status);
  }
  SELVO_ASSERT(U_SUCCESS(status), std::string("case mapping failed: ") + u_errorName(status));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Where to end a piece of s that starts at `at` and may reach `limit`: just
// after the last character of the piece that is neither cased nor
// case-ignorable (white space, digits, most punctuation). No case context
// (the final sigma) reaches across such a character, so the pieces map as
// the whole text would. Failing that (a run of tens of megabytes without
// one), after the last well-formed character, and failing that, at the last
// character boundary. A well-formed character starts a character in forward
// decoding too (a lead byte is never part of an earlier ill-formed
// sequence), so the end of one found backwards is a boundary.
size_t piece_end(std::string_view s, size_t at, size_t limit) {
  size_t well_formed_end = 0;
  for (size_t i = limit; i > at;) {
    const size_t end = i;
    const auto c = static_cast<UChar32>(utf8::prev(s, i));
    if (c == 0xFFFD) continue;
    if (!u_hasBinaryProperty(c, UCHAR_CASED) && !u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE)) return end;
    if (well_formed_end == 0) well_formed_end = end;
  }
  if (well_formed_end != 0) return well_formed_end;
  size_t end = at;
  for (size_t i = at; i < limit;) {
    utf8::next(s, i);
    if (i <= limit) end = i;
  }
  return end;
}

std::string map_case(std::string_view s, MapFn fn, size_t piece) {
  if (s.size() <= piece) return map_piece(s, fn);
  piece = std::max(piece, 2 * utf8::kMaxCharBytes);  // every piece holds a whole character
  std::string out;
  for (size_t at = 0; at < s.size();) {
    const size_t end = s.size() - at <= piece ? s.size() : piece_end(s, at, at + piece);
    out += map_piece(s.substr(at, end - at), fn);
    at = end;
  }
  return out;
}

}  // namespace

std::string unicode_upper(std::string_view s, size_t piece) { return map_case(s, &ucasemap_utf8ToUpper, piece); }
std::string unicode_lower(std::string_view s, size_t piece) { return map_case(s, &ucasemap_utf8ToLower, piece); }

}  // namespace selvo
