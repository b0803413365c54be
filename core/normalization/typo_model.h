// Typing errors: the words one slip of the fingers away from a typed word,
// and how likely each kind of slip is.
//
// A slip turns the intended word into the typed one by one edit: a key
// next to the intended one (Turkish Q keyboard), any other key, a Turkish
// letter typed without its mark (ş as s) or a plain one with a mark, a
// letter left out, a letter typed twice, a stray letter (next to its
// neighbour on the keyboard or not), or two neighbouring letters swapped.
// The spell checker ranks corrections by the likelihood of the slip and
// the frequency of the word (normalization/spell_checker.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace selvo {

enum class Slip : uint8_t {
  NeighbourKey,     // kitap typed kitso
  OtherKey,         // any other letter for one
  MissingMark,      // ş typed s, ı typed i
  ExtraMark,        // s typed ş
  LeftOut,          // kitap typed ktap
  Doubled,          // kitap typed kittap
  NeighbourAdded,   // a stray key next to a neighbouring letter
  Added,            // any other stray letter
  Swapped,          // kitap typed iktap
};
inline constexpr size_t kSlipCount = 9;

// Whether keys a and b touch on the Turkish Q keyboard (lowercase letters).
bool keys_touch(char32_t a, char32_t b) noexcept;

// The letters a slip can put in or take out: the 29 of the Turkish
// alphabet and q, w, x.
inline constexpr std::u32string_view kTypedLetters = U"abcçdefgğhıijklmnoöprsştuüvyzqwx";

struct SlipEdit {
  std::string word;  // the intended word
  Slip slip;         // the slip that turns it into the typed word
  size_t from, to;   // the characters of `word` the slip touched: [from, to)
};

// Every word one slip away from `typed` (lowercase), once per edit (a word
// reachable in two ways comes twice), in a fixed order.
std::vector<SlipEdit> one_slip_away(std::string_view typed);

}  // namespace selvo
