// The phrase and pattern lists of the style auditor: bureaucratic
// connectors, inflated importance formulas, calques of English rhetoric,
// misspelt clitics and, counting in the text's favour, markers of natural
// human Turkish. ClicheMatcher finds them all with their byte offsets in the
// caller's text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace selvo {
class Regex;
}

namespace selvo::style {

// Codes 0-10; any other code is the generic "Cliché".
enum class ClicheCategory : uint8_t {
  BureaucraticConnector = 0,
  ConclusionHedge = 1,
  RhetoricalCalque = 2,
  InflatedHedging = 3,
  PassiveInflation = 4,
  CliticAnomaly = 5,
  SemicolonConjunction = 6,
  IndefiniteArticleInflation = 7,
  TricolonParallelList = 8,
  HypophoraQuestion = 9,
  HumanAuthenticityMarker = 10,
};

// The finding category name, severity and score weight of a category.
std::string_view category_name(ClicheCategory c) noexcept;
std::string_view category_severity(ClicheCategory c) noexcept;
int category_weight(ClicheCategory c) noexcept;

struct LiteralCliche {
  std::string_view id;
  std::string_view phrase;  // lowercase
  std::string_view description;
  std::string_view suggestion;
  ClicheCategory category;
};

struct DynamicPattern {
  std::string_view id;
  std::string_view pattern;
  ClicheCategory category;
  std::string_view description;
  std::string_view suggestion;
};

extern const std::array<LiteralCliche, 25> LITERAL_CLICHES;
extern const std::array<DynamicPattern, 14> DYNAMIC_PATTERNS;

// The compiled expression of DYNAMIC_PATTERNS[i], built once per process
// (the formulas the detector also counts share its compiled expressions).
const Regex& dynamic_regex(size_t i);

struct MatchedPattern {
  std::string text;  // the caller's text between start and end
  std::string_view id;
  std::string_view description;
  std::string_view suggestion;
  size_t start = 0;  // byte offsets into the caller's text
  size_t end = 0;
  ClicheCategory category = ClicheCategory::BureaucraticConnector;
};

class ClicheMatcher {
 public:
  // Every literal phrase (whole words, found in the Turkish lowercase and
  // mapped back to the same characters of `text`) and every match of the
  // patterns, ordered by start; literal phrases first among equal starts.
  static std::vector<MatchedPattern> find_all(std::string_view text);
};

}  // namespace selvo::style
