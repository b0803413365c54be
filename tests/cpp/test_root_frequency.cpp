/*
 * Checks the table of per-root counts by part of speech, parsed from tab-separated root, tag and
 * count lines, and the single embedded table.
 */
#include <gtest/gtest.h>

#include "morphology/root_frequency.h"

namespace selvo {
namespace {

TEST(RootFrequency, ParsesLinesAndSkipsMalformedOnes) {
  // Bad lines are skipped without error: no tabs, an empty root, an unknown tag, a negative count,
  // a count with trailing text, or a missing count. CRLF endings are accepted.
  const RootFrequency f = RootFrequency::parse(
      "ev\tNoun\t12\r\nev\tAdj\t3\ngel\tVerb\t7\n"
      "bad line\n\tNoun\t4\nxx\tNope\t5\nyy\tNoun\t-1\nzz\tNoun\t9x\nww\tNoun\n");
  EXPECT_EQ(f.size(), 2u);
  // total sums all tags for a root: 12 + 3 = 15.
  EXPECT_EQ(f.total("ev"), 15u);
  EXPECT_EQ(f.count("ev", PrimaryPos::Noun), 12u);
  EXPECT_EQ(f.count("ev", PrimaryPos::Adj), 3u);
  EXPECT_EQ(f.count("ev", PrimaryPos::Verb), 0u);
  EXPECT_EQ(f.total("gel"), 7u);
  for (const char* missing : {"xx", "yy", "zz", "ww", "", "e"}) EXPECT_EQ(f.total(missing), 0u) << missing;
}

TEST(RootFrequency, EmbeddedCounts) {
  const RootFrequency& f = RootFrequency::shared();
  EXPECT_GT(f.size(), 10000u);
  // Verbs are counted by their stem; the copula and the pronouns are there.
  EXPECT_GT(f.count("ol", PrimaryPos::Verb), 1000u);
  EXPECT_GT(f.count("o", PrimaryPos::Pron), 100u);
  EXPECT_GT(f.total("değil"), 100u);
  // Verbs are stored under their stem, so the infinitive is absent.
  EXPECT_EQ(f.total("olmak"), 0u);
  EXPECT_GE(f.total("ev"), f.count("ev", PrimaryPos::Noun));
  // shared() always hands back the same instance.
  EXPECT_EQ(&f, &RootFrequency::shared());
}

}  // namespace
}  // namespace selvo
