/*
 * Builds 128-byte hybrid vectors from a dense embedding and a sparse term vector, and blends their
 * distances. pack_hybrid_vector keeps the 16 heaviest terms and writes them in ascending index
 * order, which lets read_slots stop at the first zero index and lets hybrid_distance_128 merge two
 * vectors' slots in a single pass. The blend weight lives in one process-wide atomic;
 * set_hybrid_metric_alpha writes it and the exported metric reads it on every call.
 */
#include "embeddings/hybrid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>

namespace selvo {

namespace {

// Relaxed order suffices because the float is the only shared datum; no other memory depends on
// it.
std::atomic<float> g_alpha{0.5f};
static_assert(std::atomic<float>::is_always_lock_free, "the metric weight must be read without a lock");

uint8_t quantize_weight(float w) {
  if (std::isnan(w)) return 0;
  // Scales by 63.75 and truncates, so weights of 4 or more saturate at 255. Example: 1.3 gives
  // 82.875, stored as 82. Zero and negative weights become 1, so a stored term never has weight 0.
  const float q = std::clamp(w * 0.25f * 255.0f, 1.0f, 255.0f);
  return static_cast<uint8_t>(q);
}

struct Slot {
  uint32_t index;
  uint32_t q;
};

// The used slots of a hybrid vector, in stored (ascending index) order.
size_t read_slots(const uint8_t* v, Slot (&out)[HYBRID_SPARSE_SLOTS]) noexcept {
  size_t n = 0;
  for (size_t k = 0; k < HYBRID_SPARSE_SLOTS; ++k) {
    const uint8_t* s = v + PACKED_2BIT_BYTES + 4 * k;
    const uint32_t index = (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2];
    if (index == 0) break;
    out[n++] = Slot{index, s[3]};
  }
  return n;
}

}  // namespace

HybridVector pack_hybrid_vector(std::span<const float> dense, const MorphologicalSparseVector& sparse) {
  HybridVector out{};
  const Packed2Bit packed = pack_2bit(dense);
  std::copy(packed.begin(), packed.end(), out.begin());

  // Only as many terms as both lists cover.
  const size_t n = std::min(sparse.indices.size(), sparse.values.size());
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Highest weight first, stable among equals; NaN weights sort last.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const float x = sparse.values[a], y = sparse.values[b];
    if (std::isnan(y)) return !std::isnan(x);
    return x > y;
  });
  // Keeps the 16 heaviest; ties keep input order because the sort is stable.
  order.resize(std::min(n, HYBRID_SPARSE_SLOTS));
  // Reordered by masked index for the merge in hybrid_distance_128; stability keeps equal indices
  // in weight order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return (sparse.indices[a] & 0xFFFFFFu) < (sparse.indices[b] & 0xFFFFFFu); });
  for (size_t k = 0; k < order.size(); ++k) {
    uint8_t* s = out.data() + PACKED_2BIT_BYTES + 4 * k;
    const uint32_t index = sparse.indices[order[k]] & 0xFFFFFFu;
    s[0] = static_cast<uint8_t>(index >> 16);
    s[1] = static_cast<uint8_t>(index >> 8);
    s[2] = static_cast<uint8_t>(index);
    s[3] = quantize_weight(sparse.values[order[k]]);
  }
  return out;
}

float hybrid_distance_128(const uint8_t* a, const uint8_t* b, float alpha) noexcept {
  const float dd = distance_2bit(a, b);
  // !(alpha > 0) also catches NaN and skips decoding the sparse slots.
  if (!(alpha > 0)) return dd;
  Slot sa[HYBRID_SPARSE_SLOTS], sb[HYBRID_SPARSE_SLOTS];
  const size_t na_slots = read_slots(a, sa), nb_slots = read_slots(b, sb);
  uint64_t na = 0, nb = 0, dot = 0;
  for (size_t i = 0; i < na_slots; ++i) na += sa[i].q * sa[i].q;
  for (size_t i = 0; i < nb_slots; ++i) nb += sb[i].q * sb[i].q;
  // Without slots on either side (or with only zero weights, which only NaN yields) the sparse
  // part counts as fully distant.
  float ds = 1.0f;
  if (na_slots > 0 && nb_slots > 0 && na > 0 && nb > 0) {
    // Merge of the two index-ordered lists; a repeated index (two terms with
    // one hash) pairs each slot of a with each equal slot of b.
    size_t i = 0, j = 0;
    while (i < na_slots && j < nb_slots) {
      if (sa[i].index < sb[j].index) {
        ++i;
      } else if (sb[j].index < sa[i].index) {
        ++j;
      } else {
        const uint32_t index = sa[i].index;
        size_t i_end = i, j_end = j;
        while (i_end < na_slots && sa[i_end].index == index) ++i_end;
        while (j_end < nb_slots && sb[j_end].index == index) ++j_end;
        for (size_t x = i; x < i_end; ++x) {
          for (size_t y = j; y < j_end; ++y) dot += sa[x].q * sb[y].q;
        }
        i = i_end;
        j = j_end;
      }
    }
    const float c = std::sqrt(static_cast<float>(na) * static_cast<float>(nb));
    // Repeated indices can make dot exceed c. Example: a has two slots of index 5 with q = 1, b
    // has one: na = 2, nb = 1, dot = 2, ratio ≈ 1.41, capped to 1.
    if (c >= 1e-12f) ds = 1.0f - std::min(static_cast<float>(dot) / c, 1.0f);
  }
  const float w = std::min(alpha, 1.0f);
  // Example: alpha 0.5, dd = 0.2, ds = 0.6 gives 0.4.
  return (1.0f - w) * dd + w * ds;
}

float get_hybrid_metric_alpha() noexcept { return g_alpha.load(std::memory_order_relaxed); }

void set_hybrid_metric_alpha(float alpha) noexcept {
  const float v = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  g_alpha.store(v, std::memory_order_relaxed);
}

HybridVector TurkishHybridEmbeddings::embed_hybrid(std::string_view text) const {
  return pack_hybrid_vector(dense_.embed(text), sparse_.encode_sparse(text));
}

std::vector<HybridVector> TurkishHybridEmbeddings::embed_hybrid_batch(const std::vector<std::string>& texts) const {
  std::vector<HybridVector> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(embed_hybrid(t));
  return out;
}

}  // namespace selvo

extern "C" float selvo_usearch_metric_hybrid(const void* a, const void* b, size_t n) {
  if (n < selvo::HYBRID_VECTOR_BYTES || a == nullptr || b == nullptr) return 1.0f;
  return selvo::hybrid_distance_128(static_cast<const uint8_t*>(a), static_cast<const uint8_t*>(b),
                                    selvo::get_hybrid_metric_alpha());
}
