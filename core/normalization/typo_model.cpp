#include "normalization/typo_model.h"

#include <array>

#include "normalization/asciifier.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// The Turkish Q keyboard, row by row. Each row sits half a key to the right
// of the one above it, so key j touches keys j and j + 1 of the row above
// and keys j - 1 and j of the row below.
constexpr std::array<std::u32string_view, 3> kRows = {U"qwertyuıopğü", U"asdfghjklşi", U"zxcvbnmöç"};

bool find_key(char32_t c, size_t& row, size_t& col) {
  for (size_t r = 0; r < kRows.size(); ++r) {
    const size_t j = kRows[r].find(c);
    if (j != std::u32string_view::npos) {
      row = r;
      col = j;
      return true;
    }
  }
  return false;
}

Slip substitution_slip(char32_t intended, char32_t typed) {
  if (TurkishAsciifier::marked_char(typed) == intended) return Slip::MissingMark;
  if (TurkishAsciifier::marked_char(intended) == typed) return Slip::ExtraMark;
  return keys_touch(intended, typed) ? Slip::NeighbourKey : Slip::OtherKey;
}

}  // namespace

bool keys_touch(char32_t a, char32_t b) noexcept {
  size_t ra = 0, ca = 0, rb = 0, cb = 0;
  if (a == b || !find_key(a, ra, ca) || !find_key(b, rb, cb)) return false;
  if (ra == rb) return ca + 1 == cb || cb + 1 == ca;
  if (ra + 1 == rb) return cb + 1 == ca || cb == ca;  // b one row below a
  if (rb + 1 == ra) return ca + 1 == cb || ca == cb;  // a one row below b
  return false;
}

std::vector<SlipEdit> one_slip_away(std::string_view typed) {
  // Byte offsets of the characters of `typed`.
  std::vector<size_t> at;
  std::vector<char32_t> chars;
  for (size_t i = 0; i < typed.size();) {
    at.push_back(i);
    chars.push_back(utf8::next(typed, i));
  }
  at.push_back(typed.size());
  const size_t n = chars.size();

  std::vector<SlipEdit> out;
  out.reserve((n + 1) * kTypedLetters.size() * 2 + 2 * n);
  auto head = [&](size_t k) { return typed.substr(0, at[k]); };
  auto tail = [&](size_t k) { return typed.substr(at[k]); };

  // A letter left out: put one back.
  for (size_t k = 0; k <= n; ++k) {
    for (char32_t x : kTypedLetters) {
      std::string w(head(k));
      utf8::append(w, x);
      const size_t to = w.size();
      w.append(tail(k));
      out.push_back({std::move(w), Slip::LeftOut, at[k], to});
    }
  }
  // A stray letter: take it out.
  for (size_t k = 0; k < n; ++k) {
    const char32_t c = chars[k];
    const bool doubled = (k > 0 && chars[k - 1] == c) || (k + 1 < n && chars[k + 1] == c);
    const bool near = (k > 0 && keys_touch(chars[k - 1], c)) || (k + 1 < n && keys_touch(chars[k + 1], c));
    std::string w(head(k));
    w.append(tail(k + 1));
    out.push_back({std::move(w), doubled ? Slip::Doubled : near ? Slip::NeighbourAdded : Slip::Added, at[k], at[k]});
  }
  // A wrong letter: put the intended one.
  for (size_t k = 0; k < n; ++k) {
    for (char32_t x : kTypedLetters) {
      if (x == chars[k]) continue;
      std::string w(head(k));
      utf8::append(w, x);
      const size_t to = w.size();
      w.append(tail(k + 1));
      out.push_back({std::move(w), substitution_slip(x, chars[k]), at[k], to});
    }
  }
  // Two letters swapped.
  for (size_t k = 0; k + 1 < n; ++k) {
    if (chars[k] == chars[k + 1]) continue;
    std::string w(head(k));
    utf8::append(w, chars[k + 1]);
    utf8::append(w, chars[k]);
    w.append(tail(k + 2));
    out.push_back({std::move(w), Slip::Swapped, at[k], at[k + 2]});
  }
  return out;
}

}  // namespace selvo
