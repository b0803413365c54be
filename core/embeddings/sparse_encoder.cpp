/*
 * Turns a text into a sparse vector of weighted, hashed terms. Each token is lowercased, and
 * punctuation-only tokens and stopwords are dropped. It then contributes the roots and lemmas of
 * up to three morphological analyses, or the word itself when none is usable, weighted by its part
 * of speech; long words also contribute their first compound split at weight 1. Terms gather in a
 * map keyed by text, then each gets a saturated weight and a 24-bit hash index, and all are
 * written as three parallel lists sorted by index.
 */
#include "embeddings/sparse_encoder.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include <unicode/uchar.h>

#include "phonology/alphabet.h"
#include "tokenization/tokenizer.h"
#include "util/utf8.h"

namespace selvo {

namespace {

struct TermEntry {
  float weight;
  uint32_t count;
  size_t order;  // first occurrence, for a deterministic order among colliding indices
};

// A token without a letter or digit (punctuation, symbols) is no term: the
// analyser reads "..." or "?!" as a punctuation root, which would make every
// text share them.
bool has_word_character(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (u_isalnum(static_cast<UChar32>(utf8::next(s, i)))) return true;
  }
  return false;
}

}  // namespace

uint32_t sparse_term_index(std::string_view term) noexcept {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : term) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  // The fold mixes high bits into the low 24 before masking.
  h ^= (h >> 24) ^ (h >> 48);
  const uint32_t index = static_cast<uint32_t>(h & 0xFFFFFFu);
  // 0 is mapped to 1 so that index 0 stays free as the end mark of hybrid sparse slots.
  return index == 0 ? 1 : index;
}

float sparse_pos_weight(const std::vector<MorphParse>& analyses) noexcept {
  if (analyses.empty()) return 0.9f;
  const MorphParse& p = analyses.front();
  // Proper nouns are checked first and outrank the primary part of speech.
  if (p.secondary_pos == SecondaryPos::ProperNoun) return 1.8f;
  switch (p.primary_pos) {
    case PrimaryPos::Noun:
      return 1.3f;
    case PrimaryPos::Verb:
    case PrimaryPos::Adj:
      return 1.0f;
    case PrimaryPos::Adv:
      return 0.7f;
    case PrimaryPos::Num:
      return 1.6f;
    case PrimaryPos::Interj:
      return 0.8f;
    case PrimaryPos::Pron:
    case PrimaryPos::Conj:
    case PrimaryPos::Postp:
    case PrimaryPos::Q:
      return 0.2f;
    default:
      return 0.8f;
  }
}

MorphologicalSparseEncoder::MorphologicalSparseEncoder()
    : morphology_(), decomposer_(TurkishMorphology()), stopwords_(&TurkishStopwords::shared()) {}

MorphologicalSparseVector MorphologicalSparseEncoder::encode_sparse(std::string_view text) const {
  std::unordered_map<std::string, TermEntry> table;
  auto add = [&](std::string term, float weight) {
    // table.size() is read before the insert, giving first-seen order 0, 1, 2, ...; a repeated
    // term only raises its count and keeps the weight of its first occurrence.
    auto [it, inserted] = table.try_emplace(std::move(term), TermEntry{weight, 1, table.size()});
    if (!inserted) ++it->second.count;
  };
  auto usable = [&](const std::string& term, size_t min_bytes) {
    // The minimum is in bytes, so a single two-byte letter passes.
    return term.size() >= min_bytes && !stopwords_->is_stopword(term);
  };

  for (const Token& token : TurkishTokenizer::tokenize(text)) {
    const std::string lower = to_turkish_lower(utf8::trim_space(token.text));
    if (lower.empty() || !has_word_character(lower) || stopwords_->is_stopword(lower)) continue;
    const std::vector<MorphParse> analyses = morphology_.analyze(lower);
    const float weight = sparse_pos_weight(analyses);
    bool added = false;
    // A root shared by several analyses of one word is counted once for each of them.
    for (size_t k = 0; k < analyses.size() && k < 3; ++k) {
      std::string root = to_turkish_lower(analyses[k].root);
      std::string lemma = to_turkish_lower(analyses[k].lemma);
      if (usable(root, 2)) {
        add(root, weight);
        added = true;
      }
      if (lemma != root && usable(lemma, 2)) {
        add(std::move(lemma), weight);
        added = true;
      }
    }
    if (!added && usable(lower, 2)) add(lower, weight);
    if (utf8::count(lower) > 5) {
      std::vector<CompoundAnalysis> splits = decomposer_.decompose(lower);
      if (!splits.empty()) {
        std::string part1 = to_turkish_lower(splits.front().part1);
        std::string part2 = to_turkish_lower(splits.front().part2);
        if (utf8::count(part1) > 2 && utf8::count(part2) > 2) {
          if (!stopwords_->is_stopword(part1)) add(std::move(part1), 1.0f);
          if (!stopwords_->is_stopword(part2)) add(std::move(part2), 1.0f);
        }
      }
    }
  }

  struct Entry {
    uint32_t index;
    float value;
    size_t order;
    std::string term;
  };
  std::vector<Entry> entries;
  entries.reserve(table.size());
  for (auto& [term, e] : table) {
    const float n = static_cast<float>(e.count);
    // Count saturates as n * 2.2 / (n + 1.2): 1 gives 1.0, 2 gives 1.375, 3 about 1.571, never
    // above 2.2; the result is then scaled by the part-of-speech weight.
    entries.push_back({sparse_term_index(term), e.weight * (n * 2.2f) / (n + 1.2f), e.order, term});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Colliding indices are ordered by first occurrence, so the output does not depend on the
    // unordered_map's iteration order.
    return a.index != b.index ? a.index < b.index : a.order < b.order;
  });
  MorphologicalSparseVector out;
  out.indices.reserve(entries.size());
  out.values.reserve(entries.size());
  out.terms.reserve(entries.size());
  for (Entry& e : entries) {
    out.indices.push_back(e.index);
    out.values.push_back(e.value);
    out.terms.push_back(std::move(e.term));
  }
  return out;
}

}  // namespace selvo
