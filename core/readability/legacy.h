// The three older Turkish readability formulas, on sentence and word length:
// Ateşman (1997), Çetinkaya-Uzun (2010) and Bezirci-Yılmaz (2010).
#pragma once

#include <string_view>

#include "readability/metrics.h"

namespace selvo {

class JsonWriter;

struct LegacyResults {
  FormulaResult atesman, cetinkaya_uzun, bezirci_yilmaz;

  void write_json(JsonWriter& w) const;
};

// The levels of the three formulas for an unrounded score.
std::string_view atesman_grade_level(double score);
std::string_view cetinkaya_uzun_grade_level(double score);
std::string_view bezirci_yilmaz_grade_level(double score);

struct LegacyReadability {
  static LegacyResults evaluate(const TextStatistics& s);
};

}  // namespace selvo
