/*
 * Tests the morphological analyzer through one shared TurkishMorphology instance: analyze()
 * returns a list of MorphParse readings, each with a formatted tag chain, lemma, root, parts of
 * speech and a score. The tests check that particular readings are present and how they are
 * scored, how the list is ordered, when analyze_or_guess() adds a fallback reading, how
 * apostrophes split a word, and the suffix-depth bound. They also cover the JSON and short-code
 * output and dictionary loading into a single instance. Instances built inside a test stay
 * separate from the shared one, so entries loaded there never reach later tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "morphology/analyzer.h"

namespace selvo {
namespace {

// A function-local static, built on its first call and reused by every test after that; C++ makes
// that first initialisation thread-safe. Tests that load dictionaries build their own instances so
// that this one keeps the default lexicon.
const TurkishMorphology& morph() {
  static const TurkishMorphology m;
  return m;
}

// Reduces the readings to their formatted strings, so that two result lists can be compared in
// order and printed in failure messages.
std::vector<std::string> formatted_of(const std::vector<MorphParse>& ps) {
  std::vector<std::string> out;
  for (const MorphParse& p : ps) out.push_back(p.formatted);
  return out;
}

// Returns the first reading with exactly this formatted string, or nullptr. The pointer points
// into ps, so it is valid only while that vector lives and is not changed.
const MorphParse* find(const std::vector<MorphParse>& ps, std::string_view formatted) {
  for (const MorphParse& p : ps) {
    if (p.formatted == formatted) return &p;
  }
  return nullptr;
}

// One expected reading: it may appear anywhere among the results, and its score must match
// exactly.
struct Expect {
  const char* word;
  const char* formatted;  // an analysis that must be among the results
  float score;
};

// gtest calls this to print a parameter, so a failing case is named by its word and reading
// instead of by raw struct bytes.
void PrintTo(const Expect& e, std::ostream* os) { *os << e.word << " -> " << e.formatted; }

class AnalyzerFinds : public testing::TestWithParam<Expect> {};

// The surface must come back exactly as given, including for upper-case input such as "Kitaplar"
// or "ŞEHİRDE", while the matched reading uses the lower-case root.
TEST_P(AnalyzerFinds, Analysis) {
  const Expect& e = GetParam();
  auto ps = morph().analyze(e.word);
  const MorphParse* p = find(ps, e.formatted);
  ASSERT_NE(p, nullptr) << e.word << " lacks " << e.formatted << "; got " << testing::PrintToString(formatted_of(ps));
  EXPECT_FLOAT_EQ(p->score, e.score);
  EXPECT_EQ(p->surface, e.word);
}

// An unsuffixed nominative reading scores 1.0 and the suffixed readings 0.95. The cases cover
// consonant changes at the stem boundary (kitap to kitab-, hak to hakk-), a dropped vowel (burun
// to burnu), "evlar" taken as a plural despite its back vowel, and "âlem" matched to the root
// alem.
INSTANTIATE_TEST_SUITE_P(
    Words, AnalyzerFinds,
    testing::Values(Expect{"kitaplar", "[kitap:Noun] kitap:Noun+A3pl", 0.95f},
                    Expect{"Kitaplar", "[kitap:Noun] kitap:Noun+A3pl", 0.95f},
                    Expect{"kitap", "[kitap:Noun] kitap:Noun+A3sg+Nom", 1.0f},
                    Expect{"kitabı", "[kitap:Noun] kitap:Noun+P3sg", 0.95f},
                    Expect{"kitabı", "[kitap:Noun] kitap:Noun+Acc", 0.95f},
                    Expect{"burnu", "[burun:Noun] burun:Noun+P3sg", 0.95f},
                    Expect{"hakkı", "[hak:Noun] hak:Noun+P3sg", 0.95f},
                    Expect{"başlıyor", "[başla:Verb] başla:Verb+Prog", 0.95f},
                    Expect{"yiyor", "[ye:Verb] ye:Verb+Prog", 0.95f},
                    Expect{"evlar", "[ev:Noun] ev:Noun+A3pl", 0.95f},
                    Expect{"gelmiyorlar", "[gel:Verb] gel:Verb+Neg+Prog+A3pl", 0.95f},
                    Expect{"gel", "[gel:Verb] gel:Verb+Imp+A2sg", 0.95f},
                    Expect{"okundu", "[oku:Verb] oku:Verb+Pass+Past", 0.95f},
                    Expect{"yapıldı", "[yap:Verb] yap:Verb+Pass+Past", 0.95f},
                    Expect{"bilindi", "[bil:Verb] bil:Verb+Pass+Past", 0.95f},
                    Expect{"ŞEHİRDE", "[şehir:Noun] şehir:Noun+Loc", 0.95f},
                    Expect{"âlem", "[alem:Noun] alem:Noun+A3sg+Nom", 1.0f}));

// Everyday forms that need the paths added after the core table.
INSTANTIATE_TEST_SUITE_P(
    AddedPaths, AnalyzerFinds,
    testing::Values(Expect{"yapabileceğim", "[yap:Verb] yap:Verb+Abil+Fut+A1sg", 0.95f},
                    Expect{"edebileceği", "[et:Verb] et:Verb+Abil+FutPart+P3sg", 0.95f},
                    Expect{"oturabilmek", "[otur:Verb] otur:Verb+Abil+Inf", 0.95f},
                    Expect{"söyleyemem", "[söylemek:Verb] söyle:Verb+NegAbil+Aor+A1sg", 0.95f},
                    Expect{"gelmeyiz", "[gel:Verb] gel:Verb+Neg+Aor+A1pl", 0.95f},
                    Expect{"yapmamalısın", "[yap:Verb] yap:Verb+Neg+Nec+A2sg", 0.95f},
                    Expect{"olmadığını", "[ol:Verb] ol:Verb+Neg+PastPart+P3sg+Acc", 0.95f},
                    Expect{"olmasaydı", "[ol:Verb] ol:Verb+Neg+Cond+CopPast", 0.95f},
                    Expect{"geldiyse", "[gel:Verb] gel:Verb+Past+CopCond", 0.95f},
                    Expect{"bulmuşlardı", "[bul:Verb] bul:Verb+Evid+A3pl+CopPast", 0.95f},
                    Expect{"gelmiştin", "[gel:Verb] gel:Verb+Evid+CopPast+A2sg", 0.95f},
                    Expect{"geliyormuşum", "[gel:Verb] gel:Verb+Prog+CopEvid+A1sg", 0.95f},
                    Expect{"gelemeyeceklermiş", "[gel:Verb] gel:Verb+NegAbil+Fut+A3pl+CopEvid", 0.95f},
                    Expect{"akarken", "[akmak:Verb] ak:Verb+Aor+While", 0.95f},
                    Expect{"evdeyken", "[ev:Noun] ev:Noun+Loc+While", 0.95f},
                    Expect{"evdeydi", "[ev:Noun] ev:Noun+Loc+CopPast", 0.95f},
                    Expect{"gelsin", "[gel:Verb] gel:Verb+Imp+A3sg", 0.95f},
                    Expect{"gelmeyin", "[gel:Verb] gel:Verb+Neg+Imp+A2pl", 0.95f},
                    Expect{"gelmeden", "[gel:Verb] gel:Verb+WithoutHavingDoneSo", 0.95f},
                    Expect{"gelecek", "[gel:Verb] gel:Verb+FutPart", 0.95f},
                    Expect{"gelenleri", "[gel:Verb] gel:Verb+PresPart+A3pl+Acc", 0.95f},
                    Expect{"geleni", "[gel:Verb] gel:Verb+PresPart+Acc", 0.95f},
                    Expect{"sağlığı", "[sağ:Adj] sağ:Adj+Ness+P3sg", 0.95f},
                    Expect{"hazırım", "[hazır:Adj] hazır:Adj+CopPres1sg", 0.95f},
                    Expect{"değildi", "[değil:Verb] değil:Verb+CopPast", 0.95f},
                    Expect{"değilim", "[değil:Verb] değil:Verb+CopPres1sg", 0.95f},
                    Expect{"idi", "[imek:Verb] i:Verb+CopPast", 0.95f},
                    Expect{"imiş", "[imek:Verb] i:Verb+CopEvid", 0.95f},
                    Expect{"iken", "[imek:Verb] i:Verb+While", 0.95f},
                    Expect{"bunu", "[bu:Pron] bu:Pron+Acc", 0.95f},
                    Expect{"onları", "[o:Pron] o:Pron+A3pl+Acc", 0.95f},
                    Expect{"Onu", "[o:Pron] o:Pron+Acc", 0.95f},
                    Expect{"onunla", "[o:Pron] o:Pron+Ins", 0.95f},
                    Expect{"şunda", "[şu:Pron] şu:Pron+Loc", 0.95f},
                    Expect{"bana", "[ben:Pron] ben:Pron+Dat", 0.95f},
                    Expect{"sana", "[sen:Pron] sen:Pron+Dat", 0.95f},
                    Expect{"bizim", "[biz:Pron] biz:Pron+Gen", 0.95f}));

// The first analysis of words whose analyses tie on score: the plausible
// one comes first, not the byte-smallest formatted string.
TEST(Analyzer, EqualScoresInOrderOfPlausibility) {
  // The reading expected first: its key (root for verbs, lemma otherwise), with the root's part of
  // speech.
  struct First {
    const char* word;
    const char* lemma;
    PrimaryPos pos;
  } cases[] = {
      {"anlatılan", "anlat", PrimaryPos::Verb}, {"etkisi", "etki", PrimaryPos::Noun},
      {"milletin", "millet", PrimaryPos::Noun}, {"başkanı", "başkan", PrimaryPos::Noun},
      {"ALANLARI", "alan", PrimaryPos::Noun},   {"onları", "o", PrimaryPos::Pron},
      {"bunu", "bu", PrimaryPos::Pron},         {"kullandı", "kullan", PrimaryPos::Verb},
      {"başladı", "başla", PrimaryPos::Verb},   {"olması", "ol", PrimaryPos::Verb},
      {"EDERİM", "et", PrimaryPos::Verb},       {"DEĞİLDİ", "değil", PrimaryPos::Verb},
      {"günü", "gün", PrimaryPos::Noun},        {"yazılımcılar", "yazılım", PrimaryPos::Noun},
  };
  for (const First& c : cases) {
    auto ps = morph().analyze(c.word);
    ASSERT_FALSE(ps.empty()) << c.word;
    // Verbs are compared by root because the lemma may carry the lexicon's infinitive spelling, as
    // with "[yapmak:Verb]" against root "yap".
    const std::string& key = ps[0].primary_pos == PrimaryPos::Verb ? ps[0].root : ps[0].lemma;
    EXPECT_EQ(key, c.lemma) << c.word << ": " << ps[0].formatted;
    EXPECT_EQ(ps[0].primary_pos, c.pos) << c.word << ": " << ps[0].formatted;
  }
}

TEST(Analyzer, OrderIsScoreThenPlausibilityThenFormatted) {
  // Scores must never rise along the list, and a second call must return the same formatted
  // strings in the same order.
  for (const char* w : {"kitap", "yapıldı", "onları", "gelenler", "çalıştırılmayacaklar"}) {
    auto ps = morph().analyze(w);
    ASSERT_FALSE(ps.empty()) << w;
    for (size_t i = 1; i < ps.size(); ++i) EXPECT_GE(ps[i - 1].score, ps[i].score) << w;
    // The same word always gives the same order.
    EXPECT_EQ(formatted_of(ps), formatted_of(morph().analyze(w))) << w;
  }
  // Readings that differ only in the lemma's spelling (the built-in root
  // "yap" and the lexicon's "yapmak") are equally plausible: formatted
  // decides.
  auto ps = morph().analyze("yaptı");
  // Both pointers point into the same vector, so a < b means that a comes earlier. "[yap:Verb]"
  // sorts before "[yapmak:Verb]" byte by byte, because ':' (0x3A) is smaller than 'm' (0x6D).
  const MorphParse* a = find(ps, "[yap:Verb] yap:Verb+Past");
  const MorphParse* b = find(ps, "[yapmak:Verb] yap:Verb+Past");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_LT(a, b);
}

// Words without analysis: numbers and unknown words get a guess, strings of
// consonants nothing; plain analyze() never guesses.
TEST(Analyzer, GuessesForNumbersAndUnknownWords) {
  // An empty formatted string means that even analyze_or_guess() must return nothing.
  struct Guess {
    const char* word;
    const char* formatted;  // "" for no guess
    SecondaryPos secondary;
    float score;
  } cases[] = {
      {"17", "[17:Num] 17:Num", SecondaryPos::Cardinal, 1.0f},
      {"1.250,50", "[1.250,50:Num] 1.250,50:Num", SecondaryPos::Cardinal, 1.0f},
      {"14.00-19.00", "[14.00-19.00:Num] 14.00-19.00:Num", SecondaryPos::Cardinal, 1.0f},
      {"%50", "[%50:Num] %50:Num", SecondaryPos::Cardinal, 1.0f},
      {"Today", "[today:Noun] today:Noun+A3sg+Nom", SecondaryPos::ProperNoun, 0.5f},
      {"consumer", "[consumer:Noun] consumer:Noun+A3sg+Nom", SecondaryPos::None, 0.5f},
      {"zorb-ula", "[zorb-ula:Noun] zorb-ula:Noun+A3sg+Nom", SecondaryPos::None, 0.5f},
      {"St.", "[st.:Noun] st.:Noun+A3sg+Nom", SecondaryPos::ProperNoun, 0.5f},
      {"mp3", "[mp3:Noun] mp3:Noun+A3sg+Nom", SecondaryPos::None, 0.5f},
      {"%", "[%:Noun] %:Noun+A3sg+Nom", SecondaryPos::None, 0.5f},
      {"€", "[€:Noun] €:Noun+A3sg+Nom", SecondaryPos::None, 0.5f},
      {"%%", "", SecondaryPos::None, 0.0f},
      {"xyzq", "", SecondaryPos::None, 0.0f},
      {"-", "", SecondaryPos::None, 0.0f},
      {"...", "", SecondaryPos::None, 0.0f},
      {"a--b", "", SecondaryPos::None, 0.0f},
      {"-ab", "", SecondaryPos::None, 0.0f},
      {"😀", "", SecondaryPos::None, 0.0f},
  };
  for (const Guess& c : cases) {
    // analyze() never guesses, so every case is empty here. A number guess is a cardinal Num at
    // 1.0. Any other guess is a lower-cased Noun at 0.5, marked ProperNoun when capitalised
    // ("Today", "St.").
    EXPECT_TRUE(morph().analyze(c.word).empty()) << c.word;
    auto ps = morph().analyze_or_guess(c.word);
    // Checks the first byte instead of comparing strings, since an empty expectation is written as
    // "".
    if (*c.formatted == '\0') {
      // gtest evaluates the streamed message only when the check fails, that is, only when ps is
      // non-empty, so ps[0] exists there.
      EXPECT_TRUE(ps.empty()) << c.word << " got " << ps[0].formatted;
      continue;
    }
    ASSERT_EQ(ps.size(), 1u) << c.word;
    EXPECT_EQ(ps[0].formatted, c.formatted);
    EXPECT_EQ(ps[0].secondary_pos, c.secondary) << c.word;
    EXPECT_FLOAT_EQ(ps[0].score, c.score) << c.word;
    EXPECT_EQ(ps[0].surface, c.word);
  }
  // A number with suffixes after an apostrophe keeps the specified
  // proper-noun reading; analyze_or_guess adds nothing to a word analyze()
  // analyses.
  EXPECT_EQ(formatted_of(morph().analyze_or_guess("1990'da")), formatted_of(morph().analyze("1990'da")));
  // For a word that analyze() already handles, the guess path must return the same list, with no
  // extra reading.
  EXPECT_EQ(formatted_of(morph().analyze_or_guess("kitap")), formatted_of(morph().analyze("kitap")));
  // Suffixes that do not parse after a number give no guess.
  EXPECT_TRUE(morph().analyze_or_guess("12'qqq").empty());
}

// Surrounding whitespace is trimmed from the surface before lookup, but the letter case is kept.
TEST(Analyzer, TrimsSurfaceKeepsCase) {
  auto ps = morph().analyze("  Evde ");
  ASSERT_FALSE(ps.empty());
  for (const MorphParse& p : ps) EXPECT_EQ(p.surface, "Evde");
}

// The whole word read as a bare nominative noun outranks every suffixed reading, at score 1.0.
TEST(Analyzer, WholeWordComesFirst) {
  auto ps = morph().analyze("kitap");
  ASSERT_FALSE(ps.empty());
  EXPECT_EQ(ps[0].formatted, "[kitap:Noun] kitap:Noun+A3sg+Nom");
  EXPECT_FLOAT_EQ(ps[0].score, 1.0f);
}

// Two readings may share a formatted string only if their secondary parts of speech differ.
TEST(Analyzer, NoRepeatedFormattedAndSecondary) {
  for (const char* w : {"kitap", "kitabı", "evler", "ankara", "yazılımları", "çalıştırılmayacaklar"}) {
    auto ps = morph().analyze(w);
    for (size_t i = 0; i < ps.size(); ++i) {
      for (size_t j = i + 1; j < ps.size(); ++j) {
        EXPECT_FALSE(ps[i].formatted == ps[j].formatted && ps[i].secondary_pos == ps[j].secondary_pos) << w;
      }
    }
  }
}

// The same proper-noun reading scores 0.65 on the lower-case word and 1.0 when capitalised. With a
// suffix attached and no apostrophe, it drops to 0.6.
TEST(Analyzer, ProperNounScores) {
  auto lower = morph().analyze("ankara");
  auto upper = morph().analyze("Ankara");
  const MorphParse* l = find(lower, "[ankara:Noun] ankara:Noun+A3sg+Nom");
  const MorphParse* u = find(upper, "[ankara:Noun] ankara:Noun+A3sg+Nom");
  ASSERT_NE(l, nullptr);
  ASSERT_NE(u, nullptr);
  EXPECT_FLOAT_EQ(l->score, 0.65f);
  EXPECT_FLOAT_EQ(u->score, 1.0f);
  // Suffixed proper noun without apostrophe.
  auto da = morph().analyze("ankarada");
  const MorphParse* d = find(da, "[ankara:Noun] ankara:Noun+Loc");
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->score, 0.6f);
}

// Both the ASCII apostrophe and U+2019 split stem from suffixes. Every reading then uses the
// lexicon's noun "ankara", and the locative scores 0.98.
TEST(Analyzer, ApostropheKnownStem) {
  for (const char* w : {"Ankara'da", "Ankara\u2019da"}) {
    auto ps = morph().analyze(w);
    ASSERT_FALSE(ps.empty()) << w;
    for (const MorphParse& p : ps) {
      EXPECT_EQ(p.root, "ankara");
      EXPECT_EQ(p.primary_pos, PrimaryPos::Noun);
      EXPECT_EQ(p.surface, w);
    }
    const MorphParse* loc = find(ps, "[ankara:Noun] ankara:Noun+Loc");
    ASSERT_NE(loc, nullptr);
    EXPECT_FLOAT_EQ(loc->score, 0.98f);
  }
}

TEST(Analyzer, ApostropheUnknownStemFallsBackToProperNoun) {
  auto ps = morph().analyze("Xyzqw'da");
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].formatted, "[xyzqw:Noun] xyzqw:Noun+Loc");
  EXPECT_EQ(ps[0].secondary_pos, SecondaryPos::ProperNoun);
  EXPECT_FLOAT_EQ(ps[0].score, 0.98f);
  // The fallback keeps the order of the search: several suffix chains.
  auto many = morph().analyze("Qwx'ları");
  // More than one suffix chain can consume "ları", and every resulting reading keeps the stem
  // "qwx".
  EXPECT_FALSE(many.empty());
  for (const MorphParse& p : many) EXPECT_EQ(p.root, "qwx");
  // Remainder that no suffix chain consumes.
  EXPECT_TRUE(morph().analyze("Qwx'zzz").empty());
}

// An apostrophe is a split point only with text on both sides of it.
TEST(Analyzer, ApostropheAtEdgesStaysInTheWord) {
  // No split: the apostrophe is part of the text looked up, so nothing is found.
  EXPECT_TRUE(morph().analyze("'abc").empty());
  EXPECT_TRUE(morph().analyze("abc'").empty());
  EXPECT_TRUE(morph().analyze("'").empty());
}

// Empty input, whitespace only, an unknown word and invalid UTF-8 all give an empty list, not an
// error.
TEST(Analyzer, EmptyAndUnknown) {
  EXPECT_TRUE(morph().analyze("").empty());
  EXPECT_TRUE(morph().analyze(" \t\n").empty());
  EXPECT_TRUE(morph().analyze("xyzqw").empty());
  EXPECT_TRUE(morph().analyze("\xff\xfe").empty());
}

// Twelve "cik" exceed the bound and give nothing. Ten fit: the root's Noun tag plus ten Dim tags
// makes 11 morpheme tags, the largest count allowed.
TEST(Analyzer, AtMostTenSuffixes) {
  // Dim can repeat on NominalRoot without limit: the depth bound cuts it.
  std::string w = "ev";
  for (int i = 0; i < 12; ++i) w += "cik";
  EXPECT_TRUE(morph().analyze(w).empty());
  std::string ten = "ev";
  for (int i = 0; i < 10; ++i) ten += "cik";
  auto ps = morph().analyze(ten);
  bool found = false;
  for (const MorphParse& p : ps) {
    EXPECT_LE(p.morpheme_tags.size(), 11u);
    if (p.morpheme_tags.size() == 11) found = true;
  }
  EXPECT_TRUE(found);
}

// pos is the part of speech after the last derivation, while primary_pos stays the root's:
// PresPart turns the verb into Adj, and a following A3pl turns it into Noun.
TEST(Analyzer, DerivedPartOfSpeech) {
  auto ps = morph().analyze("gelen");
  const MorphParse* p = find(ps, "[gel:Verb] gel:Verb+PresPart");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pos, PrimaryPos::Adj);
  EXPECT_EQ(p->primary_pos, PrimaryPos::Verb);
  auto ps2 = morph().analyze("gelenler");
  const MorphParse* q = find(ps2, "[gel:Verb] gel:Verb+PresPart+A3pl");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->pos, PrimaryPos::Noun);
  // DevN only right after the root.
  auto ps3 = morph().analyze("yapılım");
  // DevN may only follow the bare root, so Pass followed by DevN is never produced.
  EXPECT_EQ(find(ps3, "[yap:Verb] yap:Verb+Pass+DevN"), nullptr);
}

// Strings are escaped, with the quote in the surface becoming \", and keys come out in a fixed
// order. A surface that is not valid UTF-8 makes serialisation fail with ErrorKind::Json.
TEST(Analyzer, JsonForm) {
  MorphParse p;
  p.surface = "Ev\"ler";
  p.lemma = "ev";
  p.root = "ev";
  p.primary_pos = PrimaryPos::Noun;
  p.pos = PrimaryPos::Noun;
  p.secondary_pos = SecondaryPos::ProperNoun;
  p.morpheme_tags = {"Noun", "A3pl"};
  p.formatted = "[ev:Noun] ev:Noun+A3pl";
  p.score = 0.95f;
  auto j = p.to_json();
  ASSERT_TRUE(j.ok());
  EXPECT_EQ(j.value(),
            "{\"surface\":\"Ev\\\"ler\",\"lemma\":\"ev\",\"root\":\"ev\",\"primary_pos\":\"Noun\",\"pos\":\"Noun\","
            "\"secondary_pos\":\"ProperNoun\",\"morpheme_tags\":[\"Noun\",\"A3pl\"],\"formatted\":\"[ev:Noun] "
            "ev:Noun+A3pl\",\"score\":0.95}");
  p.surface = "\xff";
  auto bad = p.to_json();
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().kind, ErrorKind::Json);
  p.surface = "ev";
  // Scores print in short decimal form with at least one decimal place (1.0, 0.98 rather than the
  // float's full expansion), and NaN prints as null. Only the end of the string is compared.
  for (auto [score, text] : {std::pair{1.0f, "\"score\":1.0}"}, std::pair{0.6f, "\"score\":0.6}"},
                             std::pair{0.98f, "\"score\":0.98}"},
                             std::pair{std::numeric_limits<float>::quiet_NaN(), "\"score\":null}"}}) {
    p.score = score;
    std::string json = p.to_json().value();
    EXPECT_EQ(json.substr(json.size() - std::string(text).size()), text);
  }
}

TEST(Analyzer, SecondaryShortCodes) {
  // SecondaryPos::None has no short code, so it maps to the empty string.
  EXPECT_EQ(secondary_short_code(SecondaryPos::None), "");
  EXPECT_EQ(secondary_short_code(SecondaryPos::ProperNoun), "Prop");
  EXPECT_EQ(secondary_short_code(SecondaryPos::Percentage), "Percent");
  EXPECT_EQ(secondary_short_code(SecondaryPos::Abbreviation), "Abbrv");
}

// A default instance reads RootLexicon::shared(). Loading switches it to a lexicon of its own, so
// new entries are visible in that instance only and the shared lexicon stays unchanged.
TEST(Analyzer, LoadedEntriesStayInTheirInstance) {
  TurkishMorphology a;
  TurkishMorphology b;
  EXPECT_FALSE(a.owns_lexicon());
  EXPECT_EQ(&a.lexicon(), &RootLexicon::shared());
  a.load_dictionary_str("zorbax zorbax Noun\n");
  EXPECT_TRUE(a.owns_lexicon());
  EXPECT_FALSE(a.analyze("zorbaxlar").empty());
  EXPECT_TRUE(b.analyze("zorbaxlar").empty());
  EXPECT_TRUE(TurkishMorphology().analyze("zorbax").empty());
  EXPECT_FALSE(RootLexicon::shared().contains_root("zorbax"));
  // A copy owns its own lexicon.
  TurkishMorphology c = a;
  c.load_dictionary_str("qorbu qorbu Verb\n");
  EXPECT_FALSE(c.analyze("qorbudu").empty());
  EXPECT_TRUE(a.analyze("qorbudu").empty());
  EXPECT_FALSE(c.analyze("zorbax").empty());
}

// A failed load reports ErrorKind::Io and leaves the instance on the shared lexicon.
TEST(Analyzer, MissingFileChangesNothing) {
  TurkishMorphology m;
  auto r = m.load_dictionary_file("/nonexistent/selvo-lexicon.txt");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::Io);
  EXPECT_FALSE(m.owns_lexicon());
}

// Nine "dir" give a chain of nine Caus tags. Even with the causative listed twice in the graph,
// that chain appears exactly once.
TEST(Analyzer, RepeatedTransitionsGiveOneAnalysisPerChain) {
  // The causative is listed twice in the graph; every chain of tags still
  // appears once in a regular analysis.
  std::string w = "gel";
  for (int i = 0; i < 9; ++i) w += "dir";
  auto ps = morph().analyze(w);
  std::string chain = "[gel:Verb] gel:Verb";
  for (int i = 0; i < 9; ++i) chain += "+Caus";
  size_t n = 0;
  for (const MorphParse& p : ps) n += p.formatted == chain;
  EXPECT_EQ(n, 1u);
  // The temporary proper noun's analyses come in search order, repeats
  // included: la+t+tır reaches Caus+Caus along 2 x 2 paths.
  auto fallback = morph().analyze("Qwx'lattır");
  size_t caus2 = 0;
  for (const MorphParse& p : fallback) caus2 += p.formatted == "[qwx:Noun] qwx:Noun+NounToVerb+Caus+Caus";
  EXPECT_EQ(caus2, 4u);
  EXPECT_EQ(fallback.size(), 8u);
}

// Very long or deeply suffixed input: 60 a's, 200 l's, 100 apostrophes, 20 plurals and 30
// causatives, which is past the depth bound. Every reading that comes back must still have at most
// 11 tags.
TEST(Analyzer, HostileWordsFinishQuickly) {
  std::vector<std::string> words = {std::string(60, 'a'), std::string(200, 'l'),
                                    "çalıştırılamayacaklarındanmışçasınaymışlardırcıklarcık",
                                    std::string(100, '\'')};
  std::string rep;
  for (int i = 0; i < 20; ++i) rep += "lar";
  words.push_back("ev" + rep);
  std::string caus = "gel";
  for (int i = 0; i < 30; ++i) caus += "dir";
  words.push_back(caus);
  // Far longer than any root: splitting stops once no stem can be a root.
  words.push_back(std::string(200000, 'k'));
  words.push_back("ev" + std::string(100000, 'e'));
  for (const std::string& w : words) {
    auto ps = morph().analyze(w);  // must not crash or hang
    for (const MorphParse& p : ps) EXPECT_LE(p.morpheme_tags.size(), 11u);
  }
}

}  // namespace
}  // namespace selvo
