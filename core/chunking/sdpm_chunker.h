// Semantic double-pass merge: the semantic chunker's chunks, then a greedy
// left-to-right pass that merges a chunk into the one before it when their
// texts are similar enough and the two still fit the token budget.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chunking/chunk.h"
#include "chunking/similarity_curve.h"
#include "embeddings/embeddings.h"

namespace selvo {

class SDPMChunker {
 public:
  static constexpr size_t kDefaultChunkSize = 512;
  static constexpr size_t kDefaultMinChunkSize = 20;
  static constexpr float kDefaultMergeThreshold = 0.32f;

  // A chunk size below 1 becomes 1; window and minimum chunk size take
  // their defaults.
  explicit SDPMChunker(size_t chunk_size = kDefaultChunkSize, ThresholdConfig threshold = {},
                       float merge_threshold = kDefaultMergeThreshold,
                       std::shared_ptr<const TurkishEmbeddings> model = nullptr);

  SDPMChunker& with_similarity_window(size_t n);
  SDPMChunker& with_min_chunk_size(size_t tokens);

  std::vector<Chunk> chunk(std::string_view text) const;
  std::vector<std::vector<Chunk>> chunk_batch(const std::vector<std::string>& texts) const;

  size_t chunk_size() const { return chunk_size_; }
  ThresholdConfig threshold() const { return threshold_; }
  float merge_threshold() const { return merge_threshold_; }
  size_t similarity_window() const { return similarity_window_; }
  size_t min_chunk_size() const { return min_chunk_size_; }

 private:
  size_t chunk_size_;
  ThresholdConfig threshold_;
  float merge_threshold_;
  size_t similarity_window_ = 1;
  size_t min_chunk_size_ = kDefaultMinChunkSize;
  std::shared_ptr<const TurkishEmbeddings> model_;
};

}  // namespace selvo
