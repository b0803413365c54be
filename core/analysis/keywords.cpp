/*
 * Extracts ranked key phrases from a Turkish text with RAKE. Each token is trimmed of non-letters
 * and lowercased the Turkish way; stopwords and tokens with no letter end the current phrase.
 * Every other word is stemmed once and given a dense stem id, so a phrase is a list of ids. Word
 * scores are computed per stem id as degree over frequency, and a phrase scores the sum of its
 * stems' scores. Phrases are deduplicated by their stem text and stable-sorted best first, and
 * keywords_to_json writes the result through JsonWriter.
 */
#include "analysis/keywords.h"

#include <algorithm>
#include <unordered_map>

#include "phonology/alphabet.h"
#include "tokenization/tokenizer.h"
#include "util/json_writer.h"
#include "util/utf8.h"

namespace selvo {

// Walks inward from both ends one UTF-8 code point at a time. A token with no letter at all leaves
// a at the end, so the view is empty and the caller treats it as a phrase break.
std::string_view trim_non_letters(std::string_view s) {
  size_t a = 0;
  while (a < s.size()) {
    size_t i = a;
    if (TurkishTokenizer::is_letter(utf8::next(s, i))) break;
    a = i;
  }
  size_t b = s.size();
  while (b > a) {
    size_t i = b;
    if (TurkishTokenizer::is_letter(utf8::prev(s, i))) break;
    b = i;
  }
  return s.substr(a, b - a);
}

std::vector<KeywordScore> TurkishKeywordExtractor::extract_keywords(std::string_view text, size_t top_k) const {
  const std::vector<Token> tokens = TurkishTokenizer::tokenize(text);
  // Candidate phrases as lists of stem ids.
  std::vector<std::string> stems;
  // Ids are dense, so `stems`, `frequency`, `degree` and `word_score` can all be indexed by them.
  std::unordered_map<std::string, size_t> stem_ids;  // stem -> id
  std::unordered_map<std::string, size_t> stem_of;   // lowercase word -> stem id (each word stemmed once)
  std::vector<std::vector<size_t>> phrases;
  std::vector<size_t> current;
  // A moved-from vector is only valid-but-unspecified, so clear() is what makes `current` empty
  // again before the next phrase is built into it.
  auto end_phrase = [&] {
    if (!current.empty()) phrases.push_back(std::move(current));
    current.clear();
  };
  for (const Token& token : tokens) {
    const std::string_view word = trim_non_letters(token.text);
    if (word.empty()) {
      end_phrase();
      continue;
    }
    std::string lower = to_turkish_lower(word);
    if (stopwords_.words().contains(lower)) {
      end_phrase();
      continue;
    }
    auto it = stem_of.find(lower);
    if (it == stem_of.end()) {
      std::string stem = stemmer_.stem(lower);
      // A new stem gets the next id, stems.size(), and is appended at that index. A stem reached
      // through another inflected word keeps its first id.
      auto [sit, added] = stem_ids.try_emplace(stem, stems.size());
      if (added) stems.push_back(std::move(stem));
      it = stem_of.emplace(std::move(lower), sit->second).first;
    }
    current.push_back(it->second);
  }
  end_phrase();
  // A text of only stopwords or punctuation has no phrase, and top_k 0 asks for none; both give an
  // empty list.
  if (phrases.empty() || top_k == 0) return {};

  std::vector<uint32_t> frequency(stems.size(), 0), degree(stems.size(), 0);
  for (const auto& phrase : phrases) {
    for (size_t id : phrase) {
      ++frequency[id];
      // Degree counts the whole phrase length, the word itself included. For phrases [a b c] and
      // [a], a has frequency 2 and degree 4, so it scores 2; b has frequency 1 and degree 3, so it
      // scores 3.
      degree[id] += static_cast<uint32_t>(phrase.size());
    }
  }
  std::vector<float> word_score(stems.size(), 0.0f);
  for (size_t id = 0; id < stems.size(); ++id) {
    if (frequency[id] > 0) word_score[id] = static_cast<float>(degree[id]) / static_cast<float>(frequency[id]);
  }

  // One entry per distinct phrase, in the order of first occurrence (equal
  // phrases have equal scores).
  std::vector<KeywordScore> out;
  std::unordered_map<std::string, size_t> seen;
  for (const auto& phrase : phrases) {
    std::string key;
    float score = 0.0f;
    for (size_t k = 0; k < phrase.size(); ++k) {
      if (k > 0) key += ' ';
      key += stems[phrase[k]];
      score += word_score[phrase[k]];
    }
    // The key is made of stems, so phrases whose words differ only in inflection collapse into one
    // entry.
    auto [it, added] = seen.try_emplace(key, out.size());
    if (added) {
      out.push_back(KeywordScore{std::move(key), score});
    } else {
      out[it->second].score = std::max(out[it->second].score, score);
    }
  }
  // A stable sort keeps equal scores in first-occurrence order, which the header promises.
  std::stable_sort(out.begin(), out.end(), [](const KeywordScore& a, const KeywordScore& b) { return a.score > b.score; });
  if (out.size() > top_k) out.resize(top_k);
  return out;
}

Result<std::string> keywords_to_json(const std::vector<KeywordScore>& keywords) {
  JsonWriter w;
  w.begin_array();
  for (const KeywordScore& k : keywords) {
    w.begin_object();
    w.key("keyword").value(k.keyword);
    w.key("score").value(k.score);
    w.end_object();
  }
  w.end_array();
  return std::move(w).finish();
}

}  // namespace selvo
