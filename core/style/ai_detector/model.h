// The detector's classifier: an ensemble of regression trees (trained
// offline with LightGBM, tools/train_ai_detector.py) with Platt scaling on
// top, carried as one JSON document compiled into the library
// (core/data/ai_detector/model.json). Besides the trees the document holds
// the standardisation statistics and display texts of the 75 inputs, the
// decision thresholds, the phrase patterns and the token language model's
// vocabulary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace selvo::ai_detector {

inline constexpr size_t kModelInputs = 75;

struct InputSpec {
  std::string key;   // e.g. "commas_per_sentence"
  std::string name;  // Turkish display name
  std::string desc;  // one Turkish sentence ending in "."
  double mean = 0;
  double scale = 1;
  double ai_mean = 0;
  double human_mean = 0;
};

struct Platt {
  double a = 1;
  double b = 0;
};

// Where a phrase pattern is looked for.
enum class PatternPlace : uint8_t { Opener, Closer, SentStart, Phrase };
std::string_view place_file_name(PatternPlace p);  // "opener", "closer", "sent_start", "phrase"

struct PatternSpec {
  PatternPlace kind = PatternPlace::Phrase;
  std::string pattern;  // lowercase words joined by single spaces
  double ai_rate = 0;
  double human_rate = 0;
  double weight = 0;
};

// One regression tree as parallel arrays; a child c >= 0 is internal node c,
// c < 0 is leaf ~c.
struct Tree {
  std::vector<uint32_t> split_feature;
  std::vector<double> threshold;
  std::vector<int32_t> left;
  std::vector<int32_t> right;
  std::vector<double> internal_value;
  std::vector<double> leaf_value;
};

struct LmSpec {
  std::string tokenizer;
  double lambda = 0.7;
  uint64_t vocab_size = 0;
  std::vector<uint32_t> tokens;
};

struct Model {
  std::string model_version;
  std::vector<InputSpec> inputs;
  Platt calibration;
  double threshold = 0.5;
  double uncertain_low = 0.5;
  uint64_t min_words = 0;
  std::vector<PatternSpec> patterns;
  std::vector<Tree> trees;
  LmSpec lm;

  // Parses and validates a model document; on failure the parse or
  // validation message.
  static std::variant<Model, std::string> parse(std::string_view json);

  // The sum of the trees' leaf values for the standardised inputs z.
  double raw_score(const double* z) const;
  // Each input's share of raw_score(z) (kModelInputs values).
  std::vector<double> contributions(const double* z) const;
  // 1 / (1 + exp(-(a * raw + b))).
  double calibrate(double raw) const;
};

// The embedded model, parsed on first use. A defective document is an
// internal fault "embedded data/ai_detector/model.json: ...".
const Model& MODEL();

}  // namespace selvo::ai_detector
