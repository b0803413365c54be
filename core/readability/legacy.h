// The three older Turkish readability formulas, on sentence and word length:
// Ateşman (1997), Çetinkaya-Uzun (2010) and Bezirci-Yılmaz (2010).
#pragma once

#include "readability/metrics.h"

namespace selvo {

class JsonWriter;

struct LegacyResults {
  FormulaResult atesman, cetinkaya_uzun, bezirci_yilmaz;

  void write_json(JsonWriter& w) const;
};

struct LegacyReadability {
  static LegacyResults evaluate(const TextStatistics& s);
};

}  // namespace selvo
