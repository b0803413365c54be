// Hand-written formulas of bureaucratic and machine-written Turkish ("kritik
// bir rol oynamaktadır", "sadece ... değil, aynı zamanda ..."): three
// literal phrases and nine patterns, counted for the content feature
// cliche_per_100w. The patterns are costly, so ClicheGate watches the words
// of a text as they are read and opens only when one of them may match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace selvo::ai_detector {

// The number of literal phrases (whole words, in the lowercased text) and
// of matches of the nine patterns in `text`; a match that overlaps one of an
// earlier pattern is the same formula and counts once.
size_t count_cliches(std::string_view text);

// A word-level pre-check: a necessary condition for every phrase and
// pattern of count_cliches(). Words are pushed lowercased, in text order.
class ClicheGate {
 public:
  void push(std::string_view word);
  bool is_open() const noexcept;

 private:
  std::string prev_;
  std::string prev2_;
  bool open_ = false;
  uint8_t flags_ = 0;
};

}  // namespace selvo::ai_detector
