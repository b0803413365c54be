// The records of a grammar check: the category of an error, one finding
// (a proposed correction of a byte span) and the result of a whole check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/error.h"

namespace selvo {

class JsonWriter;

// What kind of error a finding reports; the code is the declaration order.
enum class ErrorCategory : uint8_t {
  CliticDeDa,
  CliticKi,
  ParticleMi,
  VowelHarmony,
  ConsonantAssimilation,
  ConsonantSoftening,
  VowelDropping,
  ApostropheProperNoun,
  ApostropheNumberDate,
  Capitalization,
  QuantityPluralClash,
  SubjectVerbAgreement,
  GenitivePossessiveClash,
  CorrelativeConjunctionPolarity,
  CompoundWordOrthography,
  ReduplicationOrthography,
  TautologyRedundancy,
  SpellingTypo,
};
inline constexpr size_t kErrorCategoryCount = 18;

// The category's name, which is also its JSON value ("CliticDeDa", ...).
std::string_view name(ErrorCategory category) noexcept;

// One proposed correction. Offsets are bytes of the checked text as the
// caller passed it; replacing [start_offset, end_offset) by `replacement`
// applies it.
struct GrammarFinding {
  ErrorCategory category = ErrorCategory::SpellingTypo;
  size_t start_offset = 0;
  size_t end_offset = 0;
  std::string original_text;  // as the rule composed it
  std::string replacement;
  std::string message_tr;
  std::string message_en;
  float confidence = 0.0f;

  bool operator==(const GrammarFinding&) const = default;

  // The finding as a JSON object, keys in field order.
  void write_json(JsonWriter& w) const;
};

// A byte span [first, second) of one token in the checked text.
using TokenSpan = std::pair<size_t, size_t>;

struct GrammarCheckResult {
  std::string original;
  std::string corrected;
  std::vector<GrammarFinding> findings;  // by start offset, equal spans once
  uint64_t processing_time_us = 0;

  // Compact JSON: "original", "corrected", "findings", "processing_time_us".
  // Fails (Json) only for text that is not valid UTF-8.
  Result<std::string> to_json() const;
};

}  // namespace selvo
