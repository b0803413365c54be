// The style auditor: an editor's view of a Turkish text that may have been
// written or polished by a language model. Each phrase, punctuation habit,
// rhythm or predicate pattern that sounds machine-made becomes a finding
// with a Turkish message and suggestion; the findings add up to a score
// from 0 to 100 with a verdict label, and the report carries the full
// result of the machine-text detector as well.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morphology/analyzer.h"
#include "style/ai_detector/ai_detector.h"
#include "style/style_metrics.h"
#include "util/error.h"

namespace selvo::style {

struct DiagnosticFinding {
  std::string category;
  std::string severity;  // "Critical", "Warning" or "Info"
  std::string message;
  std::optional<std::string> suggestion;
  size_t start = 0;  // byte offsets; 0 and 0 when not tied to a passage
  size_t end = 0;
};

struct StyleAuditReport {
  ai_detector::AiDetection ai_detection;
  std::string verdict;
  std::vector<DiagnosticFinding> findings;
  StyleMetricsSummary metrics;
  float ai_score = 0;  // 0 to 100
};

// The verdict label of a score.
std::string_view style_verdict(float score) noexcept;

class TurkishStyleAuditor {
 public:
  TurkishStyleAuditor() = default;
  // Never fails.
  StyleAuditReport audit(std::string_view text) const;

 private:
  TurkishMorphology morphology_;
};

// The report as compact JSON ("ai_score", "verdict", "findings", "metrics",
// "ai_detection").
Result<std::string> audit_json(const StyleAuditReport& report);

}  // namespace selvo::style
