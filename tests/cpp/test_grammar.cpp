/*
 * Tests for TurkishGrammarChecker and its four rule engines. Helpers tokenize a text, locate each
 * token's byte span, run one engine into a findings vector, then order and de-duplicate it as the
 * checker does, so each engine can be judged alone. expect_single and expect_none assert on
 * exactly one finding or none. The frame tests cover token location, ordering, application of
 * replacements, blank and ill-formed input, the JSON form and a randomized check of
 * well-formedness. The remaining sections give specified cases and non-findings for orthography,
 * phonology, agreement and lexicon rules.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "grammar/agreement_rules.h"
#include "grammar/grammar_checker.h"
#include "grammar/lexicon_rules.h"
#include "grammar/orthography_rules.h"
#include "grammar/phonological_rules.h"
#include "tokenization/tokenizer.h"

namespace selvo {
namespace {

// A single checker shared by all tests; its morphology() and disambiguator() are also handed to
// the engines run alone, so both paths use the same analyzers.
const TurkishGrammarChecker& checker() {
  static const TurkishGrammarChecker c;
  return c;
}

// Sets only category, span and replacement and leaves every other field at its default; the frame
// tests need no more than these.
GrammarFinding finding(size_t start, size_t end, std::string replacement,
                       ErrorCategory category = ErrorCategory::SpellingTypo) {
  GrammarFinding f;
  f.category = category;
  f.start_offset = start;
  f.end_offset = end;
  f.replacement = std::move(replacement);
  return f;
}

// The findings of one engine alone on `text`, located, ordered and
// de-duplicated as the checker does.
template <class Run>
std::vector<GrammarFinding> engine_findings(std::string_view text, Run run) {
  // The tokenizer yields views into `text`; they are copied into owned strings because
  // locate_tokens and the engines take string tokens.
  std::vector<std::string> tokens;
  for (std::string_view t : TurkishTokenizer::tokenize_words(text)) tokens.emplace_back(t);
  // Spans must exist before the engine runs, since engines report findings at these byte offsets;
  // a token not found gets (0, 0).
  const std::vector<TokenSpan> spans = TurkishGrammarChecker::locate_tokens(text, tokens);
  std::vector<GrammarFinding> out;
  run(text, tokens, spans, out);
  // Without this step a lone engine could return findings out of order or twice for the same span,
  // unlike what check() reports.
  TurkishGrammarChecker::order_and_deduplicate(out);
  return out;
}

std::vector<GrammarFinding> orthography(std::string_view text) {
  // Generic lambda parameters let engine_findings pass its own view and vectors; the four wrappers
  // differ only in the engine and the analyzers it is given.
  return engine_findings(text, [](auto text, auto& tokens, auto& spans, auto& out) {
    OrthographyRuleEngine::check(text, tokens, spans, checker().morphology(), out);
  });
}
std::vector<GrammarFinding> phonology(std::string_view text) {
  return engine_findings(text, [](auto text, auto& tokens, auto& spans, auto& out) {
    PhonologicalRuleEngine::check(text, tokens, spans, checker().morphology(), out);
  });
}
std::vector<GrammarFinding> agreement(std::string_view text) {
  return engine_findings(text, [](auto text, auto& tokens, auto& spans, auto& out) {
    // Only the agreement engine also takes the disambiguator.
    AgreementRuleEngine::check(text, tokens, spans, checker().morphology(), checker().disambiguator(), out);
  });
}
std::vector<GrammarFinding> lexicon(std::string_view text) {
  // The lexicon engine works on text and tokens alone, without morphology.
  return engine_findings(
      text, [](auto text, auto& tokens, auto& spans, auto& out) { LexiconRuleEngine::check(text, tokens, spans, out); });
}

// Renders each finding as "Category[start,end) 'original' -> 'replacement'; " for failure
// messages, or "(none)" for an empty list.
std::string describe(const std::vector<GrammarFinding>& fs) {
  std::string s;
  for (const GrammarFinding& f : fs) {
    s += std::string(name(f.category)) + "[" + std::to_string(f.start_offset) + "," + std::to_string(f.end_offset) +
         ") '" + f.original_text + "' -> '" + f.replacement + "'; ";
  }
  return s.empty() ? "(none)" : s;
}

// One expected finding: its category, the text it covers and its replacement.
struct Expect {
  // A whole sentence to check, not just the flagged word.
  const char* text;
  ErrorCategory category;
  // The exact substring the finding must cover in `text`.
  const char* original;
  const char* replacement;
};

// The ASSERT below returns from this helper only, so a caller looping over cases goes on to the
// next case after a size mismatch.
template <class Engine>
void expect_single(Engine engine, const Expect& e) {
  const std::vector<GrammarFinding> fs = engine(e.text);
  ASSERT_EQ(fs.size(), 1u) << e.text << ": " << describe(fs);
  const GrammarFinding& f = fs[0];
  EXPECT_EQ(f.category, e.category) << e.text;
  EXPECT_EQ(f.original_text, e.original) << e.text;
  EXPECT_EQ(f.replacement, e.replacement) << e.text;
  // Ties the byte offsets back to the input: the span cut from e.text must equal the expected
  // original.
  EXPECT_EQ(std::string_view(e.text).substr(f.start_offset, f.end_offset - f.start_offset), e.original) << e.text;
}

template <class Engine>
void expect_none(Engine engine, const char* text) {
  const std::vector<GrammarFinding> fs = engine(text);
  EXPECT_TRUE(fs.empty()) << text << ": " << describe(fs);
}

// ---------------------------------------------------------------------------
// Frame

TEST(GrammarFrame, LocatesRepeatedTokensFromTheCursor) {
  // Each search starts at the end of the previous match, so the three "de" tokens land at 0, 3 and
  // 7 (after two spaces) instead of all matching the first one.
  const std::string text = "de de  de";
  const std::vector<TokenSpan> spans = TurkishGrammarChecker::locate_tokens(text, {"de", "de", "de"});
  EXPECT_EQ(spans, (std::vector<TokenSpan>{{0, 2}, {3, 5}, {7, 9}}));
  // A token that is not found gets (0, 0) and leaves the cursor where it was.
  const std::vector<TokenSpan> missing = TurkishGrammarChecker::locate_tokens("ab cd", {"ab", "zz", "cd"});
  // "zz" is absent: it gets (0, 0) and the cursor stays at 2, so "cd" is still found at 3.
  EXPECT_EQ(missing, (std::vector<TokenSpan>{{0, 2}, {0, 0}, {3, 5}}));
}

TEST(GrammarFrame, SortsStablyAndKeepsTheFirstOfEqualSpans) {
  // A stable sort by start gives b(0,2), e(0,2), a(5,8), c(5,8), d(5,9); de-duplication drops e
  // and c, leaving b, a, d.
  std::vector<GrammarFinding> fs = {finding(5, 8, "a"), finding(0, 2, "b"), finding(5, 8, "c"), finding(5, 9, "d"),
                                    finding(0, 2, "e")};
  TurkishGrammarChecker::order_and_deduplicate(fs);
  std::vector<std::string> kept;
  for (const GrammarFinding& f : fs) kept.push_back(f.replacement);
  // Equal spans: the first appended survives; a different end is kept.
  EXPECT_EQ(kept, (std::vector<std::string>{"b", "a", "d"}));
}

TEST(GrammarFrame, AppliesReplacementsFromTheEndWithoutMovingOffsets) {
  // Replacing from the end keeps earlier offsets valid. For the overlapping "abcdef" case below,
  // YY at [2,4) goes first, giving "abYYef", then X replaces [0,3) "abY", giving "XYef".
  EXPECT_EQ(TurkishGrammarChecker::apply_corrections("abc def", {finding(0, 3, "x"), finding(4, 7, "yyyy")}),
            "x yyyy");
  // An empty replacement deletes its span.
  EXPECT_EQ(TurkishGrammarChecker::apply_corrections("abc def", {finding(3, 7, "")}), "abc");
  // Out of range, reversed and inside a character: skipped.
  EXPECT_EQ(TurkishGrammarChecker::apply_corrections("ab", {finding(1, 5, "x"), finding(2, 1, "y")}), "ab");
  // "ç" takes two bytes, so the span [1,2) ends inside it and is skipped.
  EXPECT_EQ(TurkishGrammarChecker::apply_corrections("çok", {finding(1, 2, "x")}), "çok");
  // Overlapping spans are applied one after the other with their own offsets.
  EXPECT_EQ(TurkishGrammarChecker::apply_corrections("abcdef", {finding(0, 3, "X"), finding(2, 4, "YY")}), "XYef");
  // ... and one that the text no longer reaches is skipped.
  EXPECT_EQ(TurkishGrammarChecker::apply_corrections("abcdef", {finding(0, 4, "X"), finding(2, 6, "Y")}), "abY");
  // Equal starts keep their order: the later one works on the text the first left.
  EXPECT_EQ(TurkishGrammarChecker::apply_corrections("abcd", {finding(1, 2, "X"), finding(1, 3, "YY")}), "aYYd");
}

TEST(GrammarFrame, BlankTextIsReturnedUnchecked) {
  // The no-break space counts as blank too: all three texts come back unchanged with no findings.
  for (const char* text : {"", "  \n ", "\u00a0\t"}) {
    const GrammarCheckResult r = checker().check(text);
    EXPECT_EQ(r.original, text);
    EXPECT_EQ(r.corrected, text);
    EXPECT_TRUE(r.findings.empty());
  }
}

TEST(GrammarFrame, CapitalAtTheStartAndTheJsonForm) {
  // The lowercase first word is the finding; "bu" spans bytes [0,2).
  const GrammarCheckResult r = checker().check("bu güzel.");
  ASSERT_FALSE(r.findings.empty());
  const GrammarFinding& f = r.findings[0];
  EXPECT_EQ(f.category, ErrorCategory::Capitalization);
  EXPECT_EQ(f.start_offset, 0u);
  EXPECT_EQ(f.end_offset, 2u);
  EXPECT_EQ(f.replacement, "Bu");
  EXPECT_EQ(r.corrected, "Bu güzel.");
  Result<std::string> json = r.to_json();
  ASSERT_TRUE(json.ok());
  // The writer emits keys in a fixed order without spaces; only the prefix up to
  // processing_time_us is compared, because the time varies from run to run.
  const std::string prefix =
      "{\"original\":\"bu güzel.\",\"corrected\":\"Bu güzel.\",\"findings\":[{\"category\":\"Capitalization\","
      "\"start_offset\":0,\"end_offset\":2,\"original_text\":\"bu\",\"replacement\":\"Bu\",\"message_tr\":\"Cümle "
      "büyük harfle başlamalıdır.\",\"message_en\":\"Sentences must begin with a capital letter.\",\"confidence\":0.99}"
      "],\"processing_time_us\":";
  EXPECT_EQ(json.value().substr(0, prefix.size()), prefix);
}

TEST(GrammarFrame, OffsetsAreBytes) {
  // Ç is two bytes, so the finding for "kitapda" starts at byte 5, not at character 4.
  const GrammarCheckResult r = checker().check("Çok kitapda");
  ASSERT_EQ(r.findings.size(), 1u) << describe(r.findings);
  EXPECT_EQ(r.findings[0].start_offset, 5u);  // "Çok " is five bytes, four characters
  EXPECT_EQ(r.corrected, "Çok kitapta");
}

TEST(GrammarFrame, EqualSpansFromTwoRulesGiveOneFinding) {
  // O1 and O3 both flag the first token; the capital, appended first, stays.
  const GrammarCheckResult r = checker().check("gelecekmisin");
  ASSERT_EQ(r.findings.size(), 1u) << describe(r.findings);
  EXPECT_EQ(r.findings[0].category, ErrorCategory::Capitalization);
  EXPECT_EQ(r.corrected, "Gelecekmisin");
}

TEST(GrammarFrame, CorrectIsTheCorrectedText) {
  // correct() must agree with check().corrected on texts that draw findings from several engines.
  for (const char* text : {"Onu farketti ve geri iade etti.", "Kitaplar geldiler", "hiç bir şey", "Bugün 4'de."}) {
    EXPECT_EQ(checker().correct(text), checker().check(text).corrected) << text;
  }
  // Two lexicon findings in one text: the compound is split and the redundant "geri" removed.
  EXPECT_EQ(checker().correct("Onu farketti ve geri iade etti."), "Onu fark etti ve iade etti.");
}

TEST(GrammarFrame, CategoryNames) {
  // name() returns the enumerator's own spelling, which the JSON output uses as the category.
  EXPECT_EQ(name(ErrorCategory::CliticDeDa), "CliticDeDa");
  EXPECT_EQ(name(ErrorCategory::CompoundWordOrthography), "CompoundWordOrthography");
  EXPECT_EQ(name(ErrorCategory::SpellingTypo), "SpellingTypo");
}

TEST(GrammarFrame, InvalidUtf8NeverBreaksTheCheck) {
  // A lone 0xFF byte and a truncated two-byte sequence: check must still complete and keep the
  // original text.
  const std::string text = "Bu \xff kitapda \xc3";
  const GrammarCheckResult r = checker().check(text);
  EXPECT_EQ(r.original, text);
  EXPECT_FALSE(r.to_json().ok());  // the JSON writer refuses such text
}

// Texts put together from the pieces the rules look for: every finding lies
// inside the text on character boundaries, the list is ordered without
// repeated spans, and the corrected text is the list applied.
TEST(GrammarFrame, FindingsOfRandomTextsAreWellFormed) {
  // Pieces include the rules' triggers, their correct look-alikes, punctuation, spacing, two-byte
  // letters and ill-formed bytes, so findings may fall next to multi-byte characters.
  const std::string pieces[] = {
      "Geldinmi", "mı", "mi", " ", "  ", "\n", "de", "te", "ta", "ki", "bende", "yada", "5.'inci", "4'de", "'",
      "İstanbul'lu", "Ankaralı'nın", "IŞIK", "İİ", "hiç", "bir", "kaç", "ne", "gelmedi", "kimse", "geldi",
      "Kitaplar", "geldiler", "üç", "kitaplar", "benim", "kalem", "akılı", "kitapda", "başlayor", "burda",
      "farketti", "geri iade", "kendi öz", "gele", "bilir", ".", "?", ",", "\u2019", "çok", "3", "\xff", "\xc3",
  };
  // A fixed seed makes every round reproducible.
  std::mt19937 rng(11);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    // From zero to thirteen pieces; zero gives the empty text and so the blank-text path.
    const size_t n = rng() % 14;
    for (size_t k = 0; k < n; ++k) text += pieces[rng() % std::size(pieces)];
    const GrammarCheckResult r = checker().check(text);
    auto boundary = [&](size_t i) {
      // A UTF-8 continuation byte has its top two bits 10; any other byte, or the end of the text,
      // starts a character.
      return i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    };
    for (size_t k = 0; k < r.findings.size(); ++k) {
      const GrammarFinding& f = r.findings[k];
      ASSERT_LE(f.start_offset, f.end_offset) << text;
      ASSERT_LE(f.end_offset, text.size()) << text;
      EXPECT_TRUE(boundary(f.start_offset) && boundary(f.end_offset)) << text << ": " << describe(r.findings);
      if (k > 0) {
        const GrammarFinding& p = r.findings[k - 1];
        // Starts never decrease through the list, and no two neighbours share both start and end.
        EXPECT_LE(p.start_offset, f.start_offset) << text;
        EXPECT_FALSE(p.start_offset == f.start_offset && p.end_offset == f.end_offset) << text;
      }
    }
    // The corrected text must be exactly the findings applied in order, with nothing else changed.
    EXPECT_EQ(r.corrected, TurkishGrammarChecker::apply_corrections(text, r.findings)) << text;
  }
}

// ---------------------------------------------------------------------------
// Orthography

TEST(OrthographyRules, SpecifiedCases) {
  // Every text starts with a capital letter, so the capitalisation rule, which runs in this engine
  // too, adds no second finding.
  const Expect cases[] = {
      {"Geldinmi", ErrorCategory::ParticleMi, "Geldinmi", "Geldin mi"},
      {"Sen gelecekmisin", ErrorCategory::ParticleMi, "gelecekmisin", "gelecek misin"},
      {"Geldin mı", ErrorCategory::ParticleMi, "mı", "mi"},
      {"Ahmet te geldi", ErrorCategory::CliticDeDa, "te", "de"},
      {"Yada", ErrorCategory::CliticDeDa, "Yada", "Ya Da"},
      {"Bunu ya'da", ErrorCategory::CliticDeDa, "ya'da", "ya da"},
      {"Masanın üstün de", ErrorCategory::CliticDeDa, "üstün de", "üstünde"},
      {"Sınıfta 5.'inci oldu", ErrorCategory::ApostropheNumberDate, "5.'inci", "5'inci"},
      {"Bugün 4'de", ErrorCategory::ApostropheNumberDate, "4'de", "4'te"},
      {"O 3'dan", ErrorCategory::ApostropheNumberDate, "3'dan", "3'tan"},
      {"İstanbul'lu", ErrorCategory::ApostropheProperNoun, "İstanbul'lu", "İstanbullu"},
      {"Ankaralı'nın", ErrorCategory::ApostropheProperNoun, "Ankaralı'nın", "Ankaralının"},
      {"Elele", ErrorCategory::ReduplicationOrthography, "Elele", "el ele"},
      {"Hiç bir", ErrorCategory::CompoundWordOrthography, "Hiç bir", "Hiçbir"},
      {"Onlar bir kaç kişi", ErrorCategory::CompoundWordOrthography, "bir kaç", "birkaç"},
      {"Bel ki", ErrorCategory::CliticKi, "Bel ki", "Belki"},
      {"Demekki", ErrorCategory::CliticKi, "Demekki", "Demek Ki"},
      {"Onu dediki", ErrorCategory::CliticKi, "dediki", "dedi ki"},
      {"Sen geldide", ErrorCategory::CliticDeDa, "geldide", "geldi de"},
      {"Onlar gele bilir", ErrorCategory::CompoundWordOrthography, "gele bilir", "gelebilir"},
  };
  // Each case needs exactly one finding, checked by category, covered text and replacement.
  for (const Expect& e : cases) expect_single(orthography, e);
}

TEST(OrthographyRules, SpecifiedNonFindings) {
  // Also covers stray and quoting apostrophes ("'kitap", "Bu 'x' değil", "Öyle 5'-"), which must
  // not be taken for a suffix apostrophe or draw a capital finding.
  for (const char* text : {"Kitapmı", "Geldin mi", "Nasılsın mı", "Bugün 7'de", "Ahmet'in", "Birebir",
                           "'kitap", "Bu 'x' değil", "Öyle 5'-"}) {
    expect_none(orthography, text);
  }
}

TEST(OrthographyRules, CapitalKeepsTheCaseAfterAnApostrophe) {
  // Only the first letter is raised; the suffix after the apostrophe keeps its case.
  expect_single(orthography, {"ahmet'in", ErrorCategory::Capitalization, "ahmet'in", "Ahmet'in"});
  expect_single(orthography, {"çok", ErrorCategory::Capitalization, "çok", "Çok"});
  // A text starting with a digit or a quote mark draws no capital finding.
  expect_none(orthography, "5 kitap");
  expect_none(orthography, "\"Evet\"");
}

TEST(OrthographyRules, ParticlesCutCharactersNotBytes) {
  // İ is two bytes, so the split before the particle has to fall between characters; the particle
  // itself comes out lowercase.
  expect_single(orthography, {"GELDİNMİ", ErrorCategory::ParticleMi, "GELDİNMİ", "GELDİN mi"});
  expect_single(orthography, {"SEN GELECEKMİSİN", ErrorCategory::ParticleMi, "GELECEKMİSİN", "GELECEK misin"});
  expect_single(orthography, {"YAZIKKİ", ErrorCategory::CliticKi, "YAZIKKİ", "Yazık Ki"});
}

TEST(OrthographyRules, HardenedSuffixAfterANumberStaysCorrected) {
  // 4'de becomes 4'te, and the "te" after the apostrophe is then not taken
  // for the conjunction.
  EXPECT_EQ(checker().correct("Bugün 4'de"), "Bugün 4'te");
  // The "te" after the apostrophe is a suffix, not the conjunction "de" written wrongly.
  EXPECT_TRUE(checker().check("Bugün 4'te").findings.empty()) << describe(checker().check("Bugün 4'te").findings);
}

TEST(OrthographyRules, OnlyTheFirstOrdinalOfAPatternIsExamined) {
  // Two ordinals of the same form, yet only the first is reported.
  const std::vector<GrammarFinding> fs = orthography("Sıra 1.'nci ve 2.'nci");
  ASSERT_EQ(fs.size(), 1u) << describe(fs);
  EXPECT_EQ(fs[0].original_text, "1.'nci");
  // The first occurrence without digits stops the pattern.
  expect_none(orthography, "Sıra x.'nci ve 2.'nci");
}

// Forms that real text writes correctly and that the rules must leave alone.
TEST(OrthographyRules, CorrectWordsThatLookLikeErrors) {
  // Each group puts the rules' letters inside ordinary words: "mi" after a consonant, the adverb
  // "ta", real locatives, "-ki" words, proper-noun apostrophes, and "bile"/"bilet".
  for (const char* text : {
           "Bu yirmi gün sürdü", "Maaş zammı geldi", "Kanunun hükmü açık", "Hilmi Bey geldi",   // consonant + mi
           "Odanın ta ortasında", "Ta İstanbul'dan geldi",                                    // the adverb ta
           "Onun birikimi var bende", "Uğursuzluk yine bende", "Saat birde kalkan uçak",      // locatives
           "Bunun için de çalıştık", "Altın da yükseldi",                                     // için de, altın
           "Kitap yerde duruyor", "Masanın altında", "Döndüğünde gördü", "Gelecekte olur",    // case suffixes
           "Bitki örtüsü", "Evdeki kedi", "Yarınki toplantı", "Öteki kapı", "Tepki gösterdi", // words in -ki
           "Anadolu'nun köyleri", "Ali'nin kitabı", "Denizli'de", "CHP'li vekil", "%16'lık artış",
           "Bay O'Linn geldi", "Bahçeli'ye gitti", "Kurulu'nun kararı",                        // apostrophes
           "Sana bile söyledim", "Otobüse bilet aldı", "Size bildirdik", "Diye bildiğim yer",  // bile, bilet
       }) {
    // These texts all start with a capital, so any finding here comes from the rule under test.
    expect_none(orthography, text);
  }
}

TEST(OrthographyRules, ConjunctionAfterAPronounNeedsAVerbOfItsPerson) {
  // "Bende" is the conjunction only before a verb in the first person singular; the replacement is
  // written "Ben De".
  expect_single(orthography, {"Bende geldim", ErrorCategory::CliticDeDa, "Bende", "Ben De"});
  expect_single(orthography, {"Onlar geldi, bizde geldik", ErrorCategory::CliticDeDa, "bizde", "biz de"});
  // "kalsın" is not a first-person verb, so "bende" stays a locative.
  expect_none(orthography, "Kitap bende kalsın");
}

// ---------------------------------------------------------------------------
// Phonology

TEST(PhonologicalRules, SpecifiedCases) {
  // One case per rule; "kitapı" and "çocukum" cover softening before a vowel-initial suffix,
  // "akılı" and "gönülü" the dropped second vowel.
  const Expect cases[] = {
      {"Kitapda", ErrorCategory::ConsonantAssimilation, "Kitapda", "Kitapta"},
      {"akılı", ErrorCategory::VowelDropping, "akılı", "aklı"},
      {"Başlayor", ErrorCategory::VowelHarmony, "Başlayor", "Başlıyor"},
      {"bekleyor", ErrorCategory::VowelHarmony, "bekleyor", "bekliyor"},
      {"oynayor", ErrorCategory::VowelHarmony, "oynayor", "oynuyor"},
      {"söyleyor", ErrorCategory::VowelHarmony, "söyleyor", "söylüyor"},
      {"gelmiyen", ErrorCategory::VowelHarmony, "gelmiyen", "gelmeyen"},
      {"Burda", ErrorCategory::VowelDropping, "Burda", "Burada"},
      {"yanlız", ErrorCategory::VowelDropping, "yanlız", "yalnız"},
      {"kitapı", ErrorCategory::ConsonantSoftening, "kitapı", "kitabı"},
      {"çocukum", ErrorCategory::ConsonantSoftening, "çocukum", "çocuğum"},
      {"gönülü", ErrorCategory::VowelDropping, "gönülü", "gönlü"},
  };
  for (const Expect& e : cases) expect_single(phonology, e);
  // The vowel-dropping message names the root ("akıl"), not the surface word.
  const std::vector<GrammarFinding> fs = phonology("akılı");
  ASSERT_EQ(fs.size(), 1u);
  EXPECT_EQ(fs[0].message_tr, "'akıl' sözcüğü ünlüyle başlayan ek aldığında ikinci hecedeki dar ünlü düşer (ünlü "
                              "düşmesi).");
}

TEST(PhonologicalRules, NonFindings) {
  // "kitapler" appears here without any finding from this engine.
  for (const char* text : {"Kafada", "akıllı", "123", "...", "Kitaplar", "kitapler",
                           // words in which the rules' letters belong to the root or another reading
                           "takdir", "hükümet", "alınan", "alınacak", "bağırarak", "boyuna", "karının", "camiye",
                           "Ekonomiye", "gemiye"}) {
    expect_none(phonology, text);
  }
}

TEST(PhonologicalRules, OneFindingPerTokenTheEarliestRule) {
  // kitapda is both a softening root and an unhardened suffix: P1 wins.
  const std::vector<GrammarFinding> fs = phonology("kitapdan");
  ASSERT_EQ(fs.size(), 1u) << describe(fs);
  EXPECT_EQ(fs[0].category, ErrorCategory::ConsonantAssimilation);
  EXPECT_EQ(fs[0].replacement, "kitaptan");
}

// ---------------------------------------------------------------------------
// Agreement

TEST(AgreementRules, SpecifiedCases) {
  // The "Kimse geldi" finding carries the same word as its replacement: it flags the verb and
  // leaves it unchanged.
  const Expect cases[] = {
      {"Üç kitaplar aldım", ErrorCategory::QuantityPluralClash, "kitaplar", "kitap"},
      {"3 kitaplar", ErrorCategory::QuantityPluralClash, "kitaplar", "kitap"},
      {"Benim kalem", ErrorCategory::GenitivePossessiveClash, "kalem", "kalemim"},
      {"Benim araba", ErrorCategory::GenitivePossessiveClash, "araba", "arabam"},
      {"Ne o geldi ne ben gelmedim", ErrorCategory::CorrelativeConjunctionPolarity, "gelmedim", "geldim"},
      {"Kimse geldi", ErrorCategory::CorrelativeConjunctionPolarity, "geldi", "geldi"},
      {"Kitaplar geldiler", ErrorCategory::SubjectVerbAgreement, "geldiler", "geldi"},
  };
  // Each case must give exactly one agreement finding, so these texts avoid other agreement
  // triggers.
  for (const Expect& e : cases) expect_single(agreement, e);
  const std::vector<GrammarFinding> fs = agreement("Benim kalem");
  ASSERT_EQ(fs.size(), 1u);
  // The genitive–possessive rule reports with confidence 0.94 and quotes the pronoun in both
  // languages.
  EXPECT_FLOAT_EQ(fs[0].confidence, 0.94f);
  EXPECT_NE(fs[0].message_tr.find("'benim'"), std::string::npos);
  EXPECT_NE(fs[0].message_en.find("'benim'"), std::string::npos);
}

TEST(AgreementRules, NonFindings) {
  // Each group is a real-text exception: singular nouns ending in -lar, set phrases, the
  // postposition after "benim", a later negative verb, plural verbs for people, and "ne ... ne"
  // outside a clause pair.
  for (const char* text : {"Senin kalem", "Kimse gelmedi", "Kimse", "Bu",
                           // real text: singular -lar, set phrases, verbs and adjectives in the plural
                           "İki dolar verdi", "Bir şeyler anlatmak istiyordu", "Bir zamanlar burada", "Çok ilgilendiler",
                           // the postposition and adjectives after benim
                           "Benim için önemli", "Benim eski ahbabım",
                           // the first finite verb after the pronoun is negative
                           "Kimse sana istemediğin bir şeyi yaptıracak değil", "Hiçbiri kâr etmedi",
                           "Kimse kimseyi anlamadan konuşuyor", "Bir avuç kimse geldi",
                           // people take a plural verb
                           "Öğrenciler geldiler", "İnsanlar sevdiklerini yitirdiler", "Almanlar kamp kurdular",
                           // ne ... ne ... with a negative required or outside the pair
                           "Ne olur ne olmaz", "Bilmiyorum; ne yaz ne kış", "Ne yaz ne kış, hiçbir şey görmüyordu"}) {
    expect_none(agreement, text);
  }
}

TEST(AgreementRules, PositiveVerbForms) {
  // Pairs of a negative verb, its root and the expected positive form.
  struct Case {
    const char* negative;
    const char* root;
    const char* positive;
  } cases[] = {
      {"gelmedi", "gel", "geldi"},           {"gelmedim", "gel", "geldim"},
      {"yapmadı", "yap", "yaptı"},           {"gülmedim", "gül", "güldüm"},
      {"gülmediniz", "gül", "güldünüz"},     {"okumuyor", "oku", "okuyor"},
      {"gelmiyor", "gel", "geliyor"},        {"başlamıyor", "başla", "başlıyor"},
      {"söylemiyorum", "söyle", "söylüyorum"}, {"gitmiyor", "git", "gidiyor"},
      {"gelmeyecek", "gel", "gelecek"},      {"okumayacak", "oku", "okuyacak"},
      {"gitmeyecek", "git", "gidecek"},      {"gelmeyeceğim", "gel", "geleceğim"},
      {"gelmez", "gel", "gelir"},            {"yazmaz", "yaz", "yazar"},
      {"okumaz", "oku", "okur"},             {"gitmez", "git", "gider"},
      {"yapılmaz", "yap", "yapılır"},        {"gelmezler", "gel", "gelirler"},
      {"gelmemiş", "gel", "gelmiş"},         {"gülmemişsin", "gül", "gülmüşsün"},
      {"gelmediğim", "gel", "geldiğim"},     {"geldi", "gel", "geldi"},
  };
  // The root lets positive_verb_form rebuild the stem: "gitmiyor" gives "gidiyor" (t softened),
  // "gülmedim" gives "güldüm" (rounded harmony), "gelmez" gives the aorist "gelir", and the
  // already positive "geldi" comes back unchanged.
  for (const Case& c : cases) EXPECT_EQ(positive_verb_form(c.negative, c.root), c.positive) << c.negative;
}

TEST(AgreementRules, EmptyTokenListDoesNothing) {
  std::vector<GrammarFinding> out;
  // Empty text with empty token and span lists must append nothing.
  AgreementRuleEngine::check("", {}, {}, checker().morphology(), checker().disambiguator(), out);
  EXPECT_TRUE(out.empty());
}

// ---------------------------------------------------------------------------
// Lexicon

TEST(LexiconRules, SpecifiedCases) {
  // The lexicon engine matches case-insensitively: "IŞIK geri iade" still finds the tautology
  // after an all-caps word.
  const Expect cases[] = {
      {"Onu farketti.", ErrorCategory::CompoundWordOrthography, "farketti", "fark etti"},
      {"Seni af etti", ErrorCategory::CompoundWordOrthography, "af etti", "affetti"},
      {"Farketmek", ErrorCategory::CompoundWordOrthography, "Farketmek", "fark etmek"},
      {"Parayı geri iade etti", ErrorCategory::TautologyRedundancy, "geri iade", "iade"},
      {"Henüz hala gelmedi", ErrorCategory::TautologyRedundancy, "Henüz hala", "henüz"},
      {"IŞIK geri iade", ErrorCategory::TautologyRedundancy, "geri iade", "iade"},
  };
  for (const Expect& e : cases) expect_single(lexicon, e);
  // The correct single-word compound is left alone.
  expect_none(lexicon, "Seni affetti");
  EXPECT_EQ(checker().correct("Parayı geri iade etti"), "Parayı iade etti");
  // The message names redundant or contradictory adverbs in general, not the words found.
  EXPECT_EQ(lexicon("Henüz hala gelmedi")[0].message_tr,
            "Eşanlamlı veya çelişkili zarfların bir arada kullanımı gereksiz sözcük tekrarıdır.");
}

TEST(LexiconRules, APhraseIsReportedOnceAndSpansMapBackAcrossCaseChanges) {
  // The phrase occurs twice, yet only one finding comes back, at the first "geri".
  const std::string text = "İİ geri iade, geri iade";
  const std::vector<GrammarFinding> fs = lexicon(text);
  ASSERT_EQ(fs.size(), 1u) << describe(fs);
  EXPECT_EQ(fs[0].start_offset, text.find("geri"));
  // Lowercasing İ gives the one-byte i, yet the span is in the text as passed.
  const std::string upper = "IŞIK GERİ İADE";
  const std::vector<GrammarFinding> up = lexicon(upper);
  ASSERT_EQ(up.size(), 1u) << describe(up);
  // The span must still cover "GERİ İADE" in the text as passed.
  EXPECT_EQ(upper.substr(up[0].start_offset, up[0].end_offset - up[0].start_offset), "GERİ İADE");
}

}  // namespace
}  // namespace selvo
