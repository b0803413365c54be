/*
 * Tests how lexicon lines and analyser readings turn into syntactic parses made of inflectional
 * groups, checked mostly through each parse's formatted string. Lexicon tests parse small inline
 * texts and then look up lowercased keys. Analyzer tests use one shared
 * TurkishSyntacticMorphology. Mapping tests build bare MorphParse readings and pass them straight
 * to syntactic_parse_of, so they do not depend on the analyser's output. The expected strings list
 * features in name order: Case before PersonNumber before Possessive, and Polarity before Tense
 * before Voice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "syntactic_morphology/syntactic_morphology.h"

namespace selvo {
namespace {

// The function-local static is built on the first call and then reused by every test, so the
// analyser's construction cost is paid only once. C++11 makes that first initialisation
// thread-safe.
const TurkishSyntacticMorphology& morph() {
  static const TurkishSyntacticMorphology m;
  return m;
}

// Keeps the formatted strings in the order analyze returned them, so the sortedness and duplicate
// checks below test the analyser's own ordering.
std::vector<std::string> formatted(const std::vector<SyntacticParse>& ps) {
  std::vector<std::string> out;
  for (const SyntacticParse& p : ps) out.push_back(p.formatted);
  return out;
}

// Counts exact matches only, so a test can assert that a parse appears exactly once (1u) or is
// absent (0u).
size_t count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<size_t>(std::count(v.begin(), v.end(), s));
}

// Surface, lemma and root are all set to the same lemma, and other MorphParse fields keep their
// defaults. That is why every case below that uses "x" prints x as the root.
MorphParse reading(std::string lemma, PrimaryPos primary, std::vector<std::string> tags,
                   SecondaryPos secondary = SecondaryPos::None) {
  MorphParse p;
  p.surface = lemma;
  p.lemma = lemma;
  p.root = lemma;
  p.primary_pos = primary;
  p.secondary_pos = secondary;
  p.morpheme_tags = std::move(tags);
  return p;
}

// The input mixes CRLF and LF line ends, '#' comment lines, a blank line and a padded one-word
// line. Seven lines carry entries (kitap, gelmek, Ankara, güzel, saat, yalın, karma), which
// matches the key_count of 7 checked at the end. The schema line, the blank line and "#kapalı" add
// no key.
TEST(SyntacticLexicon, ReadsClassesFlagsAndComments) {
  const SyntacticLexicon lex(
      "# source\r\n# Schema: [ROOT] [PRIMARY_POS] [MORPHOPHONEMIC_FLAGS]\r\n"
      "kitap kitap Noun None Voicing\r\n"
      "gelmek gel Verb None\r\n"
      "Ankara ankara Noun ProperNoun ProperNoun\r\n"
      "güzel güzel Adj None\r\n"
      "saat saat Noun Time InverseHarmony\r\n"
      "  yalın  \n"
      "karma karma Verb Adj VowelDrop Doubling CompoundP3sg\r\n"
      "\r\n"
      "#kapalı kapalı Adj None");
  ASSERT_NE(lex.find("kitap"), nullptr);
  EXPECT_EQ(lex.find("kitap")->front().pos, SyntacticPOS::NN);
  // A secondary field of "None" sets no flag, so only Voicing contributes here.
  EXPECT_EQ(lex.find("kitap")->front().flags, kSynVoicing);
  // The verb is filed under its infinitive, not its stem.
  ASSERT_NE(lex.find("gelmek"), nullptr);
  EXPECT_EQ(lex.find("gelmek")->front().pos, SyntacticPOS::VB);
  EXPECT_EQ(lex.find("gel"), nullptr);
  // Keys are lowercased; the entry keeps the word as written.
  ASSERT_NE(lex.find("ankara"), nullptr);
  EXPECT_EQ(lex.find("ankara")->front().text, "Ankara");
  EXPECT_EQ(lex.find("ankara")->front().pos, SyntacticPOS::PROP);
  // Dual-class words get their extra classes, front-vowel words their flag.
  EXPECT_EQ(lex.find("güzel")->front().extra_classes,
            (std::vector<SyntacticPOS>{SyntacticPOS::ADJ, SyntacticPOS::ADV, SyntacticPOS::NN}));
  // The flag word InverseHarmony is stored as kSynFrontVowelException, and the secondary field
  // Time leaves the primary class NN.
  EXPECT_EQ(lex.find("saat")->front().flags, kSynFrontVowelException);
  // A one-field line is a plain noun; a later class word wins.
  ASSERT_NE(lex.find("yalın"), nullptr);
  EXPECT_EQ(lex.find("yalın")->front().pos, SyntacticPOS::NN);
  EXPECT_EQ(lex.find("karma")->front().pos, SyntacticPOS::ADJ);
  // Several flag words on one line are OR-ed together into one bitmask.
  EXPECT_EQ(lex.find("karma")->front().flags, kSynVowelDrop | kSynDoubling | kSynCompoundP3sg);
  EXPECT_EQ(lex.find("kapalı"), nullptr);
  EXPECT_EQ(lex.key_count(), 7u);
}

// shared() returns the lexicon built from the embedded data. The lower bound of 40000 keys makes a
// truncated or empty embedded copy fail the test.
TEST(SyntacticLexicon, EmbeddedLexiconLoads) {
  const SyntacticLexicon& lex = SyntacticLexicon::shared();
  EXPECT_GT(lex.key_count(), 40000u);
  ASSERT_NE(lex.find("gelmek"), nullptr);
  ASSERT_NE(lex.find("ankara"), nullptr);
  EXPECT_EQ(lex.find("ankara")->front().pos, SyntacticPOS::PROP);
}

// The capitalised form must give the same three parses as the lowercase one. Each parse's surface
// still holds the word exactly as it was passed in.
TEST(SyntacticMorphology, DualClassWordCollapsesToOneParsePerClass) {
  for (const char* word : {"güzel", "Güzel"}) {
    auto ps = morph().analyze(word);
    auto f = formatted(ps);
    EXPECT_EQ(count(f, "(güzel[ADJ])+[Proper=False]"), 1u) << word;
    EXPECT_EQ(count(f, "(güzel[ADV])+[Proper=False]"), 1u) << word;
    EXPECT_EQ(count(f, "(güzel[NN]+[Case=Nom]+[PersonNumber=A3sg]+[Possessive=Pnon])+[Proper=False]"), 1u) << word;
    for (const SyntacticParse& p : ps) EXPECT_EQ(p.surface, word);
    // Sorted by bytes and free of duplicates.
    EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
    EXPECT_EQ(std::adjacent_find(f.begin(), f.end()), f.end());
  }
}

TEST(SyntacticMorphology, LexiconEntries) {
  // Only the lexicon's PROP entry produces this formatted string. It has to set is_proper and
  // leave the first group without features.
  auto ankara = morph().analyze("ankara");
  auto it = std::find_if(ankara.begin(), ankara.end(),
                         [](const SyntacticParse& p) { return p.formatted == "(ankara[PROP])+[Proper=True]"; });
  ASSERT_NE(it, ankara.end());
  EXPECT_EQ(it->root_pos, "PROP");
  EXPECT_TRUE(it->is_proper);
  EXPECT_TRUE(it->inflectional_groups.front().features.empty());

  EXPECT_EQ(count(formatted(morph().analyze("gelmek")), "(gelmek[VB]+[PersonNumber=A3sg]+[Polarity=Pos])+[Proper=False]"),
            1u);
  // The infinitive-keyed reading must not come from the bare stem, because "gel" is not a lexicon
  // key.
  EXPECT_EQ(count(formatted(morph().analyze("gel")), "(gelmek[VB]+[PersonNumber=A3sg]+[Polarity=Pos])+[Proper=False]"),
            0u);
}

TEST(SyntacticMorphology, AnalyserReadingsBecomeGroups) {
  // Noun tags fill Case, PersonNumber and Possessive, and Possessive defaults to Pnon when no
  // possessive tag is present.
  EXPECT_EQ(syntactic_parse_of("evlerde", reading("ev", PrimaryPos::Noun, {"Noun", "A3pl", "Loc"})).formatted,
            "(ev[NN]+[Case=Loc]+[PersonNumber=A3pl]+[Possessive=Pnon])+[Proper=False]");
  // "Inf" ends the VB group and opens a NOMP group whose derivation is "Inf". The new group starts
  // with the nominal defaults Nom, A3sg and Pnon, while the verb group keeps only Polarity=Pos.
  const SyntacticParse inf = syntactic_parse_of("gelmek", reading("gelmek", PrimaryPos::Verb, {"Verb", "Inf"}));
  EXPECT_EQ(inf.formatted,
            "(gelmek[VB]+[Polarity=Pos])([NOMP]-Inf+[Case=Nom]+[PersonNumber=A3sg]+[Possessive=Pnon])+[Proper=False]");
  ASSERT_EQ(inf.inflectional_groups.size(), 2u);
  EXPECT_FALSE(inf.inflectional_groups[0].derivation.has_value());
  EXPECT_EQ(inf.inflectional_groups[1].derivation, "Inf");
  EXPECT_EQ(inf.root_pos, "VB");

  // A table of reading cases: the primary POS and tag list given, and the complete formatted
  // string expected.
  struct Case {
    PrimaryPos pos;
    std::vector<std::string> tags;
    const char* expected;
  };
  const Case cases[] = {
      // Features land in the group opened last; a later value replaces one.
      {PrimaryPos::Verb, {"Verb", "Neg", "Caus", "PastPart", "P3sg", "Acc"},
       "(x[VB]+[Polarity=Neg]+[Voice=Caus])([NOMP]-PastNom+[Case=Acc]+[PersonNumber=A3sg]+[Possessive=P3sg])"
       "+[Proper=False]"},
      {PrimaryPos::Verb, {"Verb", "Pass", "Fut", "A1pl"},
       "(x[VB]+[PersonNumber=A1pl]+[Polarity=Pos]+[Tense=Fut]+[Voice=Pass])+[Proper=False]"},
      {PrimaryPos::Verb, {"Verb", "Nec", "Aor", "Past"}, "(x[VB]+[Mood=Nec]+[Polarity=Pos]+[Tense=Past])+[Proper=False]"},
      {PrimaryPos::Verb, {"Verb", "Agt", "Dim", "Gen"},
       "(x[VB]+[Polarity=Pos])([NN]-Agt+[Case=Nom]+[PersonNumber=A3sg]+[Possessive=Pnon])([NN]-Dim+[Case=Gen])"
       "+[Proper=False]"},
      {PrimaryPos::Noun, {"Noun", "With", "Without"},
       "(x[NN]+[Case=Nom]+[PersonNumber=A3sg]+[Possessive=Pnon])([ADJP]-With)([ADJP]-Without)+[Proper=False]"},
      {PrimaryPos::Verb, {"Verb", "PresPart", "FutPart"}, "(x[VB]+[Polarity=Pos])([ADJP]-PresPart)([ADJP]-FutPart)+[Proper=False]"},
      // Tags outside the table change nothing; Q, Punc, Dup and Unknown read as NN without features.
      {PrimaryPos::Verb, {"Verb", "Prog", "Evid", "CopPast"}, "(x[VB]+[Polarity=Pos])+[Proper=False]"},
      {PrimaryPos::Q, {"Q", "A2sg"}, "(x[NN]+[PersonNumber=A2sg])+[Proper=False]"},
      {PrimaryPos::Adj, {"Adj"}, "(x[ADJ])+[Proper=False]"},
      {PrimaryPos::Det, {"Det"}, "(x[DET])+[Proper=False]"},
  };
  // Each case uses the lemma "x", so only the tag mapping changes from one row to the next. The
  // expected string is streamed on failure to identify the case.
  for (const Case& c : cases) {
    EXPECT_EQ(syntactic_parse_of("x", reading("x", c.pos, c.tags)).formatted, c.expected) << c.expected;
  }
  // A SecondaryPos of ProperNoun alone makes the parse proper, even though the lemma is lowercase.
  EXPECT_TRUE(
      syntactic_parse_of("Ali", reading("ali", PrimaryPos::Noun, {"Noun", "A3sg", "Nom"}, SecondaryPos::ProperNoun))
          .is_proper);
}

TEST(SyntacticMorphology, WordsWithoutReadings) {
  // Empty input and an unknown word both give an empty list rather than a guessed parse.
  EXPECT_TRUE(morph().analyze("").empty());
  EXPECT_TRUE(morph().analyze("xyzq").empty());
  // The lexicon lookup does not trim; the analyser does.
  auto spaced = formatted(morph().analyze(" güzel "));
  // The trimmed analyser still finds readings for " güzel ". The ADV reading, which comes only
  // from the lexicon, is absent because the untrimmed key does not match.
  EXPECT_FALSE(spaced.empty());
  EXPECT_EQ(count(spaced, "(güzel[ADV])+[Proper=False]"), 0u);
  // A number gets the analyser's guess.
  EXPECT_EQ(formatted(morph().analyze("17")), std::vector<std::string>{"(17[NUM])+[Proper=False]"});
}

// Checks the group invariants on real derived words: the first group never has a derivation,
// root_pos equals the first group's pos, and every later group has one.
TEST(SyntacticMorphology, LaterGroupsAlwaysCarryTheirDerivation) {
  for (const char* word : {"gelmek", "gelenler", "okuyacak", "gözlükçü", "evsiz", "kitaplı"}) {
    for (const SyntacticParse& p : morph().analyze(word)) {
      ASSERT_FALSE(p.inflectional_groups.empty());
      EXPECT_FALSE(p.inflectional_groups[0].derivation.has_value()) << p.formatted;
      EXPECT_EQ(p.root_pos, p.inflectional_groups[0].pos);
      for (size_t i = 1; i < p.inflectional_groups.size(); ++i) {
        EXPECT_TRUE(p.inflectional_groups[i].derivation.has_value()) << p.formatted;
      }
    }
  }
}

// Setting Case twice keeps only the later value. With false, a group that has no derivation prints
// "-Deriv" and omits the lemma. With true, the lemma goes before the bracketed pos and no
// derivation is printed.
TEST(InflectionalGroup, FormatsAGroupWithoutDerivationAsDeriv) {
  InflectionalGroup g;
  g.pos = "NN";
  g.set_feature("Case", "Dat");
  g.set_feature("Case", "Loc");
  EXPECT_EQ(g.format_ig(false, "ev"), "([NN]-Deriv+[Case=Loc])");
  EXPECT_EQ(g.format_ig(true, "ev"), "(ev[NN]+[Case=Loc])");
  // with_derivation builds a group that has a pos and a derivation but no features, so nothing
  // follows "-With".
  EXPECT_EQ(InflectionalGroup::with_derivation("ADJP", "With").format_ig(false, ""), "([ADJP]-With)");
}

}  // namespace
}  // namespace selvo
