// The detector of machine-written Turkish: how likely a text is to have been
// written by a large language model, with the reasons in Turkish.
//
// A text becomes 75 inputs (68 content features of the preprocessed text,
// 5 phrase-pattern inputs and 2 token-transition inputs of the text as
// given), which are standardised and scored by the tree ensemble; Platt
// scaling turns the score into a probability, and one of five verdicts
// follows. For a decided text the result lists the inputs that pushed the
// score most, the machine-typical phrases found, and a Markdown report in
// Turkish.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "style/ai_detector/model.h"
#include "style/ai_detector/patterns.h"
#include "style/ai_detector/scope.h"
#include "style/ai_detector/tokens.h"
#include "util/error.h"

namespace selvo {
class JsonWriter;
}

namespace selvo::ai_detector {

enum class AiVerdict : uint8_t { Ai = 0, Uncertain = 1, Human = 2, TooShort = 3, OutOfScope = 4 };
std::string_view verdict_json_name(AiVerdict v);  // "ai", "uncertain", "human", "too_short", "out_of_scope"
std::string_view verdict_label(AiVerdict v);      // "AI", "emin değil", "insan", "çok kısa", "kapsam dışı"

// Where a phrase was found: the places of the model file, in the same order.
using PatternKind = PatternPlace;
std::string_view pattern_kind_json_name(PatternKind k);  // "opener", "closer", "sentence_start", "phrase"
std::string_view pattern_kind_label(PatternKind k);      // "giriş", "kapanış", "cümle başı", "kalıp ifade"

inline constexpr size_t kMinDistinctWords = 20;
inline constexpr size_t kMaxSignals = 20;

struct AiSignal {
  std::string key;
  std::string name;
  double value = 0;  // the raw input value
  double ai_mean = 0;
  double human_mean = 0;
  double contribution = 0;  // share of the raw score; positive pushes towards "ai"
};

struct AiPattern {
  std::string pattern;
  double ai_rate = 0;
  double human_rate = 0;
  PatternKind kind = PatternKind::Phrase;
};

struct AiDetection {
  std::string model_version;
  AiVerdict verdict = AiVerdict::TooShort;
  std::optional<double> ai_probability;  // for "ai", "uncertain" and "human" only
  double threshold = 0;
  double uncertain_low = 0;
  uint64_t n_words = 0;
  uint64_t n_distinct_words = 0;
  uint64_t min_words = 0;
  uint64_t min_distinct_words = kMinDistinctWords;
  std::optional<ScopeWarning> scope;
  std::vector<AiSignal> signals;
  std::vector<AiPattern> patterns;
  std::string report;
};

// The 75 input values in model order, the phrase patterns found, and the
// word counts.
struct Inputs {
  std::vector<double> values;
  std::vector<const PatternSpec*> patterns;
  size_t n_words = 0;
  size_t n_distinct_words = 0;
};

// A scored window of a long text: 80 words, windows starting every 40.
struct Section {
  std::string_view text;
  size_t first_word = 0;  // 1-based
  size_t last_word = 0;
  double probability = 0;
};

// Where one model input comes from.
struct Source {
  enum class Kind : uint8_t { Content, Pattern, Token };
  Kind kind = Kind::Content;
  size_t index = 0;
};

class AiDetector {
 public:
  // Resolves every input key of the model (an unknown key is an internal
  // fault). The model, index and token model must outlive the detector.
  AiDetector(const Model& model, const PatternIndex& index, const TokenLm& lm);

  // The detector of the embedded model, built on first use.
  static const AiDetector& shared();

  Inputs inputs(std::string_view text) const;
  // The calibrated probability alone: no scope, length or explanation.
  double probability(std::string_view text) const;
  // Never fails.
  AiDetection detect(std::string_view text) const;
  std::vector<Section> sections(std::string_view text) const;
  std::string signal_sentence(const AiSignal& s) const;

  const Model& model() const { return model_; }
  const std::vector<Source>& sources() const { return sources_; }

 private:
  double raw_score(const Inputs& in, std::vector<double>* z_out) const;

  const Model& model_;
  const PatternIndex& index_;
  const TokenLm& lm_;
  std::vector<Source> sources_;
};

// The same through the shared detector.
AiDetection detect(std::string_view text);
double probability(std::string_view text);
std::vector<Section> sections(std::string_view text);
Inputs inputs(std::string_view text);

// The report's number formats: num() with 0, 1 or 2 decimals by size and a
// decimal comma; pct() as a Turkish percentage ("%84", "%9,9").
std::string num(double x);
std::string pct(double p);

// The detection as a JSON object (keys in the documented order).
void write_detection(JsonWriter& w, const AiDetection& d);
Result<std::string> detection_json(const AiDetection& d);

}  // namespace selvo::ai_detector
