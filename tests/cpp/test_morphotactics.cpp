/*
 * Checks the Turkish suffix transition table held by TurkishMorphotactics::shared(). The tests pin
 * the table's size and a few fixed rows, require that no row leaves the terminal states, and
 * require that the per-state leaving index and the first-byte filter agree with the rows. Further
 * tests cover the tag names, the start states chosen for a root by its part of speech, the suffix
 * conditions and the part of speech after a suffix, and which passive forms may follow a stem's
 * last character. Reordering the core rows or the enum values will break the pinned checks.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "morphology/morphotactics.h"

namespace selvo {
namespace {

using S = MorphState;
using T = SuffixType;

// Rows 0, 57, 79 and 110 are checked by position. With kCoreTransitionCount at 111, row 110 is the
// last core row, and every row after it is an added one.
TEST(Morphotactics, TableShape) {
  const auto transitions = TurkishMorphotactics::shared().transitions();
  // The core table comes first; later rows only add paths.
  ASSERT_GT(transitions.size(), kCoreTransitionCount);
  ASSERT_EQ(kCoreTransitionCount, 111u);
  // First, a middle and the last row, forms in order.
  EXPECT_EQ(transitions[0].from, S::NominalRoot);
  EXPECT_EQ(transitions[0].suffix, T::Dim);
  EXPECT_EQ(transitions[0].surfaces.size(), 12u);
  EXPECT_EQ(transitions[57].suffix, T::Pass);
  EXPECT_EQ(transitions[57].surfaces,
            (std::vector<std::string>{"il", "ıl", "ul", "ül", "in", "ın", "un", "ün", "nil", "nıl"}));
  EXPECT_EQ(transitions[79].suffix, T::VA3pl);
  EXPECT_EQ(transitions[79].from, S::AfterTense);
  EXPECT_EQ(transitions[110].suffix, T::AdvIp);
  EXPECT_EQ(transitions[110].to, S::AfterConverb);
  EXPECT_EQ(transitions[110].surfaces.back(), "yüp");
  for (size_t i = 0; i < transitions.size(); ++i) {
    const SuffixTransition& t = transitions[i];
    // No transition may start from these four states, so an analysis that reaches them ends there.
    for (S dead : {S::AfterPerson, S::AfterConverb, S::QuestionRoot, S::AfterEvidentialCopula}) {
      EXPECT_NE(t.from, dead) << "transition " << tag(t.suffix) << " leaves " << name(dead);
    }
    EXPECT_FALSE(t.surfaces.empty());
    for (const std::string& f : t.surfaces) {
      // Only the added rows have unwritten forms, and only when the state
      // they lead to takes more text.
      if (f.empty()) {
        EXPECT_GE(i, kCoreTransitionCount);
        EXPECT_TRUE(t.to == S::NegativeAorist || t.to == S::Imperative) << tag(t.suffix);
      }
    }
  }
}

// An unwritten form only leads to NegativeAorist or Imperative, and every form leaving those
// states has text. Each unwritten morpheme is therefore followed by written text, and two
// unwritten ones cannot follow each other.
TEST(Morphotactics, UnwrittenMorphemesNeedAFollowingSuffix) {
  // Every state an unwritten form leads to has only written forms leaving it.
  const TurkishMorphotactics& g = TurkishMorphotactics::shared();
  for (S s : {S::NegativeAorist, S::Imperative}) {
    ASSERT_FALSE(g.leaving(s).empty());
    for (uint16_t i : g.leaving(s)) {
      for (const std::string& f : g.table()[i].surfaces) EXPECT_FALSE(f.empty());
    }
  }
}

// Checks every row against all 256 byte values: may_start must be true exactly when some form of
// the row begins with that byte, or when the row has an empty form. Multi-byte UTF-8 forms are
// matched on their first byte only.
TEST(Morphotactics, FirstBytesOfForms) {
  const TurkishMorphotactics& g = TurkishMorphotactics::shared();
  for (uint16_t i = 0; i < g.table().size(); ++i) {
    for (unsigned b = 0; b < 256; ++b) {
      bool some = false;
      for (const std::string& f : g.table()[i].surfaces) {
        some = some || f.empty() || static_cast<unsigned char>(f[0]) == b;
      }
      ASSERT_EQ(g.may_start(i, static_cast<unsigned char>(b)), some) << i << " " << b;
    }
  }
}

// Each row must appear in the leaving list of its own from state, in ascending table order.
// Because the total also equals the table size, every row appears exactly once.
TEST(Morphotactics, LeavingIndexMatchesTable) {
  const TurkishMorphotactics& g = TurkishMorphotactics::shared();
  size_t total = 0;
  for (size_t s = 0; s < kMorphStateSlots; ++s) {
    size_t prev = 0;
    bool first = true;
    for (uint16_t i : g.leaving(static_cast<S>(s))) {
      EXPECT_EQ(static_cast<size_t>(g.table()[i].from), s);
      if (!first) EXPECT_GT(i, prev) << "table order kept";
      prev = i;
      first = false;
      ++total;
    }
  }
  EXPECT_EQ(total, g.table().size());
}

// VA3pl and A3pl print the same tag, and the numeric values of two enumerators are pinned as well.
TEST(Morphotactics, Tags) {
  EXPECT_EQ(tag(T::A3pl), "A3pl");
  EXPECT_EQ(tag(T::VA3pl), "A3pl");
  EXPECT_EQ(static_cast<int>(T::VA3pl), 43);
  EXPECT_EQ(tag(T::Imp), "Imp");
  EXPECT_EQ(static_cast<int>(T::Imp), 71);
  EXPECT_EQ(tag(T::WithoutHavingDoneSo), "WithoutHavingDoneSo");
  EXPECT_EQ(short_tag(PrimaryPos::Unknown), "Unk");
  EXPECT_EQ(short_tag(PrimaryPos::Det), "Det");
  EXPECT_EQ(short_tag(PrimaryPos::Interj), "Interj");
}

// start_state says whether a root is analysed further and from which state; the state is only
// checked when searches is true. "değil" as a verb starts after the case slot, and "i" starts at
// the copula root.
TEST(Morphotactics, StartStates) {
  struct Case {
    PrimaryPos pos;
    const char* root;
    bool searches;
    S state;
  } cases[] = {
      {PrimaryPos::Noun, "ev", true, S::NominalRoot},   {PrimaryPos::Adj, "iyi", true, S::NominalRoot},
      {PrimaryPos::Dup, "abur", true, S::NominalRoot},  {PrimaryPos::Verb, "gel", true, S::VerbalRoot},
      {PrimaryPos::Verb, "değil", true, S::AfterCase},  {PrimaryPos::Q, "mi", true, S::QuestionRoot},
      {PrimaryPos::Adv, "çok", false, S::NominalRoot},  {PrimaryPos::Det, "her", false, S::NominalRoot},
      {PrimaryPos::Postp, "gibi", false, S::NominalRoot},
  };
  for (const Case& c : cases) {
    StartState s = start_state(c.pos, c.root);
    EXPECT_EQ(s.searches, c.searches) << c.root;
    if (c.searches) EXPECT_EQ(s.state, c.state) << c.root;
  }
  EXPECT_EQ(start_state(PrimaryPos::Verb, "i").state, S::CopulaRoot);
  // Second starts: the pronouns with paradigms of their own only.
  Case extra[] = {
      {PrimaryPos::Pron, "bu", true, S::PronounN},    {PrimaryPos::Pron, "o", true, S::PronounN},
      {PrimaryPos::Pron, "şu", true, S::PronounN},    {PrimaryPos::Pron, "ben", true, S::PersonalGen},
      {PrimaryPos::Pron, "biz", true, S::PersonalGen}, {PrimaryPos::Pron, "sen", false, S::NominalRoot},
      {PrimaryPos::Adj, "bu", false, S::NominalRoot}, {PrimaryPos::Noun, "o", false, S::NominalRoot},
  };
  // extra_start_state gives a second start only to "bu", "o", "şu", "ben" and "biz" as pronouns.
  // "sen" as a pronoun, "bu" as an adjective and "o" as a noun get none.
  for (const Case& c : extra) {
    StartState s = extra_start_state(c.pos, c.root);
    EXPECT_EQ(s.searches, c.searches) << c.root;
    if (c.searches) EXPECT_EQ(s.state, c.state) << c.root;
  }
}

// The third argument is an integer for which DevN is allowed at 0 but not at 1, while Acc on an
// adjective is allowed even at 9.
TEST(Morphotactics, SuffixConditionsAndPos) {
  EXPECT_TRUE(suffix_allowed(T::DevN, PrimaryPos::Verb, 0));
  EXPECT_FALSE(suffix_allowed(T::DevN, PrimaryPos::Verb, 1));
  EXPECT_FALSE(suffix_allowed(T::DevGen, PrimaryPos::Verb, 2));
  EXPECT_TRUE(suffix_allowed(T::Ly, PrimaryPos::Adj, 3));
  EXPECT_FALSE(suffix_allowed(T::Ly, PrimaryPos::Noun, 0));
  EXPECT_FALSE(suffix_allowed(T::Equ, PrimaryPos::Adj, 0));
  EXPECT_TRUE(suffix_allowed(T::Acc, PrimaryPos::Adj, 9));

  // Plural on an adjective yields a noun, the past participle and DevGin yield adjectives, the
  // infinitive yields a noun, and the case suffixes and Prog keep the incoming part of speech.
  EXPECT_EQ(pos_after(T::A3pl, PrimaryPos::Adj), PrimaryPos::Noun);
  EXPECT_EQ(pos_after(T::Loc, PrimaryPos::Verb), PrimaryPos::Verb);
  EXPECT_EQ(pos_after(T::Nom, PrimaryPos::Adj), PrimaryPos::Adj);
  EXPECT_EQ(pos_after(T::PastPart, PrimaryPos::Verb), PrimaryPos::Adj);
  EXPECT_EQ(pos_after(T::Inf, PrimaryPos::Verb), PrimaryPos::Noun);
  EXPECT_EQ(pos_after(T::BecomeVerb, PrimaryPos::Adj), PrimaryPos::Verb);
  EXPECT_EQ(pos_after(T::AdvIp, PrimaryPos::Verb), PrimaryPos::Adv);
  EXPECT_EQ(pos_after(T::DevGin, PrimaryPos::Verb), PrimaryPos::Adj);
  EXPECT_EQ(pos_after(T::Prog, PrimaryPos::Verb), PrimaryPos::Verb);
}

// Each passive form is tested against the stem's last character: "n" is tried after the vowel u
// but not after p, and non-ASCII letters such as İ and â are read as whole code points.
TEST(Morphotactics, PassiveForms) {
  struct Case {
    const char* form;
    char32_t last;
    bool tried;
  } cases[] = {
      {"n", U'u', true},    {"n", U'p', false},   {"nil", U'a', true}, {"nıl", U'l', false},
      {"in", U'l', true},   {"ün", U'l', true},   {"ın", U'p', false}, {"in", U'e', false},
      {"ıl", U'p', true},   {"il", U'l', false},  {"ul", U'o', false}, {"ül", U'r', true},
      {"n", U'İ', true},    {"n", U'â', true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(passive_form_allowed(c.form, c.last), c.tried) << c.form << " after U+" << std::hex << int(c.last);
  }
  // Other suffix types are not restricted.
  EXPECT_TRUE(surface_allowed(T::Caus, "t", U'p'));
  EXPECT_FALSE(surface_allowed(T::Pass, "n", U'p'));
}

}  // namespace
}  // namespace selvo
