/*
 * Checks how a similarity curve becomes a cut threshold: calculate_quantile interpolates over
 * sorted values and underlies the Percentile, Interquartile and Auto modes of calculate_threshold.
 * The smoothing filters are matched against hand-written averages and the 5-point Savitzky–Golay
 * weights, and parse_threshold_mode is checked for how an optional threshold, mode name and value
 * combine into a ThresholdConfig.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "chunking/similarity_curve.h"

namespace selvo {
namespace {

// Sorted, v is {1, 2, 3} and q reads position q × (n − 1): 0.5 lands on index 1 (2), and 0.25 on
// position 0.5, halfway between 1 and 2 (1.5). A q outside [0, 1] reads the nearer end, and an
// empty vector gives 0.
TEST(Quantile, InterpolatesBetweenSortedValuesAndClampsQ) {
  const std::vector<float> v = {3, 1, 2};
  EXPECT_FLOAT_EQ(calculate_quantile(v, 0.5f), 2.0f);
  EXPECT_FLOAT_EQ(calculate_quantile(v, 0.25f), 1.5f);
  EXPECT_FLOAT_EQ(calculate_quantile(v, 7.0f), 3.0f);
  EXPECT_FLOAT_EQ(calculate_quantile(v, -1.0f), 1.0f);
  EXPECT_FLOAT_EQ(calculate_quantile({}, 0.5f), 0.0f);
  const std::vector<float> one = {0.4f};
  EXPECT_FLOAT_EQ(calculate_quantile(one, 0.9f), 0.4f);
}

// Sorted as {0.1, 0.2, 0.3, NaN}, q = 0.5 reads position 1.5, halfway between 0.2 and 0.3, so the
// trailing NaN is never reached; a NaN q reads position 0.
TEST(Quantile, NaNValuesSortLastAndANaNPositionReadsTheMinimum) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> v = {nan, 0.2f, 0.1f, 0.3f};
  EXPECT_FLOAT_EQ(calculate_quantile(v, 0.0f), 0.1f);
  EXPECT_FLOAT_EQ(calculate_quantile(v, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(calculate_quantile(v, nan), 0.1f);
}

TEST(Threshold, EachModeOnAKnownCurve) {
  const std::vector<float> curve = {0.9f, 0.8f, 0.1f, 0.7f, 0.6f, 0.85f};  // mean 0.65833
  double mean = 0, sq = 0;
  for (float x : curve) mean += x;
  mean /= curve.size();
  for (float x : curve) sq += (x - mean) * (x - mean);
  const double sd = std::sqrt(sq / curve.size());
  struct Case {
    ThresholdConfig config;
    float expected;
  };
  // Percentile 0.75 reads the 0.1 quantile, 0 or any negative value the 0.4 quantile, and 1 the
  // 0.02 quantile. StandardDeviation gives mean − k·sd floored at 0, Interquartile gives Q1 −
  // k·IQR clamped to [0, 1], and Similarity returns its value unclamped.
  const Case cases[] = {
      {{ThresholdMode::Similarity, 1.7f}, 1.7f},                              // not clamped
      {{ThresholdMode::Percentile, 0.75f}, calculate_quantile(curve, 0.1f)},  // p = 0.1
      {{ThresholdMode::Percentile, 0.0f}, calculate_quantile(curve, 0.4f)},
      {{ThresholdMode::Percentile, 1.0f}, calculate_quantile(curve, 0.02f)},
      {{ThresholdMode::Percentile, -3.0f}, calculate_quantile(curve, 0.4f)},
      {{ThresholdMode::StandardDeviation, 0.8f}, static_cast<float>(mean - 0.8 * sd)},
      {{ThresholdMode::StandardDeviation, 100.0f}, 0.0f},
      {{ThresholdMode::Interquartile, 1.0f},
       std::clamp(calculate_quantile(curve, 0.25f) - (calculate_quantile(curve, 0.75f) - calculate_quantile(curve, 0.25f)),
                  0.0f, 1.0f)},
      {{ThresholdMode::Auto, 123.0f}, static_cast<float>(mean - 0.8 * sd)},  // more than 5 values
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(calculate_threshold(curve, c.config), c.expected, 1e-6)
        << static_cast<int>(c.config.mode) << " " << c.config.value;
  }
  // With exactly five values Auto reads the 0.1 quantile; with more it gives mean − 0.8·sd. A flat
  // curve has sd 0, so its threshold is its mean.
  const std::vector<float> five = {0.5f, 0.1f, 0.9f, 0.3f, 0.7f};
  EXPECT_FLOAT_EQ(calculate_threshold(five, {ThresholdMode::Auto, 0}), calculate_quantile(five, 0.1f));
  const std::vector<float> flat = {0.5f, 0.5f, 0.5f};
  EXPECT_FLOAT_EQ(calculate_threshold(flat, {ThresholdMode::StandardDeviation, 0.8f}), 0.5f);
  EXPECT_FLOAT_EQ(calculate_threshold({}, {ThresholdMode::Similarity, 0.9f}), 0.32f);
}

TEST(Smoothing, MovingAverageCutsTheWindowAtTheEnds) {
  const std::vector<float> v = {1, 2, 3, 4};
  // At index 0 a window of 3 averages only indices 0 and 1: (1 + 2) / 2 = 1.5, and 3.5 at the
  // other end likewise. Windows of 0 and 1 return the input unchanged.
  EXPECT_EQ(moving_average_filter(v, 3), (std::vector<float>{1.5f, 2, 3, 3.5f}));
  EXPECT_EQ(moving_average_filter(v, 1), v);
  EXPECT_EQ(moving_average_filter(v, 0), v);
  EXPECT_TRUE(moving_average_filter({}, 3).empty());
  // An even window covers window/2 on each side.
  EXPECT_EQ(moving_average_filter(v, 2), (std::vector<float>{1.5f, 2, 3, 3.5f}));
}

TEST(Smoothing, SavitzkyGolayInteriorIsClampedEndsAreNot) {
  const std::vector<float> four = {0.1f, 0.9f, 0.2f, 0.8f};
  EXPECT_EQ(savitzky_golay_filter(four), moving_average_filter(four, 3));
  const std::vector<float> flat(5, 0.4f);
  for (float x : savitzky_golay_filter(flat)) EXPECT_NEAR(x, 0.4f, 1e-6);

  const std::vector<float> v = {-0.5f, 0.2f, 0.9f, 0.1f, 2.0f, 1.5f};
  const std::vector<float> r = savitzky_golay_filter(v);
  ASSERT_EQ(r.size(), v.size());
  // Only the 5-point interior values are clamped to [0, 1]; the ends and their neighbours use
  // short means that are left unclamped.
  EXPECT_NEAR(r[0], (2 * v[0] + v[1]) / 3, 1e-6);  // negative, not clamped
  EXPECT_LT(r[0], 0.0f);
  EXPECT_NEAR(r[1], (v[0] + v[1] + v[2]) / 3, 1e-6);
  EXPECT_NEAR(r[2], std::clamp((-3 * v[0] + 12 * v[1] + 17 * v[2] + 12 * v[3] - 3 * v[4]) / 35, 0.0f, 1.0f), 1e-6);
  EXPECT_NEAR(r[3], std::clamp((-3 * v[1] + 12 * v[2] + 17 * v[3] + 12 * v[4] - 3 * v[5]) / 35, 0.0f, 1.0f), 1e-6);
  EXPECT_NEAR(r[4], (v[3] + v[4] + v[5]) / 3, 1e-6);
  EXPECT_NEAR(r[5], (v[4] + 2 * v[5]) / 3, 1e-6);  // above 1, not clamped
  EXPECT_GT(r[5], 1.0f);
}

TEST(ThresholdArguments, ModesNamesAndFallbacks) {
  struct Case {
    std::optional<float> threshold;
    std::optional<std::string_view> mode;
    std::optional<float> value;
    ThresholdConfig expected;
  };
  using M = ThresholdMode;
  // A threshold without a mode is a Similarity value and the value argument is ignored. With a
  // mode, value beats threshold, and without either the mode's default applies. Auto always
  // carries 0, and an unknown name falls back to Percentile, taking only the threshold.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, {M::Percentile, 0.75f}},
      {0.4f, std::nullopt, 0.9f, {M::Similarity, 0.4f}},
      {std::nullopt, "sim", std::nullopt, {M::Similarity, 0.7f}},
      {0.3f, "similarity", std::nullopt, {M::Similarity, 0.3f}},
      {0.3f, "Similarity", 0.6f, {M::Similarity, 0.6f}},
      {std::nullopt, "Percentile", std::nullopt, {M::Percentile, 0.75f}},
      {std::nullopt, "PERCENTILE", 0.5f, {M::Percentile, 0.5f}},
      {std::nullopt, "perc", std::nullopt, {M::Percentile, 0.75f}},
      {std::nullopt, "std", std::nullopt, {M::StandardDeviation, 0.8f}},
      {2.0f, "stdev", std::nullopt, {M::StandardDeviation, 2.0f}},
      {std::nullopt, "standard_deviation", 1.5f, {M::StandardDeviation, 1.5f}},
      {std::nullopt, "iqr", std::nullopt, {M::Interquartile, 1.0f}},
      {std::nullopt, "INTERQUARTILE", 0.5f, {M::Interquartile, 0.5f}},
      {0.9f, "auto", 0.1f, {M::Auto, 0.0f}},
      {std::nullopt, "median", 0.2f, {M::Percentile, 0.75f}},
      {0.6f, "median", 0.2f, {M::Percentile, 0.6f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_threshold_mode(c.threshold, c.mode, c.value), c.expected) << (c.mode ? *c.mode : "(none)");
  }
}

}  // namespace
}  // namespace selvo
