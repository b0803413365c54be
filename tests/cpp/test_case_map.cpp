#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "util/case_map.h"

namespace selvo {
namespace {

TEST(CaseMap, RootLocale) {
  EXPECT_EQ(unicode_upper("istanbul ıi ß"), "ISTANBUL II SS");
  EXPECT_EQ(unicode_lower("ΟΔΟΣ ΑΣ."), "οδος ας.");  // final sigma
  EXPECT_EQ(unicode_lower("a\xFFz"), "a\uFFFDz");
}

// Long text is mapped in pieces; the cuts must change nothing. Words are
// drawn with the contexts that make case mapping depend on neighbours: the
// Greek capital sigma, lowercased to a final ς only at the end of a word,
// with case-ignorable characters (an apostrophe, a period, a combining
// accent) between it and the letters around it. Every piece has a place to
// cut: a space, digit or comma.
TEST(CaseMap, PiecesMapAsTheWholeText) {
  const std::vector<std::string> parts = {"Σ", "Σ", "Α", "ΑΣ", "ς", "'", ".", "\u0301", "a", "İ", "ß",
                                          "ǅ", "ﬁ", "中", "\xFF", "\xE2\x82", "😀"};
  const std::vector<std::string> between = {" ", "1", ",", "\n"};
  std::mt19937 rng(23);
  for (int round = 0; round < 3000; ++round) {
    std::string s;
    const int words = 1 + static_cast<int>(rng() % 12);
    for (int w = 0; w < words; ++w) {
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) s += parts[rng() % parts.size()];
      s += between[rng() % between.size()];
    }
    const std::string lower = unicode_lower(s), upper = unicode_upper(s);
    for (size_t piece : {13u, 14u, 20u, 31u, 64u}) {
      ASSERT_EQ(unicode_lower(s, piece), lower) << "‹" << s << "› in pieces of " << piece;
      ASSERT_EQ(unicode_upper(s, piece), upper) << "‹" << s << "› in pieces of " << piece;
    }
  }
}

TEST(CaseMap, ARunWithoutPlacesToCutIsStillMappedWhole) {
  // Cased letters only, and ill-formed bytes only: every character comes
  // through, cut at character boundaries.
  std::string letters;
  for (int i = 0; i < 200; ++i) letters += "şĞa";
  EXPECT_EQ(unicode_upper(letters, 16), unicode_upper(letters));
  const std::string junk(100, '\xFF');
  EXPECT_EQ(unicode_lower(junk, 16), unicode_lower(junk));
}

}  // namespace
}  // namespace selvo
