#include "util/normal_form.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>

#include "util/error.h"
#include "util/utf8.h"

namespace selvo {

namespace {

bool is_ascii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

const UNormalizer2* normalizer(NormalForm form) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* norm =
      form == NormalForm::Nfc ? unorm2_getNFCInstance(&status) : unorm2_getNFKCInstance(&status);
  SELVO_ASSERT(U_SUCCESS(status) && norm, "ICU has no normalization data");
  return norm;
}

// The normal form of a piece of at most kNormalFormPiece bytes, whose
// lengths fit ICU's int32_t: its UTF-16 form, the normal form (a character
// expands to at most 18 UTF-16 units) and that form's UTF-8 (at most 3 bytes
// a unit).
std::string normal_form_piece(std::string_view text, const UNormalizer2* norm) {
  if (is_ascii(text)) return std::string(text);  // ASCII is its own normal form

  std::u16string wide(text.size() + 1, u'\0');
  int32_t wide_len = 0;
  int32_t subs = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &wide_len, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, &subs, &status);
  SELVO_ASSERT(U_SUCCESS(status), "UTF-8 to UTF-16 conversion failed");
  wide.resize(static_cast<size_t>(wide_len));

  status = U_ZERO_ERROR;
  const int32_t span = unorm2_spanQuickCheckYes(norm, wide.data(), wide_len, &status);
  SELVO_ASSERT(U_SUCCESS(status), "normalization quick check failed");
  if (span == wide_len && subs == 0) return std::string(text);

  std::u16string normalized;
  int32_t need = wide_len;
  for (int attempt = 0; attempt < 2; ++attempt) {
    normalized.assign(static_cast<size_t>(need) + 1, u'\0');
    status = U_ZERO_ERROR;
    need = unorm2_normalize(norm, wide.data(), wide_len, normalized.data(),
                            static_cast<int32_t>(normalized.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
  }
  SELVO_ASSERT(U_SUCCESS(status), "normalization failed");
  normalized.resize(static_cast<size_t>(need));

  std::string out(static_cast<size_t>(need) * 3 + 1, '\0');
  int32_t out_len = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_len, normalized.data(), need, &status);
  SELVO_ASSERT(U_SUCCESS(status), "UTF-16 to UTF-8 conversion failed");
  out.resize(static_cast<size_t>(out_len));
  return out;
}

// Where to end a piece of s that starts at `at` and may reach `limit`:
// before the last well-formed character of the piece that has a
// normalization boundary before it, whose normal form therefore does not
// depend on anything before it, so the pieces normalize as the whole text
// would. Failing that (a run of tens of megabytes of combining marks), before
// the last well-formed character, and failing that, at the last character
// boundary. A well-formed character found backwards starts a character in
// forward decoding too.
size_t piece_end(std::string_view s, size_t at, size_t limit, const UNormalizer2* norm) {
  size_t well_formed_start = 0;
  for (size_t i = limit; i > at;) {
    const auto c = static_cast<UChar32>(utf8::prev(s, i));
    if (i == at || c == 0xFFFD) continue;
    if (unorm2_hasBoundaryBefore(norm, c)) return i;
    if (well_formed_start == 0) well_formed_start = i;
  }
  if (well_formed_start != 0) return well_formed_start;
  size_t end = at;
  for (size_t i = at; i < limit;) {
    utf8::next(s, i);
    if (i <= limit) end = i;
  }
  return end;
}

}  // namespace

std::string normal_form(std::string_view text, NormalForm form, size_t piece) {
  const UNormalizer2* norm = normalizer(form);
  if (text.size() <= piece) return normal_form_piece(text, norm);
  piece = std::max(piece, 2 * utf8::kMaxCharBytes);  // every piece holds a whole character
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.size() - at <= piece ? text.size() : piece_end(text, at, at + piece, norm);
    out += normal_form_piece(text.substr(at, end - at), norm);
    at = end;
  }
  return out;
}

}  // namespace selvo
