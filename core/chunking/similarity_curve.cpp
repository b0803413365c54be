/*
 * Smooths curves of neighbouring-sentence similarities and turns a curve into one cut threshold.
 * calculate_threshold dispatches on the ThresholdConfig mode: a fixed value, a low quantile from
 * calculate_quantile, the mean minus some standard deviations, or the first quartile minus some
 * interquartile ranges; Auto picks between the middle two by the curve's length.
 * parse_threshold_mode builds that config from optional arguments. The two filters are independent
 * of the threshold code and of each other, except that the Savitzky-Golay filter falls back to the
 * moving average on short input.
 */
#include "chunking/similarity_curve.h"

#include <algorithm>
#include <cmath>
#include <string>


namespace selvo {

namespace {

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

// Ascending, NaN last (a plain `<` is no strict weak order with NaN).
bool less_nan_last(float a, float b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// Population standard deviation (divides by n, not n - 1); callers must pass a non-empty span.
// Example: {0.2, 0.4, 0.6} with k = 0.8 gives mean 0.4, sd ≈ 0.163, result ≈ 0.269.
float mean_minus_stdevs(std::span<const float> values, float k) {
  double sum = 0;
  for (float v : values) sum += v;
  const double mean = sum / static_cast<double>(values.size());
  double sq = 0;
  for (float v : values) sq += (v - mean) * (v - mean);
  const double sd = std::sqrt(sq / static_cast<double>(values.size()));
  return clamp01(static_cast<float>(mean - k * sd));
}

float percentile_threshold(std::span<const float> values, float value) {
  const float v = clamp01(value);
  // A strictness v maps to the quantile p = (1 - v) * 0.4, so a higher value gives a lower
  // quantile: v = 0.75 gives the 10th percentile, v = 1 gives 0 and is raised to 0.02, v = 0 gives
  // 0.4.
  float p = (1.0f - v) * 0.4f;
  p = std::min(std::max(p, 0.02f), 0.5f);
  return calculate_quantile(values, p);
}

}  // namespace

float calculate_quantile(std::span<const float> values, float q) {
  if (values.empty()) return 0;
  // A single value is returned as is, whatever q is.
  if (values.size() == 1) return values[0];
  std::vector<float> sorted(values.begin(), values.end());
  std::stable_sort(sorted.begin(), sorted.end(), less_nan_last);
  // clamp() would pass a NaN q through; a NaN quantile position reads as 0.
  const float qc = std::isnan(q) ? 0.0f : clamp01(q);
  // x is the fractional position in [0, n - 1]. Example: {0.1, 0.3, 0.5, 0.9} at q = 0.25 gives x
  // = 0.75, lo = 0, hi = 1, result 0.25 * 0.1 + 0.75 * 0.3 = 0.25.
  const double x = static_cast<double>(qc) * static_cast<double>(sorted.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(x));
  const size_t hi = static_cast<size_t>(std::ceil(x));
  if (lo == hi) return sorted[lo];
  const double frac = x - static_cast<double>(lo);
  return static_cast<float>((1.0 - frac) * sorted[lo] + frac * sorted[hi]);
}

float calculate_threshold(std::span<const float> values, ThresholdConfig config) {
  // Checked before the switch, so an empty curve gives 0.32 even in Similarity mode, where the
  // value would otherwise be returned.
  if (values.empty()) return 0.32f;
  switch (config.mode) {
    case ThresholdMode::Similarity:
      // Returned unclamped, unlike the other modes.
      return config.value;
    case ThresholdMode::Percentile:
      return percentile_threshold(values, config.value);
    case ThresholdMode::StandardDeviation:
      return mean_minus_stdevs(values, config.value);
    case ThresholdMode::Interquartile: {
      const float q1 = calculate_quantile(values, 0.25f);
      const float q3 = calculate_quantile(values, 0.75f);
      // Example: q1 = 0.4, q3 = 0.6, value 1 gives 0.4 - 0.2 = 0.2.
      return clamp01(q1 - config.value * std::max(q3 - q1, 0.0f));
    }
    case ThresholdMode::Auto:
      // More than 5 values use mean minus 0.8 sd; 1 to 5 values use the 10th percentile
      // (strictness 0.75).
      return values.size() > 5 ? mean_minus_stdevs(values, 0.8f) : percentile_threshold(values, 0.75f);
  }
  // Reached only for a mode value outside the listed cases.
  return 0.32f;
}

std::vector<float> moving_average_filter(std::span<const float> values, size_t window) {
  std::vector<float> out(values.begin(), values.end());
  if (window <= 1 || values.empty()) return out;
  const size_t n = values.size();
  // The window spans i - h .. i + h, so an even window behaves like the next odd one: window 4
  // averages up to 5 values.
  const size_t h = window / 2;
  for (size_t i = 0; i < n; ++i) {
    // Ends are cut, not padded. Example: n = 3, window 3 gives out[0] = (v0 + v1) / 2 and out[1] =
    // (v0 + v1 + v2) / 3.
    const size_t lo = i > h ? i - h : 0;
    const size_t hi = std::min(i + h, n - 1);
    double sum = 0;
    for (size_t j = lo; j <= hi; ++j) sum += values[j];
    out[i] = static_cast<float>(sum / static_cast<double>(hi - lo + 1));
  }
  return out;
}

std::vector<float> savitzky_golay_filter(std::span<const float> values) {
  const size_t n = values.size();
  // With fewer than 5 values the 5-point kernel would have no interior point.
  if (n < 5) return moving_average_filter(values, 3);
  const std::span<const float> v = values;
  std::vector<float> r(n);
  r[0] = (2 * v[0] + v[1]) / 3;
  r[1] = (v[0] + v[1] + v[2]) / 3;
  for (size_t i = 2; i + 2 < n; ++i) {
    // The weights -3, 12, 17, 12, -3 sum to 35, so a constant curve comes out unchanged; only
    // these interior points are clamped.
    r[i] = clamp01((-3 * v[i - 2] + 12 * v[i - 1] + 17 * v[i] + 12 * v[i + 1] - 3 * v[i + 2]) / 35);
  }
  r[n - 2] = (v[n - 3] + v[n - 2] + v[n - 1]) / 3;
  r[n - 1] = (v[n - 2] + 2 * v[n - 1]) / 3;
  return r;
}

ThresholdConfig parse_threshold_mode(std::optional<float> threshold, std::optional<std::string_view> mode,
                                     std::optional<float> value) {
  if (!mode) {
    if (threshold) return {ThresholdMode::Similarity, *threshold};
    return {ThresholdMode::Percentile, 0.75f};
  }
  // The mode names are English words: ASCII lowercase, so that "PERCENTILE"
  // matches too (Turkish lowercase would make its I a dotless ı).
  std::string m(*mode);
  for (char& c : m) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Precedence: value, then threshold, then the mode's default.
  auto pick = [&](float fallback) { return value ? *value : threshold ? *threshold : fallback; };
  if (m == "similarity" || m == "sim") return {ThresholdMode::Similarity, pick(0.7f)};
  if (m == "percentile" || m == "perc") return {ThresholdMode::Percentile, pick(0.75f)};
  if (m == "standard_deviation" || m == "stdev" || m == "std") return {ThresholdMode::StandardDeviation, pick(0.8f)};
  if (m == "interquartile" || m == "iqr") return {ThresholdMode::Interquartile, pick(1.0f)};
  // Auto ignores both value and threshold.
  if (m == "auto") return {ThresholdMode::Auto, 0.0f};
  // An unrecognised mode uses threshold, not value.
  return {ThresholdMode::Percentile, threshold ? *threshold : 0.75f};
}

}  // namespace selvo
