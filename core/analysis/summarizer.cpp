/*
 * Ranks sentences with TextRank and picks extractive summaries. sentence_scores segments the text,
 * maps each non-stopword to a stem id through a per-word cache, and keeps one sorted,
 * duplicate-free id set per sentence. rank turns those sets into a symmetric similarity matrix and
 * runs a fixed number of PageRank iterations over it. summarize segments the text itself, takes
 * the best-scored sentences (earlier ones win ties) and returns them in text order.
 */
#include "analysis/summarizer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "analysis/keywords.h"
#include "phonology/alphabet.h"
#include "tokenization/sentence_segmenter.h"
#include "tokenization/tokenizer.h"

namespace selvo {

namespace {

constexpr int kIterations = 25;
constexpr float kDamping = 0.85f;

// PageRank over the similarity matrix of the sentences' stem sets.
std::vector<float> rank(const std::vector<std::vector<size_t>>& sets) {
  const size_t n = sets.size();
  // The matrix is dense, n × n floats, so both memory and each iteration grow with the square of
  // the sentence count.
  std::vector<float> sim(n * n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      // A sentence whose words are all stopwords has an empty set and gets no edges. Its score
      // settles at 1 - kDamping = 0.15 after the first iteration.
      if (sets[i].empty() || sets[j].empty()) continue;
      // Both sets are sorted: count the shared stems by merging.
      size_t o = 0;
      for (size_t a = 0, b = 0; a < sets[i].size() && b < sets[j].size();) {
        if (sets[i][a] < sets[j][b]) {
          ++a;
        } else if (sets[j][b] < sets[i][a]) {
          ++b;
        } else {
          ++o, ++a, ++b;
        }
      }
      if (o == 0) continue;
      // The overlap is normalised by the log of the set sizes. For sizes 4 and 8 with 2 shared
      // stems, ln 4 + ln 8 ≈ 3.47, so s ≈ 0.58. Two one-stem sets give a denominator of 0 and fall
      // back to the raw overlap, 1.
      const float denominator = std::log(static_cast<float>(sets[i].size())) + std::log(static_cast<float>(sets[j].size()));
      const float s = denominator > 0.0f ? static_cast<float>(o) / denominator : static_cast<float>(o);
      sim[i * n + j] = sim[j * n + i] = s;
    }
  }
  // Each node's outgoing weights are divided by its row sum, so a sentence spreads exactly its own
  // score over its neighbours.
  std::vector<float> row_sum(n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) row_sum[i] += sim[i * n + j];
  }
  const float base = 1.0f - kDamping;
  // Every score starts at 1. Each iteration computes all of `next` from the previous `score`
  // before the swap, so the update order of t does not matter.
  std::vector<float> score(n, 1.0f), next(n);
  for (int it = 0; it < kIterations; ++it) {
    for (size_t t = 0; t < n; ++t) {
      float sum = 0.0f;
      for (size_t s = 0; s < n; ++s) {
        const float w = sim[s * n + t];
        if (s == t || w == 0.0f || row_sum[s] <= 0.0f) continue;
        sum += w / row_sum[s] * score[s];
      }
      next[t] = base + kDamping * sum;
    }
    score.swap(next);
  }
  return score;
}

}  // namespace

std::vector<float> TurkishSummarizer::sentence_scores(std::string_view text) const {
  const std::vector<Sentence> sentences = SentenceSegmenter::segment(text);
  std::unordered_map<std::string, size_t> ids;       // stem -> id
  std::unordered_map<std::string, size_t> stem_of;   // lowercase word -> stem id
  std::vector<std::vector<size_t>> sets(sentences.size());
  for (size_t i = 0; i < sentences.size(); ++i) {
    for (const Token& token : TurkishTokenizer::tokenize(sentences[i].text)) {
      const std::string_view word = trim_non_letters(token.text);
      if (word.empty()) continue;
      std::string lower = to_turkish_lower(word);
      if (stopwords_.words().contains(lower)) continue;
      auto it = stem_of.find(lower);
      if (it == stem_of.end()) {
        // ids.size() is evaluated before try_emplace inserts, so a new stem gets the next dense id
        // and a known stem keeps its old one.
        const size_t id = ids.try_emplace(stemmer_.stem(lower), ids.size()).first->second;
        it = stem_of.emplace(std::move(lower), id).first;
      }
      sets[i].push_back(it->second);
    }
    // rank's merge-based overlap count needs each set sorted and free of duplicates.
    std::sort(sets[i].begin(), sets[i].end());
    sets[i].erase(std::unique(sets[i].begin(), sets[i].end()), sets[i].end());
  }
  return rank(sets);
}

std::vector<std::string> TurkishSummarizer::summarize(std::string_view text, size_t max_sentences) const {
  const std::vector<Sentence> sentences = SentenceSegmenter::segment(text);
  const size_t n = sentences.size();
  std::vector<std::string> out;
  if (n == 0) return out;
  // When every sentence fits, they are returned as they are and no scoring is done.
  if (max_sentences >= n) {
    for (const Sentence& s : sentences) out.emplace_back(s.text);
    return out;
  }
  const std::vector<float> score = sentence_scores(text);
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  // Example: scores [0.5, 1.2, 0.9] with max 2 give the order [1, 2, 0], cut to [1, 2]. Re-sorting
  // by index returns the sentences in text order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return score[a] > score[b]; });
  order.resize(max_sentences);
  std::sort(order.begin(), order.end());
  for (size_t i : order) out.emplace_back(sentences[i].text);
  return out;
}

}  // namespace selvo
