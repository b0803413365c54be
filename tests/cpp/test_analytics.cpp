// Readability formulas, RAKE keywords, the TextRank summarizer and the
// rule-based named entities.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/keywords.h"
#include "analysis/summarizer.h"
#include "lexicon/person_names.h"
#include "ner/ner.h"
#include "readability/readability.h"
#include "util/utf8.h"

namespace selvo {
namespace {

// --- readability ------------------------------------------------------------

TextStatistics stats(double u, double t, double w, double c, double k, double s = 0, double p = 0) {
  TextStatistics st;
  st.unfamiliar_word_ratio = u;
  st.type_token_ratio = t;
  st.words_per_sentence = w;
  st.complex_sentence_ratio = c;
  st.clause_ratio = k;
  st.syllables_per_word = s;
  st.polysyllabic_word_ratio = p;
  return st;
}

TEST(Readability, EmptyTextGivesTheFormulasAtZero) {
  for (const char* text : {"", "   ", "123 456"}) {
    const ReadabilityReport r = analyze_readability(text);
    EXPECT_EQ(r.statistics.total_sentences, 1u) << text;
    EXPECT_EQ(r.statistics.total_words, 0u);
    EXPECT_DOUBLE_EQ(r.kalyoncu.formula1.score, -29.83);
    EXPECT_DOUBLE_EQ(r.kalyoncu.formula2.score, 25.46);
    EXPECT_DOUBLE_EQ(r.kalyoncu.formula3.score, 25.15);
    EXPECT_DOUBLE_EQ(r.kalyoncu.formula4.score, 43.37);
    EXPECT_DOUBLE_EQ(r.legacy.atesman.score, 198.83);
    EXPECT_DOUBLE_EQ(r.legacy.cetinkaya_uzun.score, 118.82);
    EXPECT_DOUBLE_EQ(r.legacy.bezirci_yilmaz.score, 0.0);
  }
}

TEST(Readability, GradeLevels) {
  struct Case {
    int formula;
    double score;
    const char* level;
  } cases[] = {
      {1, 29.999, "3. Sınıf Öncesi"}, {1, 30.0, "3 ve 4. Sınıf"}, {1, 40.0, "3 ve 4. Sınıf"},
      {1, 40.001, "5 ve 6. Sınıf"},   {1, 76.0, "11 ve 12. Sınıf"}, {1, 85.0, "Lisans"},
      {1, 85.001, "Lisansüstü"},      {2, 34.9, "3. Sınıf Öncesi"}, {2, 64.0, "9 ve 10. Sınıf"},
      {3, 64.5, "9 ve 10. Sınıf"},    {4, 57.0, "7 ve 8. Sınıf"},   {4, 59.5, "9 ve 10. Sınıf"},
      {4, -5.0, "3. Sınıf Öncesi"},
  };
  for (const Case& c : cases) EXPECT_EQ(kalyoncu_grade_level(c.formula, c.score), c.level) << c.formula << " " << c.score;
  EXPECT_EQ(atesman_grade_level(90.0), "Çok Kolay (4. Sınıf ve Altı)");
  EXPECT_EQ(atesman_grade_level(89.999), "Kolay (5 ve 6. Sınıf)");
  EXPECT_EQ(atesman_grade_level(29.99), "Çok Zor (Lisans ve Lisansüstü)");
  EXPECT_EQ(cetinkaya_uzun_grade_level(51.0), "Bağımsız Okuma Düzeyi (8. Sınıf ve Altı)");
  EXPECT_EQ(cetinkaya_uzun_grade_level(37.99), "Endişe / Zorluk Düzeyi (Lisans ve Üstü)");
  EXPECT_EQ(bezirci_yilmaz_grade_level(8.0), "İlkokul Düzeyi");
  EXPECT_EQ(bezirci_yilmaz_grade_level(16.01), "Üniversite ve Akademik Düzey");
}

TEST(Readability, GradeLevelIsChosenBeforeRounding) {
  // u chosen so that formula 4 is 49.996: rounded 50.0, but its level is
  // that of the unrounded score, which is under 50 all the same; and one
  // just over 50 that rounds to 50.0 is already "5 ve 6. Sınıf".
  const FormulaResult above = KalyoncuAnalyzer::evaluate(stats((50.004 - 43.368) / 1.008, 0, 0, 0, 0)).formula4;
  EXPECT_DOUBLE_EQ(above.score, 50.0);
  EXPECT_EQ(above.grade_level, "5 ve 6. Sınıf");
  const FormulaResult below = KalyoncuAnalyzer::evaluate(stats((49.996 - 43.368) / 1.008, 0, 0, 0, 0)).formula4;
  EXPECT_DOUBLE_EQ(below.score, 50.0);
  EXPECT_EQ(below.grade_level, "3 ve 4. Sınıf");
}

TEST(Readability, ScoresRoundHalfAwayFromZero) {
  EXPECT_DOUBLE_EQ(round_score(1.005 + 1e-12), 1.01);
  EXPECT_DOUBLE_EQ(round_score(-29.829), -29.83);
  EXPECT_DOUBLE_EQ(round_score(0.125), 0.13);
  EXPECT_DOUBLE_EQ(round_score(-0.125), -0.13);
}

TEST(Readability, VowelsAndFamiliarWords) {
  EXPECT_EQ(count_vowels("İSTANBUL"), 3u);
  EXPECT_EQ(count_vowels("kâğıt"), 2u);
  EXPECT_EQ(count_vowels("Îmân"), 2u);
  EXPECT_EQ(count_vowels("krk"), 0u);
  EXPECT_EQ(FAMILIAR_WORDS().size(), 4598u);
  EXPECT_TRUE(FAMILIAR_WORDS().contains("gelmek"));
  EXPECT_EQ(READABILITY_CONJUNCTIONS().size(), 17u);
  EXPECT_EQ(VERBAL_FORM_TAGS().size(), 13u);
}

TEST(Readability, Familiarity) {
  const KalyoncuAnalyzer a;
  // An inflected verb is familiar through its infinitive.
  TextStatistics s = a.calculate_statistics("Onlar geldiler.");
  EXPECT_EQ(s.total_words, 2u);
  EXPECT_EQ(s.unfamiliar_words, 0u);
  // A proper noun of the lexicon is never unfamiliar, nor a numeral.
  s = a.calculate_statistics("Ankara büyük. Yirmi kedi.");
  EXPECT_EQ(s.unfamiliar_words, 0u);
  // A word nobody knows is.
  s = a.calculate_statistics("kedi zırzopluklandı");
  EXPECT_EQ(s.unfamiliar_words, 1u);
}

TEST(Readability, ComplexSentences) {
  const KalyoncuAnalyzer a;
  // Eleven counted words, no conjunction, no verbal form: complex; ten: not.
  const char* eleven = "Ali kırmızı elma aldı Ayşe mavi kalem aldı Can yeşil defter.";
  const char* ten = "Ali kırmızı elma aldı Ayşe mavi kalem aldı Can defter.";
  EXPECT_EQ(a.calculate_statistics(eleven).complex_sentences, 1u);
  EXPECT_EQ(a.calculate_statistics(ten).complex_sentences, 0u);
  // A conjunction makes a short sentence complex.
  EXPECT_EQ(a.calculate_statistics("Ali ve Ayşe geldi.").complex_sentences, 1u);
}

TEST(Readability, TypeTokenRatioCountsRootsUsedOnce) {
  const KalyoncuAnalyzer a;
  TextStatistics s = a.calculate_statistics("kedi kediler kedi");
  EXPECT_EQ(s.single_occurrence_words, 0u);
  EXPECT_DOUBLE_EQ(s.type_token_ratio, 0.0);
  s = a.calculate_statistics("kedi köpek");
  EXPECT_EQ(s.single_occurrence_words, 2u);
  EXPECT_DOUBLE_EQ(s.type_token_ratio, 100.0);
}

TEST(Readability, JsonKeysInOrder) {
  const std::string json = analyze_readability("Kısa bir metin.").to_json().value();
  const char* keys[] = {"\"statistics\":{\"total_sentences\":", "\"total_words\"", "\"polysyllabic_word_ratio\"",
                        "\"kalyoncu\":{\"formula1\":{\"score\":", "\"grade_level\"", "\"description\"",
                        "\"formula4\"", "\"legacy\":{\"atesman\"", "\"cetinkaya_uzun\"", "\"bezirci_yilmaz\""};
  size_t at = 0;
  for (const char* k : keys) {
    const size_t found = json.find(k, at);
    ASSERT_NE(found, std::string::npos) << k << " in " << json;
    at = found;
  }
}

// --- keywords -----------------------------------------------------------------

TEST(Keywords, RakeScores) {
  const TurkishKeywordExtractor k;
  EXPECT_TRUE(k.extract_keywords("", 10).empty());
  EXPECT_TRUE(k.extract_keywords("ve ama , . bu", 10).empty());
  EXPECT_TRUE(k.extract_keywords("kitap", 0).empty());
  // One word: its stem, score 1.
  auto one = k.extract_keywords("Kitaplar", 10);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], (KeywordScore{"kitap", 1.0f}));
  // A two-word phrase whose stems occur nowhere else scores 2 + 2.
  auto two = k.extract_keywords("veri analizi", 10);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_FLOAT_EQ(two[0].score, 4.0f);
  // Punctuation splits it.
  EXPECT_EQ(k.extract_keywords("veri, analiz", 10).size(), 2u);
  // A stem that also stands alone: degree 3 / frequency 2.
  auto mixed = k.extract_keywords("veri analizi ve veri", 10);
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_FLOAT_EQ(mixed[0].score, 1.5f + 2.0f);
  EXPECT_FLOAT_EQ(mixed[1].score, 1.5f);
  // A phrase seen twice is listed once; top_k cuts the list.
  auto repeated = k.extract_keywords("elma; elma; armut", 10);
  EXPECT_EQ(repeated.size(), 2u);
  EXPECT_EQ(k.extract_keywords("elma; armut; kiraz", 2).size(), 2u);
}

TEST(Keywords, Json) {
  EXPECT_EQ(keywords_to_json({}).value(), "[]");
  EXPECT_EQ(keywords_to_json({{"veri analiz", 4.0f}, {"x", 0.1f}}).value(),
            "[{\"keyword\":\"veri analiz\",\"score\":4.0},{\"keyword\":\"x\",\"score\":0.1}]");
  EXPECT_EQ(trim_non_letters("(veri,"), "veri");
  EXPECT_EQ(trim_non_letters("123"), "");
}

// --- summaries ------------------------------------------------------------------

TEST(Summarizer, ShortTextsComeBackWhole) {
  const TurkishSummarizer s;
  EXPECT_TRUE(s.summarize("", 3).empty());
  EXPECT_TRUE(s.summarize("Bir cümle.", 0).empty());
  EXPECT_EQ(s.summarize("  Aynı cümle.  Aynı cümle. ", 3),
            (std::vector<std::string>{"Aynı cümle.", "Aynı cümle."}));
}

TEST(Summarizer, CentralSentencesInTextOrder) {
  const TurkishSummarizer s;
  const std::string text =
      "Kediler süt içer. Bugün hava çok güzel. Kediler balık sever ve süt içer. "
      "Kedi sütü sever. Ve ama.";
  const std::vector<float> scores = s.sentence_scores(text);
  ASSERT_EQ(scores.size(), 5u);
  // A sentence without stems has no links: 1 - 0.85 in single precision.
  EXPECT_FLOAT_EQ(scores[4], 1.0f - 0.85f);
  EXPECT_FLOAT_EQ(scores[1], 1.0f - 0.85f);
  // The three linked sentences, in text order.
  EXPECT_EQ(s.summarize(text, 3), (std::vector<std::string>{"Kediler süt içer.", "Kediler balık sever ve süt içer.",
                                                            "Kedi sütü sever."}));
  // Asked for four, one unlinked sentence joins them: the first of equal
  // scores.
  EXPECT_EQ(s.summarize(text, 4).at(1), "Bugün hava çok güzel.");
}

// --- named entities ----------------------------------------------------------------

struct Expect {
  const char* text;
  const char* label;
};

std::vector<std::pair<std::string, std::string>> entities(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const NamedEntity& e : TurkishNER().extract_entities(text)) {
    EXPECT_EQ(e.text, text.substr(e.start, e.end - e.start)) << text;
    out.emplace_back(e.text, e.label);
  }
  return out;
}

TEST(Ner, AmountsPercentagesDates) {
  using V = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(entities("100 TL ödedi"), (V{{"100 TL", "MONEY"}}));
  EXPECT_EQ(entities("5 milyon dolar"), (V{{"5 milyon dolar", "MONEY"}}));
  EXPECT_EQ(entities("$100 verdi"), (V{{"$100", "MONEY"}}));
  EXPECT_EQ(entities("%50 indirim"), (V{{"%50", "PERCENT"}}));
  EXPECT_EQ(entities("% 50 indirim"), (V{{"% 50", "PERCENT"}}));
  EXPECT_EQ(entities("yüzde 50 indirim"), (V{{"yüzde 50", "PERCENT"}}));
  EXPECT_EQ(entities("15 Mayıs 2024 tarihinde"), (V{{"15 Mayıs 2024", "DATE"}}));
  EXPECT_EQ(entities("Cuma günü geldi"), (V{{"Cuma günü", "DATE"}}));
  EXPECT_EQ(entities("cuma geldi"), (V{{"cuma", "DATE"}}));
  EXPECT_EQ(entities("pazar payı"), V{});
}

TEST(Ner, Names) {
  using V = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(entities("Milli Eğitim Bakanlığı açıkladı"), (V{{"Milli Eğitim Bakanlığı", "ORG"}}));
  EXPECT_EQ(entities("Ankara ve İstanbul Üniversitesi"), (V{{"Ankara ve İstanbul Üniversitesi", "ORG"}}));
  EXPECT_EQ(entities("Ankara ili"), (V{{"Ankara ili", "LOC"}}));
  EXPECT_EQ(entities("Sayın Ahmet Yılmaz geldi"), (V{{"Ahmet Yılmaz", "PER"}}));
  EXPECT_EQ(entities("Ayşe Hanım geldi"), (V{{"Ayşe Hanım", "PER"}}));
  EXPECT_EQ(entities("Dr. Mehmet Aksoy konuştu"), (V{{"Mehmet Aksoy", "PER"}}));
  // A place is a place, also with an ending: the name stops at the
  // apostrophe.
  EXPECT_EQ(entities("Ankara büyük"), (V{{"Ankara", "LOC"}}));
  EXPECT_EQ(entities("Dün Ankara'da yağmur yağdı"), (V{{"Ankara", "LOC"}}));
  EXPECT_EQ(entities("Milli Eğitim Bakanlığı'nın kararı"), (V{{"Milli Eğitim Bakanlığı", "ORG"}}));
  // A capitalised everyday word at the start of a sentence is nothing.
  EXPECT_EQ(entities("Bugün hava güzel."), V{});
  // Initials belong to the name, and their period ends no sentence.
  EXPECT_EQ(entities("dedi K. Hakan"), (V{{"K. Hakan", "PER"}}));
  EXPECT_EQ(entities("Ahmet A. Yılmaz geldi"), (V{{"Ahmet A. Yılmaz", "PER"}}));
  // "ve" joins two names before an institution word, but an organisation
  // or a person of its own stays apart.
  EXPECT_EQ(entities("IMF ve Dünya Bankası"), (V{{"IMF", "ORG"}, {"Dünya Bankası", "ORG"}}));
  EXPECT_EQ(entities("Cem Mansur ve Akbank Oda Orkestrası"),
            (V{{"Cem Mansur", "PER"}, {"Akbank Oda Orkestrası", "ORG"}}));
}

TEST(Ner, ByteOffsets) {
  const std::string text = "Çağrı İstanbul'da Ömer Kaya ile buluştu.";
  for (const NamedEntity& e : TurkishNER().extract_entities(text)) {
    EXPECT_EQ(text.substr(e.start, e.end - e.start), e.text);
  }
  const auto found = TurkishNER().extract_entities(text);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.back().text, "Ömer Kaya");
  EXPECT_EQ(found.back().start, text.find("Ömer"));
}

TEST(Ner, SharesTheNameListsOfThePersonalDataDetector) {
  // One set of person names: the recognizer reads the lists of
  // lexicon/person_names.h, so a surname there is a person here.
  ASSERT_TRUE(SURNAMES().contains("yılmaz"));
  EXPECT_EQ(entities("Yarın Yılmaz'ı gördüm"),
            (std::vector<std::pair<std::string, std::string>>{{"Yılmaz", "PER"}}));
  EXPECT_EQ(entities_to_json({{"Ali", "PER", 0, 3}}).value(),
            "[{\"text\":\"Ali\",\"label\":\"PER\",\"start\":0,\"end\":3}]");
}

}  // namespace
}  // namespace selvo
