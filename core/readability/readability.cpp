/*
 * Runs the whole readability pipeline once per call and serialises its report. Both formula sets
 * read one statistics record, so that record is computed first.
 */
#include "readability/readability.h"

#include "util/json_writer.h"

namespace selvo {

Result<std::string> ReadabilityReport::to_json() const {
  JsonWriter w;
  w.begin_object();
  w.key("statistics");
  statistics.write_json(w);
  w.key("kalyoncu");
  kalyoncu.write_json(w);
  w.key("legacy");
  legacy.write_json(w);
  w.end_object();
  return std::move(w).finish();
}

ReadabilityReport analyze_readability(std::string_view text) {
  const KalyoncuAnalyzer analyzer;
  ReadabilityReport r;
  r.statistics = analyzer.calculate_statistics(text);
  r.kalyoncu = KalyoncuAnalyzer::evaluate(r.statistics);
  r.legacy = LegacyReadability::evaluate(r.statistics);
  return r;
}

}  // namespace selvo
