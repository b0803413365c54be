/*
 * Splits text where its topic shifts. sentence_spans gives the sentences with token counts, and
 * each sentence is embedded. Neighbour cosine similarities form a curve, curve_threshold derives a
 * threshold from it, and propose_cuts marks the dips. semantic_groups combines those cuts with the
 * token budget into sentence ranges, and chunk_of_spans turns each range into a Chunk. The with_*
 * setters return *this for chaining and take effect on later chunk() calls.
 */
#include "chunking/semantic_chunker.h"

#include <algorithm>

#include "chunking/sentence_chunker.h"

namespace selvo {

SemanticChunker::SemanticChunker(size_t chunk_size, ThresholdConfig threshold,
                                 std::shared_ptr<const TurkishEmbeddings> model)
    : chunk_size_(std::max<size_t>(chunk_size, 1)),
      threshold_(threshold),
      model_(model ? std::move(model) : std::make_shared<const TurkishEmbeddings>()) {}

SemanticChunker& SemanticChunker::with_similarity_window(size_t n) {
  similarity_window_ = std::max<size_t>(n, 1);
  return *this;
}

SemanticChunker& SemanticChunker::with_min_sentences_per_chunk(size_t n) {
  min_sentences_ = std::max<size_t>(n, 1);
  return *this;
}

SemanticChunker& SemanticChunker::with_min_chunk_size(size_t tokens) {
  min_chunk_size_ = tokens;
  return *this;
}

SemanticChunker& SemanticChunker::with_smoothing(bool on) {
  use_smoothing_ = on;
  return *this;
}

// Example: with smoothing on, 12 similarities are smoothed by Savitzky-Golay, 7 by a 3-wide moving
// average, and 5 are used raw. With smoothing off, the curve is always used raw.
float curve_threshold(const std::vector<float>& sims, ThresholdConfig config, bool smoothing) {
  if (smoothing && sims.size() > 9) return calculate_threshold(savitzky_golay_filter(sims), config);
  if (smoothing && sims.size() >= 6) return calculate_threshold(moving_average_filter(sims, 3), config);
  return calculate_threshold(sims, config);
}

std::vector<bool> propose_cuts(const std::vector<float>& sims, const std::vector<bool>& line_breaks,
                               float threshold) {
  const size_t m = sims.size();
  std::vector<bool> cut(m, false);
  for (size_t i = 0; i < m; ++i) {
    // An endpoint is compared only with its one neighbour. Because of >= and <=, every value on a
    // flat stretch counts as a minimum. Example: [0.6, 0.2, 0.5] with threshold 0.4 cuts at i = 1.
    const bool local_min = (i == 0 || sims[i - 1] >= sims[i]) && (i + 1 == m || sims[i] <= sims[i + 1]);
    const bool below = sims[i] < threshold;
    if (i < line_breaks.size() && line_breaks[i]) {
      // At a line break, any value below 1.25 × threshold cuts even without a dip. With threshold
      // 0.4, 0.49 cuts there but would not cut mid-paragraph unless it were a dip below 0.4.
      cut[i] = sims[i] < 1.25f * threshold || (below && local_min);
    } else {
      cut[i] = local_min && below;
    }
  }
  return cut;
}

std::vector<std::pair<size_t, size_t>> semantic_groups(const std::vector<size_t>& token_counts,
                                                       const std::vector<bool>& cut, size_t chunk_size,
                                                       size_t min_chunk_size, size_t min_sentences) {
  std::vector<std::pair<size_t, size_t>> ranges;
  const size_t n = token_counts.size();
  size_t first = 0, tokens = 0;
  for (size_t i = 0; i < n; ++i) {
    // count is the number of sentences already in the chunk. A chunk's first sentence is always
    // taken, even when it alone exceeds chunk_size.
    const size_t count = i - first;
    if (count > 0) {
      // cut[i - 1] refers to the gap just before sentence i. The token minimum is measured on the
      // chunk without sentence i.
      const bool semantic = tokens >= min_chunk_size && i - 1 < cut.size() && cut[i - 1] && count >= min_sentences;
      // Example: chunk_size 10 and counts [4, 5, 3]. At i = 2, 9 + 3 > 10, so the ranges are [0,
      // 2) and [2, 3).
      const bool over_budget = tokens + token_counts[i] > chunk_size;
      if (semantic || over_budget) {
        ranges.emplace_back(first, i);
        first = i;
        tokens = 0;
      }
    }
    tokens += token_counts[i];
  }
  // The open chunk is always closed; an empty count list yields no range.
  if (first < n) ranges.emplace_back(first, n);
  return ranges;
}

std::vector<Chunk> SemanticChunker::chunk(std::string_view text) const {
  std::vector<Chunk> chunks;
  if (is_blank(text)) return chunks;
  const UnigramTokenizer& tokenizer = model_->tokenizer();
  const std::vector<SentenceSpan> spans = sentence_spans(text, tokenizer);
  if (spans.empty()) {
    chunks.push_back(whole_text_chunk(text, tokenizer));
    return chunks;
  }
  const size_t n = spans.size();
  // One sentence has no neighbour similarities, so it becomes a single chunk without any
  // embedding.
  if (n == 1) {
    chunks.push_back(chunk_of_spans(text, spans));
    return chunks;
  }

  std::vector<std::vector<float>> vectors;
  vectors.reserve(n);
  for (const SentenceSpan& sp : spans) vectors.push_back(model_->embed(sp.text));
  std::vector<float> sims(n - 1);
  std::vector<bool> line_breaks(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    sims[i] = cosine_similarity(vectors[i], vectors[i + 1]);
    // The bytes between one sentence's end and the next one's start are searched for a line feed,
    // which propose_cuts treats as a readier place to cut.
    const std::string_view gap = text.substr(spans[i].byte_end, spans[i + 1].byte_start - spans[i].byte_end);
    line_breaks[i] = gap.find('\n') != std::string_view::npos;
  }
  const float threshold = curve_threshold(sims, threshold_, use_smoothing_);
  const std::vector<bool> cut = propose_cuts(sims, line_breaks, threshold);

  std::vector<size_t> counts;
  counts.reserve(n);
  for (const SentenceSpan& sp : spans) counts.push_back(sp.token_count);
  const std::span<const SentenceSpan> all(spans);
  for (auto [first, last] : semantic_groups(counts, cut, chunk_size_, min_chunk_size_, min_sentences_)) {
    chunks.push_back(chunk_of_spans(text, all.subspan(first, last - first)));
  }
  return chunks;
}

std::vector<std::vector<Chunk>> SemanticChunker::chunk_batch(const std::vector<std::string>& texts) const {
  std::vector<std::vector<Chunk>> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(chunk(t));
  return out;
}

}  // namespace selvo
