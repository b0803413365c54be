/*
 * Loads the embedded class-bigram counts and uses them to score texts. Reader inflates
 * tokens.bin.zz in file order, class_counts reads one model's block, and TokenLm::load checks the
 * result against the model's LmSpec and the tokenizer's vocabulary size. LM() builds the instance
 * once and reuses it. transition_features cleans a text with lm_text, tokenizes it, maps each id
 * to its class, and compares the machine and human log-probabilities of every transition.
 */
#include "style/ai_detector/tokens.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "embeddings/unigram_tokenizer.h"
#include "phonology/alphabet.h"
#include "util/error.h"
#include "util/regex.h"
#include "util/resource.h"
#include "util/utf8.h"

namespace selvo::ai_detector {

namespace {

// Thrown only inside load's try block and turned there into the returned message, so no read error
// leaves load as an exception.
struct LoadFailure {
  std::string message;
};

constexpr const char* kTruncated = "tokens.bin.zz is truncated or not valid zlib";

// Reads exact byte counts from a zlib stream, decompressing through a
// 32 KiB window as it goes.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {
    // The zeroed zalloc, zfree and opaque fields make zlib use its default allocator, as
    // inflateInit requires them to be set.
    std::memset(&z_, 0, sizeof z_);
    if (inflateInit(&z_) != Z_OK) throw LoadFailure{kTruncated};
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data_.data()));
    // Input is handed to zlib at most 32 KiB at a time, because avail_in is a 32-bit uInt.
    // read_some feeds the rest as each chunk is used up.
    z_.avail_in = static_cast<uInt>(std::min<size_t>(data_.size(), kChunk));
    fed_ = z_.avail_in;
  }
  ~Reader() { inflateEnd(&z_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Fills `n` bytes, or reports how many could be read before the stream
  // ended.
  size_t read_some(void* out, size_t n) {
    auto* dst = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < n) {
      if (ended_) break;
      z_.next_out = dst + got;
      // A request larger than uInt can hold is filled over several turns of the loop.
      z_.avail_out = static_cast<uInt>(std::min<size_t>(n - got, UINT32_MAX));
      if (z_.avail_in == 0 && fed_ < data_.size()) {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data_.data() + fed_));
        z_.avail_in = static_cast<uInt>(std::min<size_t>(data_.size() - fed_, kChunk));
        fed_ += z_.avail_in;
      }
      const uInt before = z_.avail_out;
      const int rc = inflate(&z_, Z_NO_FLUSH);
      got += before - z_.avail_out;
      // Z_BUF_ERROR only means that no progress was possible on this call. The last branch catches
      // the case where all input has been fed, nothing came out and the stream has not ended.
      // Without it the loop would spin forever.
      if (rc == Z_STREAM_END) {
        ended_ = true;
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        throw LoadFailure{kTruncated};
      } else if (before == z_.avail_out && z_.avail_in == 0 && fed_ >= data_.size()) {
        throw LoadFailure{kTruncated};  // the input ran out inside the stream
      }
    }
    return got;
  }
  void read(void* out, size_t n) {
    if (read_some(out, n) != n) throw LoadFailure{kTruncated};
  }
  // The bytes are assembled as little-endian whatever the host byte order is. u64 reads its low
  // word first.
  uint32_t u32() {
    unsigned char b[4];
    read(b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  }
  uint64_t u64() {
    const uint64_t lo = u32();
    const uint64_t hi = u32();
    return lo | hi << 32;
  }
  std::vector<uint32_t> u32_array(size_t n) {
    std::vector<uint32_t> v(n);
    if (n) read(v.data(), n * 4);
    // The raw bytes are reread in place as little-endian, so the array is correct on big-endian
    // hosts as well.
    for (uint32_t& x : v) {
      const auto* b = reinterpret_cast<const unsigned char*>(&x);
      x = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
          static_cast<uint32_t>(b[3]) << 24;
    }
    return v;
  }

 private:
  static constexpr size_t kChunk = 32 * 1024;
  std::string_view data_;
  z_stream z_;
  size_t fed_ = 0;
  bool ended_ = false;
};

ClassCounts class_counts(Reader& r, uint32_t v) {
  ClassCounts c;
  c.total = static_cast<double>(r.u64());
  c.unigram = r.u32_array(v);
  const uint32_t m = r.u32();
  c.keys = r.u32_array(m);
  c.counts = r.u32_array(m);
  // logprob finds bigrams with lower_bound, which needs sorted keys. Requiring a strict increase
  // also rejects duplicate keys.
  for (size_t i = 1; i < c.keys.size(); ++i) {
    if (c.keys[i] <= c.keys[i - 1]) throw LoadFailure{"bigram keys are not strictly increasing"};
  }
  return c;
}

}  // namespace

std::variant<TokenLm, std::string> TokenLm::load(std::string_view bytes, const LmSpec& spec, size_t vocabulary) {
  TokenLm lm;
  try {
    Reader r(bytes);
    char magic[5];
    r.read(magic, 5);
    if (std::memcmp(magic, "SVLM3", 5) != 0) throw LoadFailure{"tokens.bin.zz has an unknown format version"};
    lm.v_ = r.u32();
    // The file order fixes the indices: counts_[0] is the human model and counts_[1] the machine
    // model, as logprob expects.
    lm.counts_[0] = class_counts(r, lm.v_);
    lm.counts_[1] = class_counts(r, lm.v_);
    char extra;
    // Once the stream has ended, read_some returns 0. Any further decompressed byte counts as
    // trailing data. A stream that has not ended yet throws the truncation error instead.
    if (r.read_some(&extra, 1) != 0) throw LoadFailure{"tokens.bin.zz has trailing data"};
  } catch (const LoadFailure& f) {
    return f.message;
  }
  if (spec.tokenizer != "selvo") return std::string("model.json was trained on another tokenizer");
  // Classes 0 (start of text) and 1 (unlisted id) are reserved, so V must be the token count plus
  // 2. This also keeps every class below V, the size of the unigram arrays.
  if (lm.v_ != spec.vocab_size || lm.v_ != spec.tokens.size() + 2) return std::string("tokens.bin.zz does not match model.json");
  // With V at most 65535, the largest key (V−1)·V + V−1 = V²−1 is 4294836224, which still fits a
  // u32.
  if (lm.v_ > 65535) return std::string("vocabulary too large for u32 bigram keys");
  // Every tokenizer id starts in class 1. If an id appears twice in spec.tokens, its later index
  // wins.
  lm.class_of_.assign(vocabulary, 1);
  for (size_t i = 0; i < spec.tokens.size(); ++i) {
    if (spec.tokens[i] >= vocabulary) return std::string("model.json token id out of range");
    lm.class_of_[spec.tokens[i]] = static_cast<uint32_t>(i + 2);
  }
  lm.lambda_ = spec.lambda;
  return lm;
}

double TokenLm::logprob(int model, uint32_t p, uint32_t c) const {
  const ClassCounts& m = counts_[model];
  // The add-one unigram estimate. For example, with a count of 9, a total of 90 and V = 10, it is
  // 10/100 = 0.1.
  double q = (static_cast<double>(m.unigram[c]) + 1.0) / (m.total + static_cast<double>(v_));
  // The start class, and a previous class that was never counted, have no bigram estimate, so the
  // unigram estimate stands alone.
  if (p != 0 && m.unigram[p] != 0) {
    const uint32_t key = p * v_ + c;
    auto it = std::lower_bound(m.keys.begin(), m.keys.end(), key);
    const double b = it != m.keys.end() && *it == key ? m.counts[static_cast<size_t>(it - m.keys.begin())] : 0.0;
    // A stored bigram count divided by the previous class's unigram count, mixed with the unigram
    // estimate. For example, with a count of 3, a previous count of 6 and lambda 0.5, q = 0.5·0.5
    // + 0.5·0.1 = 0.3.
    q = lambda_ * b / static_cast<double>(m.unigram[p]) + (1.0 - lambda_) * q;
  }
  return std::log(q);
}

const TokenLm& LM() {
  // If the initializer throws, the standard leaves the static uninitialized, and the next call to
  // LM() tries the load again.
  static const TokenLm lm = [] {
    const Model& model = MODEL();
    const UnigramTokenizer& tok = UnigramTokenizer::shared();
    auto loaded = TokenLm::load(resources::ai_detector_tokens(), model.lm, tok.vocabulary().size());
    if (auto* err = std::get_if<std::string>(&loaded)) throw InternalFault("embedded data/ai_detector: " + *err);
    return std::move(std::get<TokenLm>(loaded));
  }();
  return lm;
}

std::string lm_text(std::string_view text) {
  static const Regex marks(R"([*_`#>]+)");
  static const Regex bullets(R"((?m)^\s*(?:[-*•–]|\d+[.)])\s+)");
  static const Regex digits(R"(\d+)");
  static const Regex spaces(R"(\s+)");
  // Marks are replaced before bullets, so numbered items are what the bullet pattern removes. For
  // example, "## 12. Madde" becomes "  12. Madde", then " Madde", and finally "madde" after
  // trimming and lowercasing.
  std::string s = marks.replace_all(text, " ");
  s = bullets.replace_all(s, " ");
  s = digits.replace_all(s, "0");
  s = spaces.replace_all(s, " ");
  const std::string_view trimmed = utf8::trim_space(s);
  return to_turkish_lower(trimmed);
}

std::pair<double, double> transition_features(std::string_view text, const TokenLm& lm) {
  const std::string clean = lm_text(text);
  if (clean.empty()) return {0.0, 0.0};
  const std::vector<uint32_t> ids = UnigramTokenizer::shared().encode(clean);
  if (ids.empty()) return {0.0, 0.0};
  double sum = 0;
  size_t ai_more = 0;
  uint32_t p = 0;
  // The previous class starts at 0, the start of the text, so the first token is scored against
  // that class.
  for (uint32_t id : ids) {
    const uint32_t c = lm.class_of(id);
    const double d = lm.logprob(1, p, c) - lm.logprob(0, p, c);
    sum += d;
    if (d > 0) ++ai_more;
    p = c;
  }
  const double t = static_cast<double>(ids.size());
  // For example, 4 tokens whose differences sum to 2.0, with 3 of them positive, give (0.5, 0.75).
  return {sum / t, static_cast<double>(ai_more) / t};
}

}  // namespace selvo::ai_detector
