/*
 * Loads a Unigram piece vocabulary from a JSON tokenizer description, indexes the pieces in a
 * flattened byte trie, and turns text into piece ids. from_json_bytes checks the description and
 * fills vocab_, unk_id_ and max_piece_len_, then calls build_index to fill nodes_, edge_byte_,
 * edge_child_ and dense_, which child reads during lookup. encode normalizes the text with NFKC,
 * splits it at whitespace and prefixes each word with the marker. It then hands each word to
 * encode_word, reusing the same scratch vectors for every word. shared builds one instance from
 * the embedded bytes on first use.
 */
#include "embeddings/unigram_tokenizer.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "util/resource.h"
#include "util/utf8.h"

namespace selvo {

namespace {

using Json = nlohmann::json;

// Every load failure, including a JSON parse error, is reported with the same InvalidJson kind.
TokenizerError invalid(std::string message) { return {TokenizerError::Kind::InvalidJson, std::move(message)}; }

constexpr std::string_view kMarker = "\u2581";

bool is_space(char32_t c) {
  // ASCII is decided here: the space and the controls from tab to carriage return. Everything else
  // is decided by ICU's White_Space property.
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

}  // namespace

LoadResult<UnigramTokenizer, TokenizerError> UnigramTokenizer::from_json_bytes(std::string_view bytes) {
  // The bytes are checked before parsing, so input that is not UTF-8 gets this message and not the
  // parser's.
  if (!utf8::is_valid(bytes)) return invalid("non-utf8 tokenizer json");
  Json root;
  try {
    root = Json::parse(bytes.begin(), bytes.end());
  } catch (const Json::exception& e) {
    return invalid(e.what());
  }
  if (!root.is_object() || !root.contains("model")) return invalid("missing 'model' key");
  const Json& model = root["model"];
  if (!model.is_object() || !model.contains("type") || !model["type"].is_string()) {
    return invalid("missing model type");
  }
  if (model["type"].get_ref<const std::string&>() != "Unigram") return invalid("expected Unigram model type");

  UnigramTokenizer t;
  t.unk_id_ = 3;
  // An unk_id that is negative, fractional or not a number silently leaves the default of 3, which
  // is then checked against the vocabulary size.
  if (auto it = model.find("unk_id"); it != model.end()) {
    if (it->is_number_unsigned()) {
      t.unk_id_ = static_cast<size_t>(it->get<uint64_t>());
    } else if (it->is_number_integer() && it->get<int64_t>() >= 0) {
      t.unk_id_ = static_cast<size_t>(it->get<int64_t>());
    }
  }
  auto vocab_it = model.find("vocab");
  if (vocab_it == model.end() || !vocab_it->is_array()) return invalid("missing 'vocab' array");
  const Json& vocab = *vocab_it;
  t.vocab_.reserve(vocab.size());
  size_t longest = 0;
  for (size_t i = 0; i < vocab.size(); ++i) {
    const Json& entry = vocab[i];
    if (!entry.is_array()) return invalid("vocab entry is not an array");
    // Elements after the first two are ignored.
    if (entry.size() < 2) return invalid("vocab entry has fewer than 2 elements");
    if (!entry[0].is_string()) return invalid("vocab piece is not a string");
    if (!entry[1].is_number()) return invalid("vocab score is not a number");
    VocabEntry e{entry[0].get<std::string>(), entry[1].get<double>()};
    // The length is counted in characters, not bytes, because encode_word measures candidate
    // pieces in characters.
    longest = std::max(longest, utf8::count(e.piece));
    t.vocab_.push_back(std::move(e));
  }
  // Every word the pieces do not cover is encoded as the unknown piece, so
  // a description without one cannot encode; it is refused here rather
  // than failing on the first unknown word.
  if (t.unk_id_ >= t.vocab_.size()) return invalid("unk_id outside the vocabulary");
  // The cap means a piece longer than 64 characters can never be matched. For example, if the
  // longest piece has 80 characters, lookups stop at 64.
  t.max_piece_len_ = t.vocab_.empty() ? 1 : std::min(longest, kMaxPieceChars);
  if (t.max_piece_len_ == 0) t.max_piece_len_ = 1;  // a vocabulary of empty pieces
  // The index is built only after vocab_ is complete, because piece ids index into it.
  t.build_index();
  return t;
}

UnigramTokenizer UnigramTokenizer::from_embedded(std::string_view bytes) {
  auto loaded = from_json_bytes(bytes);
  SELVO_ASSERT(loaded.ok(), "failed to load embedded tokenizer");
  SELVO_ASSERT(loaded.value().unknown_id() < loaded.value().vocabulary().size(),
               "failed to load embedded tokenizer");
  return std::move(loaded).value();
}

const UnigramTokenizer& UnigramTokenizer::shared() {
  // A function-local static is initialized once, even with concurrent callers. A broken embedded
  // description fails the assertion on the first call.
  static const UnigramTokenizer tokenizer = from_embedded(resources::embedding_tokenizer());
  return tokenizer;
}

std::vector<uint32_t> UnigramTokenizer::encode(std::string_view text) const {
  std::vector<uint32_t> ids;
  const std::string normalized = nfkc(text);
  std::string word;
  std::vector<size_t> bounds;
  std::vector<double> best;
  std::vector<uint32_t> back_len, back_id;
  size_t i = 0;
  const std::string_view s = normalized;
  while (i < s.size()) {
    size_t start = i;
    // A whitespace character is consumed and skipped, because utf8::next has already advanced i
    // past it.
    if (is_space(utf8::next(s, i))) continue;
    size_t end = i;
    while (i < s.size()) {
      size_t here = i;
      if (is_space(utf8::next(s, i))) {
        // i is moved back so that the outer loop consumes the whitespace. end stays at the end of
        // the last non-space character.
        i = here;
        break;
      }
      end = i;
    }
    word.assign(kMarker);
    word.append(s.substr(start, end - start));
    // The scratch vectors are passed in so their storage is kept across words instead of being
    // reallocated for each one.
    encode_word(word, ids, bounds, best, back_len, back_id);
  }
  return ids;
}

void UnigramTokenizer::build_index() {
  // Build with per-node edge lists, then flatten in depth-first order.
  std::vector<std::vector<std::pair<unsigned char, uint32_t>>> edges(1);
  // Node 0 is the root. It starts with no piece and, because of the empty-piece check below, never
  // gets one.
  std::vector<uint32_t> piece_at(1, kNoPiece);
  for (size_t id = 0; id < vocab_.size(); ++id) {
    uint32_t node = 0;
    for (unsigned char b : vocab_[id].piece) {
      auto& list = edges[node];
      // Inserting at the lower_bound keeps each node's edges sorted by byte, which lets child stop
      // its scan early.
      auto it = std::lower_bound(list.begin(), list.end(), b,
                                 [](const auto& e, unsigned char x) { return e.first < x; });
      if (it != list.end() && it->first == b) {
        node = it->second;
        continue;
      }
      const auto fresh = static_cast<uint32_t>(edges.size());
      list.insert(it, {b, fresh});
      edges.emplace_back();
      piece_at.push_back(kNoPiece);
      node = fresh;
    }
    if (!vocab_[id].piece.empty()) piece_at[node] = static_cast<uint32_t>(id);  // a later duplicate wins
  }
  // Number the nodes in depth-first order, so that a walk down the trie
  // moves forward through memory.
  std::vector<uint32_t> order;  // new number -> old
  std::vector<uint32_t> renumber(edges.size());
  order.reserve(edges.size());
  std::vector<uint32_t> stack = {0};
  while (!stack.empty()) {
    const uint32_t old = stack.back();
    stack.pop_back();
    renumber[old] = static_cast<uint32_t>(order.size());
    order.push_back(old);
    // Children are pushed in reverse so the smallest byte is popped first. The numbering is
    // therefore a preorder in byte order.
    for (auto it = edges[old].rbegin(); it != edges[old].rend(); ++it) stack.push_back(it->second);
  }
  const size_t count = order.size();
  // The extra node is a sentinel whose edges field closes the last node's edge range.
  nodes_.assign(count + 1, Node{});
  edge_byte_.clear();
  edge_child_.clear();
  dense_.clear();
  for (size_t n = 0; n < count; ++n) {
    const auto& list = edges[order[n]];
    Node& node = nodes_[n];
    node.edges = static_cast<uint32_t>(edge_byte_.size());
    for (auto [b, c] : list) {
      edge_byte_.push_back(b);
      edge_child_.push_back(renumber[c]);
    }
    node.piece = piece_at[order[n]];
    if (node.piece != kNoPiece) node.score = vocab_[node.piece].score;
    if (list.size() >= kDenseEdges) {
      // dense holds a table number, not an offset. Unset entries stay kNoPiece, which means there
      // is no child for that byte.
      node.dense = static_cast<uint32_t>(dense_.size() / 256);
      dense_.resize(dense_.size() + 256, kNoPiece);
      for (auto [b, c] : list) dense_[node.dense * size_t{256} + b] = renumber[c];
    }
  }
  nodes_[count].edges = static_cast<uint32_t>(edge_byte_.size());
}

inline uint32_t UnigramTokenizer::child(uint32_t node, unsigned char byte) const {
  const Node& n = nodes_[node];
  if (n.dense != kNoPiece) return dense_[n.dense * size_t{256} + byte];
  const unsigned char* first = edge_byte_.data() + n.edges;
  const unsigned char* last = edge_byte_.data() + nodes_[node + 1].edges;
  for (const unsigned char* p = first; p != last; ++p) {
    if (*p == byte) return edge_child_[static_cast<size_t>(p - edge_byte_.data())];
    // The edges are sorted, so once a larger byte is seen the wanted byte cannot appear.
    if (*p > byte) break;
  }
  return kNoPiece;
}

void UnigramTokenizer::encode_word(std::string_view word, std::vector<uint32_t>& out,
                                   std::vector<size_t>& bounds, std::vector<double>& best,
                                   std::vector<uint32_t>& back_len, std::vector<uint32_t>& back_id) const {
  SELVO_ASSERT(unk_id_ < vocab_.size(), "unknown id outside the vocabulary");
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  const auto unk = static_cast<uint32_t>(unk_id_);
  bounds.clear();
  // bounds collects the byte offset where each character starts, and then the word's end. The word
  // has n characters.
  for (size_t i = 0; i < word.size();) {
    bounds.push_back(i);
    utf8::next(word, i);
  }
  bounds.push_back(word.size());
  const size_t n = bounds.size() - 1;
  best.assign(n + 1, kNone);
  back_len.assign(n + 1, 0);
  back_id.assign(n + 1, unk);
  best[0] = 0;
  // The best segmentation of every prefix. Pieces are relaxed forwards from
  // each start a: by the time a is reached, every piece ending at a has been
  // tried, so the fallback for a character no piece covers applies there.
  // Starts come in increasing order and an equal score replaces the best, so
  // on ties the shorter last piece wins.
  for (size_t a = 0; a <= n; ++a) {
    // A position that no piece reaches, but whose previous position is reachable, gets one unknown
    // character at the unknown piece's score. With best[0] = 0, this makes every later position
    // reachable.
    if (a > 0 && best[a] == kNone && best[a - 1] != kNone) {
      best[a] = best[a - 1] + vocab_[unk_id_].score;
      back_len[a] = 1;
      back_id[a] = unk;
    }
    if (a == n || best[a] == kNone) continue;
    // For example, with max_piece_len_ 64 and 3 characters left, only lengths 1 to 3 are tried.
    const size_t longest = std::min(max_piece_len_, n - a);
    uint32_t node = 0;
    for (size_t j = 1; j <= longest && node != kNoPiece; ++j) {
      // The trie is walked byte by byte through character j, so j counts characters while the trie
      // is keyed by bytes.
      for (size_t b = bounds[a + j - 1]; b < bounds[a + j] && node != kNoPiece; ++b) {
        node = child(node, static_cast<unsigned char>(word[b]));
      }
      if (node == kNoPiece) break;
      const Node& found = nodes_[node];
      const uint32_t id = found.piece;
      // A node with no piece is only a prefix, so the walk continues deeper.
      if (id == kNoPiece) continue;
      const double candidate = best[a] + found.score;
      // Ties go to the later start. For example, with "ab" at -2 and "a", "b" at -1 each, both
      // reach -2, and a = 1 is processed last, so "b" is kept.
      if (candidate >= best[a + j]) {
        best[a + j] = candidate;
        back_len[a + j] = static_cast<uint32_t>(j);
        back_id[a + j] = id;
      }
    }
  }
  const size_t first = out.size();
  // Backtracking runs from the end. Each back_len entry steps to the start of its last piece, and
  // a zero length steps one character as unknown.
  for (size_t pos = n;;) {
    const size_t len = back_len[pos];
    if (len > 0) {
      out.push_back(back_id[pos]);
      // pos equal to len means the piece begins at the word start.
      if (pos == len) break;
      pos -= len;
    } else {
      out.push_back(unk);
      if (pos <= 1) break;
      pos -= 1;
    }
  }
  // Ids were collected last to first, so only this word's slice is reversed.
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  // Collapse runs of unknown ids.
  size_t w = first;
  // The compaction is done in place. w starts at first, so an unknown id at the end of the
  // previous word never merges with this word's ids.
  for (size_t r = first; r < out.size(); ++r) {
    if (out[r] == unk && w > first && out[w - 1] == unk) continue;
    out[w++] = out[r];
  }
  out.resize(w);
}

}  // namespace selvo
