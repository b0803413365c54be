// Sparse lexical vectors for keyword-style retrieval: each content word of a
// text contributes its roots and lemmas (first three analyses) and, for long
// words, the two halves of its first compound split; a term's weight comes
// from the word's part of speech and a saturating function of its count, and
// its index is a 24-bit hash of its text, so no vocabulary is needed and an
// index means the same in every process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morphology/analyzer.h"
#include "morphology/compound_decomposer.h"
#include "morphology/stopwords.h"

namespace selvo {

// Three lists of equal length, ordered by index ascending.
struct MorphologicalSparseVector {
  std::vector<uint32_t> indices;  // 1 ... 2^24 - 1
  std::vector<float> values;
  std::vector<std::string> terms;  // lowercase
};

// The index of a term: FNV-1a 64 of its bytes folded as h ^ h>>24 ^ h>>48,
// low 24 bits, 0 taken as 1.
uint32_t sparse_term_index(std::string_view term) noexcept;

// Part-of-speech weight of a word by its first analysis (0.9 without one).
float sparse_pos_weight(const std::vector<MorphParse>& analyses) noexcept;

class MorphologicalSparseEncoder {
 public:
  MorphologicalSparseEncoder();

  MorphologicalSparseVector encode_sparse(std::string_view text) const;

 private:
  TurkishMorphology morphology_;
  CompoundDecomposer decomposer_;
  const TurkishStopwords* stopwords_;
};

}  // namespace selvo
