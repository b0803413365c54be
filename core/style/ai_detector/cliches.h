// Hand-written formulas of bureaucratic and machine-written Turkish ("kritik
// bir rol oynamaktadır", "sadece ... değil, aynı zamanda ..."): three
// literal phrases and nine patterns, counted for the content feature
// cliche_per_100w. The patterns are costly, so ClicheGate watches the words
// of a text as they are read and opens only when one of them may match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace selvo {
class Regex;
}

namespace selvo::ai_detector {

// The literal phrases (lowercase, matched as whole words) and the nine
// patterns. The style auditor reports the same formulas one by one.
inline constexpr std::array<std::string_view, 3> CLICHE_PHRASES = {"göz ardı edilmemelidir", "unutulmamalıdır ki",
                                                                   "özetlemek gerekirse"};

inline constexpr std::array<std::string_view, 9> CLICHE_PATTERNS = {
    R"((?i)\b(?:kritik|önemli|büyük|belirleyici|temel)\s+bir\s+rol\s+(?:oynamaktadır|oynar|üstlenmektedir|oynamaktadırlar)\b)",
    R"((?i)\b(?:hayati|büyük|kritik|özel)\s+bir\s+önem\s+(?:taşımaktadır|arz\s+etmektedir|taşır)\b)",
    R"((?i)\b(?:büyük|önemli|kritik)\s+bir\s+öneme\s+sahiptir\b)",
    R"((?i)\bvazgeçilmez\s+bir\s+(?:unsur|parça|hale\s+gelmiştir|parçasıdır|öğe)\b)",
    R"((?i)\b(?:sadece|yalnızca|salt)\s+[^.;!?\n]+?\s+değil,\s*(?:aynı\s+zamanda|bununla\s+birlikte)\b)",
    R"((?i)\b(?:sadece|yalnızca)?\s*[^.;!?\n]+?\s+ile\s+sınırlı\s+kalmayıp\b)",
    R"((?i)\b[^.;!?\n]+?\s+olmakla\s+birlikte,\s*[^.;!?\n]+?\s+niteliğini\s+(?:de\s+)?taşımaktadır\b)",
    R"((?i)\b[^.;!?\n]+?'?[ıinunün]?\s+ötesinde,\s*[^.;!?\n]+?\s+boyutu\b)",
    R"((?i)\b(?:önemli|kritik|büyük|belirleyici|temel|merkezi|stratejik|kapsamlı|başarılı|etkili|güçlü)\s+bir\s+(?:adım|rol|aşama|süreç|unsur|faktör|örnek|çalışma|katkı|dönüm\s+noktası)\b)",
};

// Pattern i of CLICHE_PATTERNS, compiled once per process.
const Regex& cliche_regex(size_t i);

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
