#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pii/engine.h"
#include "pii/names.h"

namespace selvo {
namespace {

struct Found {
  std::string text;
  size_t start;
  size_t end;
  std::optional<std::string> suffix;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << "('" << f.text << "', " << f.start << "-" << f.end << ", " << f.suffix.value_or("-") << ")";
}

std::vector<Found> names(std::string_view text) {
  TurkishPiiEngine engine;
  std::vector<PiiEntity> out;
  detect_names_and_persons(engine, text, out);
  std::vector<Found> found;
  for (const PiiEntity& e : out) {
    EXPECT_EQ(e.label, "AD");
    EXPECT_EQ(e.confidence, 0.95f);
    found.push_back({e.text, e.start, e.end, e.suffix});
  }
  return found;
}

TEST(PiiNames, Rules) {
  struct Case {
    const char* text;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      {"Ahmet Yılmaz geldi", {{"Ahmet Yılmaz", 0, 13, std::nullopt}}},
      {"Ahmet'in", {{"Ahmet", 0, 5, "in"}}},
      {"Dr. Ahmet Kaya", {{"Ahmet Kaya", 4, 14, std::nullopt}}},
      {"sayın müdür", {}},
      {"Deniz Hanım geldi", {{"Deniz", 0, 5, std::nullopt}}},
      {"Deniz kenarında oturduk", {}},
      {"Bugün Ankara güzeldi", {}},
      // An everyday word at the start of a sentence before a word of the
      // surname list in capitals.
      {"Cihazın MAC adresi değişti", {}},
      {"Tuncer Yılmaz aradı", {{"Tuncer Yılmaz", 0, 14, std::nullopt}}},
      {"Ayse Ozturk aradı", {{"Ayse Ozturk", 0, 11, std::nullopt}}},
      // The text of a name is the input between its offsets, whatever
      // white space separates its words.
      {"Mehmet\n  Demir", {{"Mehmet\n  Demir", 0, 14, std::nullopt}}},
      {"Mehmet\u00a0Demir", {{"Mehmet\u00a0Demir", 0, 13, std::nullopt}}},
      // A name never takes in the ending of the word before it.
      {"Ali'nin Mehmet Öztürk geldi", {{"Ali", 0, 3, "nin"}, {"Mehmet Öztürk", 8, 23, std::nullopt}}},
      // The ending of the last word is the name's ending.
      {"Ayşe Demir'e", {{"Ayşe Demir", 0, 11, "e"}}},
      // A given name extends over the capitalised word after it (a surname
      // no list knows), not over a place.
      {"Serkan Ateşkan aradı", {{"Serkan Ateşkan", 0, 15, std::nullopt}}},
      {"Mehmet Ankara'ya gitti", {{"Mehmet", 0, 6, std::nullopt}}},
      {"Ali Rıza Ekinci geldi", {{"Ali Rıza Ekinci", 0, 16, std::nullopt}}},
      // Cues: a name after them in any case; a title after the name.
      {"ad soyad ozan tas", {{"ozan tas", 9, 17, std::nullopt}}},
      {"Alıcı: Zelal Korkut, adres", {{"Zelal Korkut", 9, 21, std::nullopt}}},
      {"eşim Onur da geliyor", {{"Onur", 6, 10, std::nullopt}}},
      {"Umut Bey'e ilet", {{"Umut", 0, 4, std::nullopt}}},
      {"Müşteri: Metin Yavuzer, VKN", {{"Metin Yavuzer", 11, 24, std::nullopt}}},
      {"Rezervasyon Zelal Korkut adına", {{"Zelal Korkut", 12, 24, std::nullopt}}},
      // Everyday words that are also names stay words at a sentence start.
      {"Umut verici bir gelişme. Çağrı merkezi açık.", {}},
      // A given name alone, and a polysemous one followed by a surname.
      {"dün Zeynep aradı", {{"Zeynep", 5, 11, std::nullopt}}},
      {"Umut Kaya burada", {{"Umut Kaya", 0, 9, std::nullopt}}},
      // A given name that is also a word, before a surname no list holds.
      {"imzalayan: Levent Baykara, müdür", {{"Levent Baykara", 11, 25, std::nullopt}}},
      {"sonra Umut Caddesi'ne döndük", {}},
      {"biraz Umut Sarayı gibi", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(c.text), c.expected) << c.text;
}

TEST(PiiNames, GazetteersHoldTheAsciiForms) {
  EXPECT_TRUE(GIVEN_NAMES().contains("ayşe"));
  EXPECT_TRUE(GIVEN_NAMES().contains("ayse"));
  EXPECT_TRUE(SURNAMES().contains("ozturk"));
  EXPECT_TRUE(TITLE_TRIGGERS().contains("sayin"));
  EXPECT_TRUE(POLYSEMOUS_NAMES().contains("baris"));
}

TEST(PiiNames, MaskedWithTheirEnding) {
  TurkishPiiEngine engine;
  auto found = engine.detect("Ahmet'e söyle, Ayşe Demir de gelsin.");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].text, "Ahmet");
  EXPECT_EQ(found[1].text, "Ayşe Demir");
  engine.disable_type(PiiType::Ad);
  engine.disable_type(PiiType::Kisi);
  EXPECT_TRUE(engine.detect("Ahmet'e söyle").empty());
}

}  // namespace
}  // namespace selvo
