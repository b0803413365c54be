/*
 * Exercises the hybrid vector end to end: packing a dense embedding and a bounded set of sparse
 * terms into one fixed-size byte array, blending dense and sparse distances by an alpha, the
 * exported metric that reads a process-wide alpha, the morphological sparse encoder's term hashing
 * and part-of-speech weights, and reciprocal rank fusion of two ranked lists. Two helpers build
 * synthetic sparse vectors and one-hot dense vectors so expected distances can be worked out by
 * hand. The alpha tests save the global alpha first and restore it at the end, so later tests see
 * the value they started with.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "embeddings/hybrid.h"
#include "embeddings/rank_fusion.h"
#include "embeddings/sparse_encoder.h"

namespace selvo {
namespace {

// Keeps indices, values and terms the same length and in input order, with no sorting; each term
// is "t" plus the decimal index, so only indices and weights affect the packed result.
MorphologicalSparseVector sparse_of(std::vector<std::pair<uint32_t, float>> items) {
  MorphologicalSparseVector v;
  for (auto [i, w] : items) {
    v.indices.push_back(i);
    v.values.push_back(w);
    v.terms.push_back("t" + std::to_string(i));
  }
  return v;
}

// One-hot vector of EMBEDDING_DIMENSION floats; hot must be below that size, since operator[] does
// no bounds check.
std::vector<float> dense_unit(size_t hot) {
  std::vector<float> v(EMBEDDING_DIMENSION, 0.0f);
  v[hot] = 1.0f;
  return v;
}

// The first 64 bytes must match the packed dense half, and each sparse slot after them takes 4
// bytes: three big-endian bytes of the index's low 24 bits, then a one-byte weight. Every byte
// after the four filled slots must be zero, so unused slots read as empty.
TEST(HybridPacking, LayoutOfTheSparseSlots) {
  const auto h = pack_hybrid_vector(dense_unit(0), sparse_of({{0x123456, 1.0f}, {0x000102, 0.001f}, {0x01ABCDEF, 10.0f},
                                                               {0x7, std::numeric_limits<float>::quiet_NaN()}}));
  // The reference dense half comes from pack_2bit itself, so this test checks placement only, not
  // the 2-bit encoding.
  const Packed2Bit dense = pack_2bit(dense_unit(0));
  EXPECT_TRUE(std::equal(dense.begin(), dense.end(), h.begin()));
  // Ordered by weight (NaN last), then written by index: 0x000102, 0x123456, 0xABCDEF (low 24 bits), 0x7.
  const uint8_t expected[] = {0x00, 0x00, 0x07, 0,     // NaN weight: q 0
                              0x00, 0x01, 0x02, 1,     // 0.001 -> floor 1
                              0x12, 0x34, 0x56, 63,    // 1.0 * 0.25 * 255 = 63.75 -> 63
                              0xAB, 0xCD, 0xEF, 255};  // 10 -> 255
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), h.begin() + 64));
  for (size_t i = 64 + sizeof(expected); i < HYBRID_VECTOR_BYTES; ++i) EXPECT_EQ(h[i], 0) << i;
}

TEST(HybridPacking, KeepsTheSixteenStrongestTermsStably) {
  std::vector<std::pair<uint32_t, float>> items;
  for (uint32_t i = 1; i <= 20; ++i) items.emplace_back(1000 - i, i <= 4 ? 0.5f : 1.0f);  // 4 weak terms
  items.emplace_back(5, 1.0f);  // a 17th strong term: ties keep input order, so it is dropped
  const auto h = pack_hybrid_vector(dense_unit(3), sparse_of(items));
  uint32_t last = 0;
  for (size_t k = 0; k < HYBRID_SPARSE_SLOTS; ++k) {
    const uint8_t* s = h.data() + 64 + 4 * k;
    // Rebuilds the 24-bit index from the slot's three big-endian bytes.
    const uint32_t index = (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2];
    // last starts at 0, so a strictly rising index also shows that no slot is left empty.
    EXPECT_GT(index, last);
    EXPECT_LE(index, 1000u - 5);  // none of the weak ones
    EXPECT_NE(index, 5u);
    last = index;
  }
}

// With empty sparse lists the sparse distance of a vector to itself is 1 while the dense distance
// is 0, so the result equals alpha: 0.5 gives 0.5. Negative and NaN alphas behave as 0.
TEST(HybridDistance, BlendsDenseAndSparse) {
  const auto a = pack_hybrid_vector(dense_unit(0), sparse_of({}));
  EXPECT_FLOAT_EQ(hybrid_distance_128(a.data(), a.data(), 0.5f), 0.5f);  // dense 0, sparse 1
  EXPECT_FLOAT_EQ(hybrid_distance_128(a.data(), a.data(), 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(hybrid_distance_128(a.data(), a.data(), -3.0f), 0.0f);
  EXPECT_FLOAT_EQ(hybrid_distance_128(a.data(), a.data(), std::numeric_limits<float>::quiet_NaN()), 0.0f);

  const auto x = pack_hybrid_vector(dense_unit(0), sparse_of({{10, 1.0f}, {20, 1.0f}}));
  const auto y = pack_hybrid_vector(dense_unit(200), sparse_of({{20, 1.0f}, {30, 1.0f}}));
  // The dense distance is taken from distance_2bit rather than hard-coded, so only the blend is
  // under test.
  const float dd = distance_2bit(x.data(), y.data());
  // x has terms 10 and 20, y has 20 and 30, all at weight 1: a similarity of 0.5 gives a sparse
  // distance of 0.5.
  const float ds = 1.0f - 0.5f;  // one shared term of two, equal weights
  EXPECT_NEAR(hybrid_distance_128(x.data(), y.data(), 1.0f), ds, 1e-6);
  EXPECT_NEAR(hybrid_distance_128(x.data(), y.data(), 7.0f), ds, 1e-6);
  // Alpha weights the sparse part: at 0.25 the result is 0.75 * dd + 0.25 * ds. Alpha 7 behaves
  // like 1.
  EXPECT_NEAR(hybrid_distance_128(x.data(), y.data(), 0.25f), 0.75f * dd + 0.25f * ds, 1e-6);
  EXPECT_NEAR(hybrid_distance_128(x.data(), x.data(), 1.0f), 0.0f, 1e-6);
  // Symmetric.
  EXPECT_EQ(hybrid_distance_128(x.data(), y.data(), 0.3f), hybrid_distance_128(y.data(), x.data(), 0.3f));
}

// x and y share the dense half and have no sparse term in common, so the exported metric returns
// the stored alpha itself. The setter clamps into [0, 1] and stores NaN as 0.
TEST(HybridMetric, AlphaIsClampedAndReadByTheExportedMetric) {
  const float saved = get_hybrid_metric_alpha();
  const auto x = pack_hybrid_vector(dense_unit(0), sparse_of({{10, 1.0f}}));
  const auto y = pack_hybrid_vector(dense_unit(0), sparse_of({{11, 1.0f}}));
  set_hybrid_metric_alpha(3.0f);
  EXPECT_EQ(get_hybrid_metric_alpha(), 1.0f);
  EXPECT_FLOAT_EQ(selvo_usearch_metric_hybrid(x.data(), y.data(), 128), 1.0f);  // no shared term
  set_hybrid_metric_alpha(-2.0f);
  EXPECT_EQ(get_hybrid_metric_alpha(), 0.0f);
  EXPECT_FLOAT_EQ(selvo_usearch_metric_hybrid(x.data(), y.data(), 128), 0.0f);  // same dense half
  set_hybrid_metric_alpha(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(get_hybrid_metric_alpha(), 0.0f);
  // A dimension other than 128, or a null pointer on either side, yields 1 whatever the alpha.
  EXPECT_EQ(selvo_usearch_metric_hybrid(x.data(), y.data(), 127), 1.0f);
  EXPECT_EQ(selvo_usearch_metric_hybrid(nullptr, y.data(), 128), 1.0f);
  EXPECT_EQ(selvo_usearch_metric_hybrid(x.data(), nullptr, 128), 1.0f);
  set_hybrid_metric_alpha(saved);
}

// Three threads call the metric while the main thread flips alpha 20000 times. Any result other
// than 0.25 or 0.75 would mean a reader saw an alpha that was never written.
TEST(HybridMetric, ReadersSeeOneOfTheValuesWrittenWhileAlphaChanges) {
  const float saved = get_hybrid_metric_alpha();
  const auto x = pack_hybrid_vector(dense_unit(0), sparse_of({{10, 1.0f}}));
  const auto y = pack_hybrid_vector(dense_unit(0), sparse_of({{11, 1.0f}}));
  // Dense distance 0, sparse 1: the metric returns alpha itself.
  set_hybrid_metric_alpha(0.25f);
  // Both the stop flag and the failure count are shared with the readers, so they are atomic.
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const float d = selvo_usearch_metric_hybrid(x.data(), y.data(), 128);
        if (d != 0.25f && d != 0.75f) bad.fetch_add(1);
      }
    });
  }
  // Odd i writes 0.25 and even i writes 0.75; the last pass, i = 19999, leaves 0.25.
  for (int i = 0; i < 20000; ++i) set_hybrid_metric_alpha(i % 2 ? 0.25f : 0.75f);
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad.load(), 0);
  set_hybrid_metric_alpha(saved);
}

// The expected index folds the 64-bit FNV-1a hash to 24 bits: h ^ (h >> 24) ^ (h >> 48), masked to
// its low 24 bits.
TEST(SparseEncoder, TermIndexIsTheFoldedFnvHash) {
  // FNV-1a 64 of "" is the offset basis 0xcbf29ce484222325.
  const uint64_t h = 0xcbf29ce484222325ull;
  EXPECT_EQ(sparse_term_index(""), static_cast<uint32_t>((h ^ (h >> 24) ^ (h >> 48)) & 0xFFFFFF));
  EXPECT_EQ(sparse_term_index("kitap"), sparse_term_index(std::string("kitap")));
  EXPECT_NE(sparse_term_index("kitap"), sparse_term_index("kitab"));
  // Multi-byte UTF-8 words are included. Every index must lie in [1, 2^24), so it fits the three
  // index bytes of a slot and never equals 0, the value that unused slots hold.
  for (const char* t : {"a", "ev", "kitap", "İstanbul", "çiçek"}) {
    const uint32_t i = sparse_term_index(t);
    EXPECT_GE(i, 1u);
    EXPECT_LT(i, 1u << 24);
  }
}

// Each case passes a single parse. An empty parse list gets 0.9, and a proper noun ranks above a
// plain noun.
TEST(SparseEncoder, PosWeights) {
  auto parse = [](PrimaryPos p, SecondaryPos s = SecondaryPos::None) {
    MorphParse m;
    m.primary_pos = p;
    m.secondary_pos = s;
    return std::vector<MorphParse>{m};
  };
  EXPECT_FLOAT_EQ(sparse_pos_weight({}), 0.9f);
  EXPECT_FLOAT_EQ(sparse_pos_weight(parse(PrimaryPos::Noun, SecondaryPos::ProperNoun)), 1.8f);
  EXPECT_FLOAT_EQ(sparse_pos_weight(parse(PrimaryPos::Noun)), 1.3f);
  EXPECT_FLOAT_EQ(sparse_pos_weight(parse(PrimaryPos::Verb)), 1.0f);
  EXPECT_FLOAT_EQ(sparse_pos_weight(parse(PrimaryPos::Adj)), 1.0f);
  EXPECT_FLOAT_EQ(sparse_pos_weight(parse(PrimaryPos::Adv)), 0.7f);
  EXPECT_FLOAT_EQ(sparse_pos_weight(parse(PrimaryPos::Num)), 1.6f);
  EXPECT_FLOAT_EQ(sparse_pos_weight(parse(PrimaryPos::Interj)), 0.8f);
  // Pronouns, conjunctions, postpositions and question particles all weigh 0.2.
  for (PrimaryPos p : {PrimaryPos::Pron, PrimaryPos::Conj, PrimaryPos::Postp, PrimaryPos::Q}) {
    EXPECT_FLOAT_EQ(sparse_pos_weight(parse(p)), 0.2f);
  }
  EXPECT_FLOAT_EQ(sparse_pos_weight(parse(PrimaryPos::Det)), 0.8f);
}

// Empty text, stopwords only, or punctuation only must each produce no terms at all.
TEST(SparseEncoder, RootsLemmasCountsAndStopwords) {
  MorphologicalSparseEncoder enc;
  EXPECT_TRUE(enc.encode_sparse("").indices.empty());
  EXPECT_TRUE(enc.encode_sparse("ve ile ama bu").indices.empty());
  EXPECT_TRUE(enc.encode_sparse("... ?! ,").indices.empty());

  const auto v = enc.encode_sparse("Kitaplar masada. Kitabı okudum.");
  ASSERT_EQ(v.indices.size(), v.values.size());
  ASSERT_EQ(v.indices.size(), v.terms.size());
  // Indices must be non-decreasing, and each term's index must be its own sparse_term_index.
  for (size_t i = 1; i < v.indices.size(); ++i) EXPECT_LE(v.indices[i - 1], v.indices[i]);
  // Returns -1 for a missing term, which then fails the "> 0" checks below.
  auto find = [&](const std::string& term) -> float {
    for (size_t i = 0; i < v.terms.size(); ++i) {
      if (v.terms[i] == term) {
        EXPECT_EQ(v.indices[i], sparse_term_index(term));
        return v.values[i];
      }
    }
    return -1.0f;
  };
  // "kitap" is the root of both words (of every one of their first three
  // analyses): a noun seen n >= 2 times weighs 1.3 * 2.2 n / (n + 1.2).
  const float kitap = find("kitap");
  bool matches = false;
  // The exact count of "kitap" depends on how many analyses contribute, so any n from 2 to 6
  // passes; for example, n = 2 gives 1.3 * 2.2 * 2 / 3.2 = 1.7875.
  for (int n = 2; n <= 6; ++n) matches |= std::fabs(kitap - 1.3f * 2.2f * n / (n + 1.2f)) < 1e-5f;
  EXPECT_TRUE(matches) << kitap;
  EXPECT_GT(find("masa"), 0.0f);
  EXPECT_GT(find("oku"), 0.0f);
}

// With the default k of 60, rank 1 scores 1 / (60 + 1); the score passed in with the id is
// ignored.
TEST(RankFusion, ReciprocalRanksWithAlphaOnTheSparseList) {
  auto r = reciprocal_rank_fusion({{7, 0.9f}}, {});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, 7u);
  EXPECT_FLOAT_EQ(r[0].second, 1.0f / 61.0f);

  // Id 1 is first in both lists, so it scores 1/61 + 1/61 = 2/61.
  r = reciprocal_rank_fusion({{1, 0}, {2, 0}}, {{1, 0}, {3, 0}});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].first, 1u);
  EXPECT_FLOAT_EQ(r[0].second, 2.0f / 61.0f);
  // 2 and 3 tie at 1/62: first appearance (dense) first.
  EXPECT_EQ(r[1].first, 2u);
  EXPECT_EQ(r[2].first, 3u);

  // With alpha 0 the sparse list adds nothing: 1 keeps its dense 1/61, and 9 is still listed, at
  // score 0.
  r = reciprocal_rank_fusion({{1, 0}}, {{9, 0}, {1, 0}}, 60.0f, 0.0f);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].first, 1u);
  EXPECT_EQ(r[1], (FusedResult{9, 0.0f}));

  // An id repeated in one list accumulates; k changes the scale.
  r = reciprocal_rank_fusion({{4, 0}, {4, 0}}, {}, 0.0f);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FLOAT_EQ(r[0].second, 1.0f + 0.5f);
  EXPECT_TRUE(reciprocal_rank_fusion({}, {}).empty());
}

}  // namespace
}  // namespace selvo
