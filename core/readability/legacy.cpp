#include "readability/legacy.h"

#include <cmath>

#include "util/json_writer.h"

namespace selvo {

void LegacyResults::write_json(JsonWriter& w) const {
  w.begin_object();
  w.key("atesman");
  atesman.write_json(w);
  w.key("cetinkaya_uzun");
  cetinkaya_uzun.write_json(w);
  w.key("bezirci_yilmaz");
  bezirci_yilmaz.write_json(w);
  w.end_object();
}

LegacyResults LegacyReadability::evaluate(const TextStatistics& st) {
  const double s = st.syllables_per_word, w = st.words_per_sentence, p = st.polysyllabic_word_ratio;
  LegacyResults r;

  const double atesman = 198.825 - 40.175 * s - 2.61 * w;
  const char* atesman_level = atesman >= 90   ? "Çok Kolay (4. Sınıf ve Altı)"
                              : atesman >= 70 ? "Kolay (5 ve 6. Sınıf)"
                              : atesman >= 50 ? "Orta Güçlükte (7 ve 8. Sınıf)"
                              : atesman >= 30 ? "Zor (9 ve 10. Sınıf)"
                                              : "Çok Zor (Lisans ve Lisansüstü)";
  r.atesman = {round_score(atesman), atesman_level, "Ateşman Okunabilirlik Formülü (1997)"};

  const double cu = 118.823 - 25.987 * s - 0.971 * w;
  const char* cu_level = cu >= 51   ? "Bağımsız Okuma Düzeyi (8. Sınıf ve Altı)"
                         : cu >= 38 ? "Öğretim Düzeyi (9 ve 12. Sınıf)"
                                    : "Endişe / Zorluk Düzeyi (Lisans ve Üstü)";
  r.cetinkaya_uzun = {round_score(cu), cu_level, "Çetinkaya-Uzun Okunabilirlik Formülü (2010)"};

  const double by = std::sqrt(w * p);
  const char* by_level = by <= 8    ? "İlkokul Düzeyi"
                         : by <= 12 ? "Ortaokul Düzeyi"
                         : by <= 16 ? "Lise Düzeyi"
                                    : "Üniversite ve Akademik Düzey";
  r.bezirci_yilmaz = {round_score(by), by_level, "Bezirci-Yılmaz Okunabilirlik Formülü (2010)"};
  return r;
}

}  // namespace selvo
