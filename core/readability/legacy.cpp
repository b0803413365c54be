/*
 * Turns the shared text statistics into the three older formula scores and names each score's
 * school level. evaluate computes each raw score from syllables per word, words per sentence and
 * the polysyllabic percentage. It picks the level from that unrounded score and only then rounds
 * it. write_json emits the three results under fixed keys.
 */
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

// Bounds are checked from the top down, so exactly 70 is the second level. Anything under 30,
// including negative scores from long words and sentences, falls to the last level.
std::string_view atesman_grade_level(double x) {
  return x >= 90   ? "Çok Kolay (4. Sınıf ve Altı)"
         : x >= 70 ? "Kolay (5 ve 6. Sınıf)"
         : x >= 50 ? "Orta Güçlükte (7 ve 8. Sınıf)"
         : x >= 30 ? "Zor (9 ve 10. Sınıf)"
                   : "Çok Zor (Lisans ve Lisansüstü)";
}

std::string_view cetinkaya_uzun_grade_level(double x) {
  return x >= 51   ? "Bağımsız Okuma Düzeyi (8. Sınıf ve Altı)"
         : x >= 38 ? "Öğretim Düzeyi (9 ve 12. Sınıf)"
                   : "Endişe / Zorluk Düzeyi (Lisans ve Üstü)";
}

// Lower is easier here, unlike the two formulas above, and the bounds are inclusive, so exactly 8
// is still the first level.
std::string_view bezirci_yilmaz_grade_level(double x) {
  return x <= 8    ? "İlkokul Düzeyi"
         : x <= 12 ? "Ortaokul Düzeyi"
         : x <= 16 ? "Lise Düzeyi"
                   : "Üniversite ve Akademik Düzey";
}

LegacyResults LegacyReadability::evaluate(const TextStatistics& st) {
  const double s = st.syllables_per_word, w = st.words_per_sentence, p = st.polysyllabic_word_ratio;
  // The level is chosen before rounding, so 89.996 is labelled with the second level yet reported
  // as 90.00.
  auto result = [](double score, std::string_view level, const char* description) {
    return FormulaResult{round_score(score), std::string(level), description};
  };
  // Example: 2.5 syllables per word and 10 words per sentence give 198.825 − 100.4375 − 26.1 =
  // 72.2875, which is the second level.
  const double atesman = 198.825 - 40.175 * s - 2.61 * w;
  const double cu = 118.823 - 25.987 * s - 0.971 * w;
  // The product of words per sentence and a 0–100 percentage is never negative. For example, w =
  // 10 and p = 25 give √250 ≈ 15.81, the third level. A text with no words gives 0.
  const double by = std::sqrt(w * p);
  LegacyResults r;
  r.atesman = result(atesman, atesman_grade_level(atesman), "Ateşman Okunabilirlik Formülü (1997)");
  r.cetinkaya_uzun = result(cu, cetinkaya_uzun_grade_level(cu), "Çetinkaya-Uzun Okunabilirlik Formülü (2010)");
  r.bezirci_yilmaz = result(by, bezirci_yilmaz_grade_level(by), "Bezirci-Yılmaz Okunabilirlik Formülü (2010)");
  return r;
}

}  // namespace selvo
