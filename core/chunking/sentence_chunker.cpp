/*
 * Provides the sentence helpers shared by the chunkers, together with SentenceChunker itself.
 * sentence_spans turns segmenter output into spans with byte and character offsets and token
 * counts. group_sentences packs token counts into sentence ranges with optional overlap, and
 * chunk_of_spans and whole_text_chunk build Chunk values. SentenceChunker::chunk runs these in
 * order: blank check, spans, grouping, then building the chunks.
 */
#include "chunking/sentence_chunker.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "tokenization/sentence_segmenter.h"
#include "util/utf8.h"

namespace selvo {

bool is_blank(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // Decodes one code point at a time and tests the ICU White_Space property, so an empty text
    // counts as blank.
    if (!u_isUWhiteSpace(static_cast<UChar32>(utf8::next(text, i)))) return false;
  }
  return true;
}

Chunk whole_text_chunk(std::string_view text, const UnigramTokenizer& tokenizer) {
  Chunk c;
  c.text = std::string(text);
  c.sentences = {std::string(text)};
  // end_index counts code points, not bytes, matching the character offsets of other chunks.
  c.end_index = utf8::count(text);
  c.byte_end = text.size();
  c.token_count = tokenizer.encode(text).size();
  return c;
}

Chunk chunk_of_spans(std::string_view text, std::span<const SentenceSpan> spans) {
  Chunk c;
  c.byte_start = spans.front().byte_start;
  c.byte_end = spans.back().byte_end;
  c.text = std::string(text.substr(c.byte_start, c.byte_end - c.byte_start));
  for (const SentenceSpan& sp : spans) {
    c.sentences.emplace_back(sp.text);
    c.token_count += sp.token_count;
  }
  c.start_index = spans.front().char_start;
  c.end_index = spans.back().char_end;
  return c;
}

std::vector<SentenceSpan> sentence_spans(std::string_view text, const UnigramTokenizer& tokenizer) {
  std::vector<SentenceSpan> spans;
  size_t byte = 0, chars = 0;
  // Character offsets advance monotonically with the byte spans.
  auto chars_at = [&](size_t target) {
    while (byte < target) {
      utf8::next(text, byte);
      ++chars;
    }
    return chars;
  };
  for (const Sentence& s : SentenceSegmenter::segment(text)) {
    SentenceSpan span;
    span.text = s.text;
    span.byte_start = s.start;
    span.byte_end = s.end;
    span.char_start = chars_at(s.start);
    span.char_end = chars_at(s.end);
    // Every sentence counts at least one token, so even a sentence the tokenizer maps to nothing
    // adds to the budget.
    span.token_count = std::max<size_t>(tokenizer.encode(s.text).size(), 1);
    spans.push_back(span);
  }
  return spans;
}

std::vector<std::pair<size_t, size_t>> group_sentences(const std::vector<size_t>& token_counts, size_t chunk_size,
                                                       size_t overlap, size_t min_sentences) {
  std::vector<std::pair<size_t, size_t>> ranges;
  const size_t n = token_counts.size();
  size_t s = 0;
  while (s < n) {
    size_t tokens = token_counts[s];
    size_t t = s + 1;
    while (t < n) {
      // Sentences are added until the minimum sentence count is reached and the next one would
      // exceed the budget. The minimum can push a chunk over budget. Example: budget 10 and counts
      // [6, 3, 4]: 6 + 3 fits, then 9 + 4 does not, so the range is [0, 2).
      if (t - s >= min_sentences && tokens + token_counts[t] > chunk_size) break;
      tokens += token_counts[t];
      ++t;
    }
    ranges.emplace_back(s, t);
    if (t == n) break;
    size_t next = t;
    // Overlap walks back over trailing sentences but never to s itself, so each chunk starts after
    // the previous one's start and the loop always progresses. Example: overlap 4 with chunk [0,
    // 3) of counts [6, 3, 4] gives next = 2.
    if (overlap > 0 && t - s >= 2) {
      size_t sum = 0;
      // The bound s + 1 is at least 1, so i stops before it could wrap below zero.
      for (size_t i = t - 1; i >= s + 1; --i) {
        if (sum + token_counts[i] > overlap) break;
        sum += token_counts[i];
        next = i;
      }
    }
    s = next;
  }
  return ranges;
}

SentenceChunker::SentenceChunker(size_t chunk_size, size_t chunk_overlap, size_t min_sentences_per_chunk)
    : chunk_size_(std::max<size_t>(chunk_size, 1)),
      chunk_overlap_(chunk_overlap),
      min_sentences_(std::max<size_t>(min_sentences_per_chunk, 1)),
      model_(std::make_shared<const TurkishEmbeddings>()) {}

std::vector<Chunk> SentenceChunker::chunk(std::string_view text) const {
  std::vector<Chunk> chunks;
  if (is_blank(text)) return chunks;
  const std::vector<SentenceSpan> spans = sentence_spans(text, model_->tokenizer());
  if (spans.empty()) {
    // Not reached for text with a non-space character, which always makes a
    // sentence; kept so that such text is never lost. Offsets are characters
    // like every other chunk's.
    chunks.push_back(whole_text_chunk(text, model_->tokenizer()));
    return chunks;
  }
  std::vector<size_t> counts;
  counts.reserve(spans.size());
  for (const SentenceSpan& sp : spans) counts.push_back(sp.token_count);
  for (auto [s, t] : group_sentences(counts, chunk_size_, chunk_overlap_, min_sentences_)) {
    chunks.push_back(chunk_of_spans(text, std::span<const SentenceSpan>(spans).subspan(s, t - s)));
  }
  return chunks;
}

std::vector<std::vector<Chunk>> SentenceChunker::chunk_batch(const std::vector<std::string>& texts) const {
  std::vector<std::vector<Chunk>> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(chunk(t));
  return out;
}

}  // namespace selvo
