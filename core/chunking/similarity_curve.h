// Numeric helpers of the semantic chunkers: smoothing of the curve of
// neighbouring-sentence similarities, linear-interpolation quantiles, and
// the threshold configuration that turns a curve into a cut threshold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace selvo {

enum class ThresholdMode : uint8_t {
  Similarity = 0,         // the value is the threshold itself
  Percentile = 1,         // a strictness in [0, 1], mapped to a low quantile of the curve
  StandardDeviation = 2,  // standard deviations below the mean
  Interquartile = 3,      // interquartile ranges below the first quartile
  Auto = 4,               // chosen from the curve's length; the value is ignored
};

struct ThresholdConfig {
  ThresholdMode mode = ThresholdMode::Percentile;
  float value = 0.75f;

  bool operator==(const ThresholdConfig&) const = default;
};

// Linear-interpolation quantile of `values` at clamp(q, 0, 1); 0 for no
// values, the value itself for one. NaN values sort last.
float calculate_quantile(std::span<const float> values, float q);

// The cut threshold of a curve under `config`; 0.32 for an empty curve.
float calculate_threshold(std::span<const float> values, ThresholdConfig config);

// Mean over a centred window of `window` (cut at the ends, mean over the
// elements present); a copy when window <= 1.
std::vector<float> moving_average_filter(std::span<const float> values, size_t window);

// 5-point quadratic Savitzky-Golay smoothing, interior points clamped to
// [0, 1], three-point means at the two points of each end; the 3-window
// moving average for fewer than 5 values.
std::vector<float> savitzky_golay_filter(std::span<const float> values);

// The configuration of the Python arguments threshold, threshold_mode and
// threshold_value. Without a mode: similarity mode with `threshold` when it
// is given, else percentile 0.75. A mode (any case) is one of similarity/sim,
// percentile/perc, standard_deviation/stdev/std, interquartile/iqr, auto;
// its value is threshold_value, else threshold, else the mode's default
// (0.7, 0.75, 0.8, 1.0). Any other mode string is percentile with
// `threshold` or 0.75.
ThresholdConfig parse_threshold_mode(std::optional<float> threshold, std::optional<std::string_view> mode,
                                     std::optional<float> value);

}  // namespace selvo
