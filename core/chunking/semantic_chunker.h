// Cuts a text where the topic changes: every sentence is embedded, the
// similarity of each sentence to the next forms a curve, a threshold is
// derived from the (optionally smoothed) curve, and a chunk ends before a
// sentence that follows a local dip below the threshold (more readily at a
// line break), as long as the chunk has its minimum size; a token budget
// ends a chunk anywhere.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chunking/chunk.h"
#include "chunking/similarity_curve.h"
#include "embeddings/embeddings.h"

namespace selvo {

class SemanticChunker {
 public:
  static constexpr size_t kDefaultChunkSize = 512;
  static constexpr size_t kDefaultMinChunkSize = 30;

  // A chunk size below 1 becomes 1; the other fields take their defaults.
  explicit SemanticChunker(size_t chunk_size = kDefaultChunkSize, ThresholdConfig threshold = {},
                           std::shared_ptr<const TurkishEmbeddings> model = nullptr);

  SemanticChunker& with_similarity_window(size_t n);
  SemanticChunker& with_min_sentences_per_chunk(size_t n);
  SemanticChunker& with_min_chunk_size(size_t tokens);
  SemanticChunker& with_smoothing(bool on);

  std::vector<Chunk> chunk(std::string_view text) const;
  std::vector<std::vector<Chunk>> chunk_batch(const std::vector<std::string>& texts) const;

  size_t chunk_size() const { return chunk_size_; }
  ThresholdConfig threshold() const { return threshold_; }
  size_t similarity_window() const { return similarity_window_; }
  size_t min_chunk_size() const { return min_chunk_size_; }
  size_t min_sentences_per_chunk() const { return min_sentences_; }
  bool use_smoothing() const { return use_smoothing_; }
  const std::shared_ptr<const TurkishEmbeddings>& model() const { return model_; }

 private:
  size_t chunk_size_;
  ThresholdConfig threshold_;
  size_t similarity_window_ = 1;  // kept for callers that set it; no part of the cut rule
  size_t min_chunk_size_ = kDefaultMinChunkSize;
  size_t min_sentences_ = 1;
  bool use_smoothing_ = true;
  std::shared_ptr<const TurkishEmbeddings> model_;
};

// Where a semantic chunker cuts, given the similarities of neighbouring
// sentences (n - 1 of them for n sentences) and whether a line feed lies
// between them: cut[i] is true when a cut is proposed before sentence i + 1.
// `threshold` is the value derived from the curve.
std::vector<bool> propose_cuts(const std::vector<float>& similarities, const std::vector<bool>& line_breaks,
                               float threshold);

// The sentence ranges [first, last) of the chunks: a chunk ends before
// sentence i when it would exceed `chunk_size` with i, or when a cut is
// proposed before i and the chunk already has `min_chunk_size` tokens and
// `min_sentences` sentences.
std::vector<std::pair<size_t, size_t>> semantic_groups(const std::vector<size_t>& token_counts,
                                                       const std::vector<bool>& cut, size_t chunk_size,
                                                       size_t min_chunk_size, size_t min_sentences);

// The threshold of a similarity curve: smoothed by Savitzky-Golay above 9
// values or by a 3-window moving average from 6 to 9 when `smoothing` is
// on, then calculate_threshold().
float curve_threshold(const std::vector<float>& similarities, ThresholdConfig config, bool smoothing);

}  // namespace selvo
