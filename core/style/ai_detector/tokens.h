// The token language model of the detector: two class-bigram models over
// the subword ids of the embedding tokenizer, one counted on human Turkish
// and one on machine-written answers. Their log-likelihood ratio over a
// text's token transitions gives the detector two inputs.
//
// Classes: 0 is the start of a text, 1 every subword id the model does not
// list, 2, 3, ... the ids of the model document's "lm" "tokens" array in
// order. The counts are the resource tokens.bin.zz: a zlib stream of
// "SVLM3", V (u32), then for the human and the machine model: the token
// total (u64), V unigram counts (u32), the number m of stored bigrams (u32),
// m strictly increasing keys previous * V + class (u32) and m counts (u32);
// all little-endian, nothing after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "style/ai_detector/model.h"

namespace selvo::ai_detector {

struct ClassCounts {
  double total = 0;
  std::vector<uint32_t> unigram;
  std::vector<uint32_t> keys;
  std::vector<uint32_t> counts;
};

class TokenLm {
 public:
  // Reads the counts and checks them against the model's specification;
  // `vocabulary` is the number of subword ids of the tokenizer. On failure
  // the message of the first problem.
  static std::variant<TokenLm, std::string> load(std::string_view zlib_bytes, const LmSpec& spec, size_t vocabulary);

  // ln P(class | previous) under model 0 (human) or 1 (machine).
  double logprob(int model, uint32_t previous, uint32_t cls) const;
  uint32_t class_of(uint32_t id) const { return id < class_of_.size() ? class_of_[id] : 1; }
  uint32_t classes() const { return v_; }

 private:
  std::vector<uint32_t> class_of_;
  ClassCounts counts_[2];
  double lambda_ = 0.7;
  uint32_t v_ = 0;
};

// The embedded model, built on first use (after MODEL() and the shared
// subword tokenizer). A defective resource is an internal fault
// "embedded data/ai_detector: ...".
const TokenLm& LM();

// The text as the token model sees it: Markdown marks and list markers
// dropped, digit runs written "0", white space reduced, trimmed and
// lowercased.
std::string lm_text(std::string_view text);

// (mean log-likelihood ratio machine over human of the token transitions,
// share of transitions the machine model finds more likely).
std::pair<double, double> transition_features(std::string_view text, const TokenLm& lm);

}  // namespace selvo::ai_detector
