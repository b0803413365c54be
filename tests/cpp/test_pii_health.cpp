#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pii/engine.h"
#include "pii/health.h"

namespace selvo {
namespace {

std::vector<std::string> health(std::string_view text) {
  std::vector<PiiEntity> out;
  detect_health_mentions(text, out);
  std::vector<std::string> found;
  for (const PiiEntity& e : out) {
    EXPECT_EQ(e.label, "SAGLIK");
    EXPECT_EQ(text.substr(e.start, e.end - e.start), e.text);
    found.push_back(e.text);
  }
  return found;
}

TEST(PiiHealth, ListedTermsInTextAboutSomeonesHealth) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // Diagnoses and medicines with the words that belong to them.
      {"Babam tip 2 diyabet hastası, metformin kullanıyor.", {"tip 2 diyabet", "metformin"}},
      {"Annem kronik böbrek yetmezliği nedeniyle diyalize giriyor.", {"kronik böbrek yetmezliği", "diyalize"}},
      {"Geçen hafta bel fıtığı ameliyatı oldum.", {"bel fıtığı"}},
      // The everyday names of common conditions.
      {"Babam şeker hastası, annem de tansiyon hastası.", {"şeker hastası", "tansiyon hastası"}},
      {"Kahveye iki şeker atıyorum.", {}},
      // A comma ends the phrase: the stage goes with neither neighbour.
      {"Babamda kalp yetmezliği evre 2, Lasix kullanıyor.", {"kalp yetmezliği", "Lasix"}},
      {"Doktor migrenim için sumatriptan yazdı.", {"migrenim", "sumatriptan"}},
      // Medicines no list knows, by the dose, form or use around them.
      {"Taburculukta Xaltrovin 75 mg başlandı.", {"Xaltrovin"}},
      {"Oğlum Brenzalin inhaler kullanıyor.", {"Brenzalin"}},
      {"Hastaya Pelozart ilacı verildi.", {"Pelozart"}},
      // General questions about medicines or diseases are not about anyone.
      {"Parasetamol ile ibuprofen aynı gün alınabilir mi?", {}},
      {"Migren neden olur, genel bilgi verir misin?", {}},
      // A vaccine named after a disease is not a diagnosis.
      {"Grip aşısı için aile hekimine mi gitmeliyim?", {}},
      // A capitalised everyday word before a dose is not a medicine.
      {"Günde 2 mg yeterli mi?", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(health(c.text), c.expected) << c.text;
}

TEST(PiiHealth, TheFixedTermsStartAndEndAtWords) {
  TurkishPiiEngine engine;
  std::vector<PiiEntity> out;
  engine.detect_sensitive_categories("Arşivde hiv yok; archive dosyası. Diyabetim var, hepatit bulaşmadı.", out);
  std::vector<std::string> found;
  for (const PiiEntity& e : out) found.push_back(e.text);
  EXPECT_NE(std::find(found.begin(), found.end(), "hiv"), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), "Diyabetim"), found.end());
  EXPECT_EQ(std::find(found.begin(), found.end(), "hepatit b"), found.end());
  for (const std::string& f : found) EXPECT_EQ(f.find("archive"), std::string::npos) << f;
}

}  // namespace
}  // namespace selvo
