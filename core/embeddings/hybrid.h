// Hybrid vectors: 128 bytes holding the 2-bit packed dense embedding of a
// text (bytes 0-63) and its 16 strongest sparse terms (bytes 64-127), with a
// distance that blends the dense and the sparse distance by a weight alpha,
// and that distance exported as a C function for USearch.
//
// Sparse slot k (bytes 64+4k ... 67+4k): the term index as a 24-bit
// big-endian number, then the weight quantized as weight * 0.25 * 255,
// clamped to [1, 255] (NaN gives 0). Used slots come first in ascending
// index order; a slot whose index bytes are zero ends them.
//
// The process-wide alpha is read by the exported metric on every call; the
// index may call it from its own threads while Python changes alpha, so it
// is a lock-free atomic read with relaxed order (each call uses whichever
// value it sees).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "embeddings/embeddings.h"
#include "embeddings/sparse_encoder.h"

namespace selvo {

inline constexpr size_t HYBRID_VECTOR_BYTES = 128;
inline constexpr size_t HYBRID_SPARSE_SLOTS = 16;

using HybridVector = std::array<uint8_t, HYBRID_VECTOR_BYTES>;

// Bytes 0-63 the 2-bit packing of `dense` (256 values); the 16 largest
// sparse weights (stable among equals), written in index order.
HybridVector pack_hybrid_vector(std::span<const float> dense, const MorphologicalSparseVector& sparse);

// (1 - w) * dense distance + w * sparse distance with w = min(alpha, 1);
// the dense distance alone for alpha <= 0 (and NaN).
float hybrid_distance_128(const uint8_t* a, const uint8_t* b, float alpha) noexcept;

// The weight of the exported metric, initially 0.5; set clamps to [0, 1]
// (NaN stores 0).
float get_hybrid_metric_alpha() noexcept;
void set_hybrid_metric_alpha(float alpha) noexcept;

class TurkishHybridEmbeddings {
 public:
  TurkishHybridEmbeddings() = default;

  HybridVector embed_hybrid(std::string_view text) const;
  std::vector<HybridVector> embed_hybrid_batch(const std::vector<std::string>& texts) const;

  const TurkishEmbeddings& dense() const { return dense_; }
  const MorphologicalSparseEncoder& sparse() const { return sparse_; }

 private:
  TurkishEmbeddings dense_;
  MorphologicalSparseEncoder sparse_;
};

}  // namespace selvo

// The hybrid distance of the first 128 bytes at a and b with the current
// process-wide alpha; 1.0 when n < 128 or a pointer is null.
extern "C" {
__attribute__((visibility("default"))) float selvo_usearch_metric_hybrid(const void* a, const void* b, size_t n);
}
