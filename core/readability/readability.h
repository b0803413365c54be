// Readability of a Turkish text: the statistics and the seven formulas.
#pragma once

#include <string>
#include <string_view>

#include "readability/kalyoncu.h"
#include "readability/legacy.h"
#include "readability/metrics.h"
#include "util/error.h"

namespace selvo {

struct ReadabilityReport {
  TextStatistics statistics;
  KalyoncuResults kalyoncu;
  LegacyResults legacy;

  // Compact JSON: "statistics", "kalyoncu", "legacy", each with its members
  // in declaration order. Fails (Json) only on text that is not UTF-8,
  // which the fixed labels never are.
  Result<std::string> to_json() const;
};

// Builds a KalyoncuAnalyzer, computes the statistics and both result sets.
// Never fails: a text without words gives zero counts and the formulas'
// values at zero.
ReadabilityReport analyze_readability(std::string_view text);

}  // namespace selvo
