/*
 * Chunks text in two passes. First, a SemanticChunker configured from this object's size,
 * threshold, window and minimum chunk size, with one-sentence minimum and smoothing on, proposes
 * chunks. Then a greedy left-to-right pass merges each chunk into the last output chunk when their
 * combined tokens fit chunk_size and the embedding of the accumulated chunk is similar enough to
 * the next one. A merged chunk is cut again from the original text and re-embedded, so each later
 * comparison sees the grown chunk.
 */
#include "chunking/sdpm_chunker.h"

#include <algorithm>

#include "chunking/semantic_chunker.h"
#include "chunking/sentence_chunker.h"

namespace selvo {

// A null model is replaced by a default-constructed one. The shared pointer is handed on to the
// first-pass chunker, so both passes embed with the same model.
SDPMChunker::SDPMChunker(size_t chunk_size, ThresholdConfig threshold, float merge_threshold,
                         std::shared_ptr<const TurkishEmbeddings> model)
    : chunk_size_(std::max<size_t>(chunk_size, 1)),
      threshold_(threshold),
      merge_threshold_(merge_threshold),
      model_(model ? std::move(model) : std::make_shared<const TurkishEmbeddings>()) {}

SDPMChunker& SDPMChunker::with_similarity_window(size_t n) {
  similarity_window_ = std::max<size_t>(n, 1);
  return *this;
}

SDPMChunker& SDPMChunker::with_min_chunk_size(size_t tokens) {
  min_chunk_size_ = tokens;
  return *this;
}

std::vector<Chunk> SDPMChunker::chunk(std::string_view text) const {
  if (is_blank(text)) return {};
  SemanticChunker first_pass(chunk_size_, threshold_, model_);
  first_pass.with_similarity_window(similarity_window_)
      .with_min_chunk_size(min_chunk_size_)
      .with_min_sentences_per_chunk(1)
      .with_smoothing(true);
  std::vector<Chunk> chunks = first_pass.chunk(text);
  // With zero or one chunk there is nothing to merge.
  if (chunks.size() <= 1) return chunks;

  // Merged texts are cut from the original by byte span; every chunk carries
  // its span beside its character offsets, and the two agree.
  std::vector<Chunk> out;
  out.reserve(chunks.size());
  std::vector<float> last_vector;  // embedding of out.back().text
  for (Chunk& c : chunks) {
    if (!out.empty()) {
      Chunk& p = out.back();
      // The token budget is checked first, so no embedding is computed for a pair that could not
      // merge anyway.
      if (p.token_count + c.token_count <= chunk_size_) {
        const std::vector<float> cv = model_->embed(c.text);
        if (cosine_similarity(last_vector, cv) >= merge_threshold_) {
          p.byte_end = c.byte_end;
          // Cutting from the original by byte span keeps whatever text lay between the two chunks,
          // which concatenating their texts would lose.
          p.text = std::string(text.substr(p.byte_start, p.byte_end - p.byte_start));
          p.end_index = c.end_index;
          p.token_count += c.token_count;
          for (std::string& s : c.sentences) p.sentences.push_back(std::move(s));
          // The merged text is embedded again, so the next chunk is compared with the whole merged
          // chunk and not only its last part.
          last_vector = model_->embed(p.text);
          continue;
        }
      }
    }
    last_vector = model_->embed(c.text);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<std::vector<Chunk>> SDPMChunker::chunk_batch(const std::vector<std::string>& texts) const {
  std::vector<std::vector<Chunk>> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(chunk(t));
  return out;
}

}  // namespace selvo
