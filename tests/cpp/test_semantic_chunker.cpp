#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chunking/sdpm_chunker.h"
#include "chunking/semantic_chunker.h"

namespace selvo {
namespace {

using Ranges = std::vector<std::pair<size_t, size_t>>;

TEST(SemanticCuts, LocalMinimaBelowTheThresholdAndReadierAtLineBreaks) {
  //                              0     1     2     3     4
  const std::vector<float> sims = {0.9f, 0.4f, 0.6f, 0.55f, 0.7f};
  const std::vector<bool> none(5, false);
  // 0.4 (a minimum) and 0.55 (a minimum) are below 0.6; 0.6 is no minimum.
  EXPECT_EQ(propose_cuts(sims, none, 0.6f), (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(propose_cuts(sims, none, 0.5f), (std::vector<bool>{false, true, false, false, false}));
  // A line break allows a cut below 1.25 T without a minimum: 0.6 < 0.625.
  std::vector<bool> breaks(5, false);
  breaks[2] = true;
  EXPECT_EQ(propose_cuts(sims, breaks, 0.5f), (std::vector<bool>{false, true, true, false, false}));
  // Ends count as minima on their open side; equal neighbours do too.
  EXPECT_EQ(propose_cuts({0.2f, 0.2f}, {false, false}, 0.3f), (std::vector<bool>{true, true}));
}

TEST(SemanticGroups, MinimumsGateSemanticCutsButNotTheBudget) {
  const std::vector<size_t> tokens = {10, 10, 10, 10};
  const std::vector<bool> all(3, true), none(3, false);
  EXPECT_EQ(semantic_groups(tokens, all, 512, 0, 1), (Ranges{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
  EXPECT_EQ(semantic_groups(tokens, all, 512, 15, 1), (Ranges{{0, 2}, {2, 4}}));
  EXPECT_EQ(semantic_groups(tokens, all, 512, 0, 3), (Ranges{{0, 3}, {3, 4}}));
  EXPECT_EQ(semantic_groups(tokens, none, 512, 0, 1), (Ranges{{0, 4}}));
  // The budget ends a chunk below both minimums.
  EXPECT_EQ(semantic_groups(tokens, none, 25, 100, 5), (Ranges{{0, 2}, {2, 4}}));
  // A sentence over the budget is a chunk by itself.
  EXPECT_EQ(semantic_groups({5, 40, 5}, none, 20, 0, 1), (Ranges{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_TRUE(semantic_groups({}, {}, 10, 0, 1).empty());
}

TEST(SemanticCurve, SmoothingDependsOnTheCurveLength) {
  const ThresholdConfig perc{ThresholdMode::Percentile, 0.75f};
  const std::vector<float> five = {0.9f, 0.1f, 0.8f, 0.2f, 0.7f};
  EXPECT_EQ(curve_threshold(five, perc, true), calculate_threshold(five, perc));
  const std::vector<float> six = {0.9f, 0.1f, 0.8f, 0.2f, 0.7f, 0.3f};
  EXPECT_EQ(curve_threshold(six, perc, true), calculate_threshold(moving_average_filter(six, 3), perc));
  EXPECT_EQ(curve_threshold(six, perc, false), calculate_threshold(six, perc));
  const std::vector<float> ten = {0.9f, 0.1f, 0.8f, 0.2f, 0.7f, 0.3f, 0.6f, 0.4f, 0.5f, 0.5f};
  EXPECT_EQ(curve_threshold(ten, perc, true), calculate_threshold(savitzky_golay_filter(ten), perc));
}

const std::string kText =
    "Kedi bahçede güneşleniyor. Köpek de yanında uyuyor.\n"
    "Borsa İstanbul günü düşüşle kapattı. Dolar kuru yükseldi.\n"
    "Yarın İzmir'de kuvvetli yağmur bekleniyor. Rüzgar da sert esecek.";
// The same sentences, one a line.
const std::string kLines =
    "Kedi bahçede güneşleniyor.\nKöpek de yanında uyuyor.\n"
    "Borsa İstanbul günü düşüşle kapattı.\nDolar kuru yükseldi.\n"
    "Yarın İzmir'de kuvvetli yağmur bekleniyor.\nRüzgar da sert esecek.";

TEST(SemanticChunker, BlankOneSentenceAndTheCoveringOfTheText) {
  SemanticChunker c;
  EXPECT_TRUE(c.chunk("").empty());
  EXPECT_TRUE(c.chunk(" \n\t ").empty());
  const auto one = c.chunk("  Tek bir cümle.  ");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].text, "Tek bir cümle.");
  EXPECT_EQ(one[0].start_index, 2u);
  EXPECT_EQ(one[0].end_index, 16u);
  EXPECT_EQ(one[0].sentences, std::vector<std::string>{"Tek bir cümle."});

  // Defaults: every sentence is below 30 tokens, and all of them together
  // fit 512, so at most cuts after 30 tokens; sentences are never lost.
  size_t sentences = 0;
  for (const Chunk& ch : c.chunk(kText)) sentences += ch.sentences.size();
  EXPECT_EQ(sentences, 6u);
}

TEST(SemanticChunker, ThresholdOneWithLineBreaksCutsAtEveryBreak) {
  SemanticChunker c(512, ThresholdConfig{ThresholdMode::Similarity, 1.0f});
  c.with_min_chunk_size(0);
  const auto chunks = c.chunk(kLines);
  ASSERT_EQ(chunks.size(), 6u);  // every similarity is below 1.25
  EXPECT_EQ(chunks[1].text, "Köpek de yanında uyuyor.");
  // Character offsets, not bytes: "ç", "ş", "ı" come before.
  const std::u32string before = U"Kedi bahçede güneşleniyor.\nKöpek de yanında uyuyor.\n";
  EXPECT_EQ(chunks[2].start_index, before.size());
  // Without line breaks only local minima below 1 cut, never more.
  EXPECT_LE(c.chunk(kText).size(), 6u);
}

TEST(SemanticChunker, TokenBudgetWins) {
  SemanticChunker c(1);
  const auto chunks = c.chunk(kText);
  EXPECT_EQ(chunks.size(), 6u);
  for (const Chunk& ch : chunks) EXPECT_EQ(ch.sentences.size(), 1u);
}

TEST(SDPMChunker, MergeThresholdDecidesAndTheBudgetLimits) {
  const ThresholdConfig cut_everywhere{ThresholdMode::Similarity, 1.0f};
  SDPMChunker never(512, cut_everywhere, 2.0f);
  never.with_min_chunk_size(0);
  EXPECT_EQ(never.chunk(kLines).size(), 6u);

  SDPMChunker always(512, cut_everywhere, -1.0f);
  always.with_min_chunk_size(0);
  const auto merged = always.chunk(kLines);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].text, kLines);  // with the line breaks between the chunks
  EXPECT_EQ(merged[0].sentences.size(), 6u);
  EXPECT_EQ(merged[0].start_index, 0u);

  SDPMChunker tiny(0, cut_everywhere, -1.0f);
  EXPECT_EQ(tiny.chunk(kLines).size(), 6u);  // budget 1: no two chunks fit together
  EXPECT_TRUE(tiny.chunk("   ").empty());
}

TEST(SDPMChunker, AMergedChunkKeepsOffsetsTextAndTokens) {
  const std::string text = "Çiçekler açtı.\nArılar uçuşuyor.\nŞirket zarar açıkladı.\nHisseler düştü.";
  SDPMChunker first_only(512, ThresholdConfig{ThresholdMode::Similarity, 1.0f}, 2.0f);
  first_only.with_min_chunk_size(0);
  const auto parts = first_only.chunk(text);
  ASSERT_EQ(parts.size(), 4u);
  SDPMChunker all(512, ThresholdConfig{ThresholdMode::Similarity, 1.0f}, -1.0f);
  all.with_min_chunk_size(0);
  const auto merged = all.chunk(text);
  ASSERT_EQ(merged.size(), 1u);
  size_t tokens = 0;
  for (const Chunk& p : parts) tokens += p.token_count;
  EXPECT_EQ(merged[0].token_count, tokens);
  EXPECT_EQ(merged[0].end_index, parts.back().end_index);
  EXPECT_EQ(merged[0].text, text);
}

}  // namespace
}  // namespace selvo
