// The model document, token model, phrase patterns, scope warnings and the
// detector pipeline of the detector of machine-written Turkish.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "embeddings/unigram_tokenizer.h"
#include "style/ai_detector/ai_detector.h"
#include "style/ai_detector/features.h"
#include "style/ai_detector/model.h"
#include "style/ai_detector/patterns.h"
#include "style/ai_detector/scope.h"
#include "style/ai_detector/tokens.h"

namespace selvo::ai_detector {
namespace {

using nlohmann::json;

// Tests the detector of machine-written Turkish: parsing and checking of the model document, Platt
// calibration, scoring with tree ensembles and per-input contributions, loading the token model
// and its log probabilities, phrase pattern matching, the scope warnings, and the detector
// pipeline, first on fixture models and then on the shipped one. The helpers build JSON model
// documents (`model_doc`, `stump`, `constant`) and zlib-compressed count blobs (`counts_blob`).
// `Fixture` joins a parsed model, a pattern index built from its patterns and a tiny token model
// into one `AiDetector`. The pipeline tests feed it word-counted texts from `text_of`.
std::vector<std::string> all_input_keys() {
  std::vector<std::string> keys(CONTENT_FEATURE_KEYS.begin(), CONTENT_FEATURE_KEYS.end());
  // The seven pattern and word-model inputs follow the content inputs. PatternList reads
  // pat_opener at index 68, so the content keys fill indices 0 to 67 and the full list has the 75
  // inputs the parser expects.
  for (const char* k : {"pat_opener", "pat_closer", "pat_sent_start_n", "pat_phrase_n", "pat_evidence",
                        "wordlm_llr_mean", "wordlm_ai_share"}) {
    keys.emplace_back(k);
  }
  return keys;
}

// A model document with `n` inputs and the given trees.
json model_doc(size_t n, json trees = json::array()) {
  json features = json::array();
  const auto keys = all_input_keys();
  for (size_t i = 0; i < n; ++i) {
    // Inputs past the known keys are named "extra". Every input has mean 0 and scale 1. Its
    // ai_mean of 1 and human_mean of 0 are the "1,00" and "0,00" that SignalsAndHeadings finds in
    // the report.
    features.push_back({{"key", i < keys.size() ? keys[i] : "extra"},
                        {"name", "Ad"},
                        {"desc", "Açıklama."},
                        {"mean", 0.0},
                        {"scale", 1.0},
                        {"ai_mean", 1.0},
                        {"human_mean", 0.0}});
  }
  // The lm block declares vocab_size 2 and no listed tokens. Fixture's two-class empty count blob
  // must match that for TokenLm::load to succeed.
  return {{"model_version", "test"},
          {"features", features},
          {"calibration", {{"kind", "platt"}, {"a", 1.0}, {"b", 0.0}}},
          {"threshold", 0.8},
          {"uncertain_low", 0.2},
          {"min_words", 65},
          {"patterns", json::array()},
          {"trees", trees},
          {"lm", {{"tokenizer", "selvo"}, {"lambda", 0.7}, {"vocab_size", 2}, {"tokens", json::array()}}}};
}

// Gives an empty string when the document parses, otherwise the parser's message from the error
// side of the variant.
std::string parse_error(const json& doc) {
  auto r = Model::parse(doc.dump());
  auto* err = std::get_if<std::string>(&r);
  return err ? *err : "";
}

// One split node. A negative child c names leaf -c-1, so children -1 and -2 are leaves 0 and 1,
// with values -1 and 2.
json stump(int feature, double threshold, json left, json right) {
  return {{"split_feature", {feature}}, {"threshold", {threshold}}, {"left", {left}}, {"right", {right}},
          {"internal_value", {0.5}}, {"leaf_value", {-1.0, 2.0}}};
}

TEST(AiModel, Validation) {
  EXPECT_EQ(parse_error(model_doc(75)), "");
  // One input short of 75 is refused, and the message gives both counts.
  EXPECT_EQ(parse_error(model_doc(74)), "74 inputs, expected 75");
  for (double bad : {0.0, -1.0}) {
    json doc = model_doc(75);
    // Feature 0 is commas_per_sentence, the name in the message. A scale of zero or below is
    // refused.
    doc["features"][0]["scale"] = bad;
    EXPECT_EQ(parse_error(doc), "input commas_per_sentence has an invalid standardisation");
  }
  // A child pointing backwards: node 1 with left child 0.
  json back = {{"split_feature", {0, 1}}, {"threshold", {0.0, 0.0}}, {"left", {1, 0}}, {"right", {-1, -2}},
               {"internal_value", {0.0, 0.0}}, {"leaf_value", {0.0, 0.0, 0.0}}};
  // Tree 0 is valid. The second tree is rejected because node 1 points back to node 0, so the
  // error index is 1.
  EXPECT_EQ(parse_error(model_doc(75, json::array({stump(0, 0.0, -1, -2), back}))), "tree 1 is malformed");
  // Split feature 75 is one past the last of the 75 inputs.
  EXPECT_EQ(parse_error(model_doc(75, json::array({stump(75, 0.0, -1, -2)}))), "tree 0 is malformed");
  // Child -3 would be leaf 2, but the stump has only two leaf values.
  EXPECT_EQ(parse_error(model_doc(75, json::array({stump(0, 0.0, -1, -3)}))), "tree 0 is malformed");
  json short_leaves = stump(0, 0.0, -1, -2);
  short_leaves["leaf_value"] = {1.0};
  // Leaf 1 is referenced but only one leaf value is given.
  EXPECT_EQ(parse_error(model_doc(75, json::array({short_leaves}))), "tree 0 is malformed");
  json bad_kind = model_doc(75);
  // "middle" is not a pattern place.
  bad_kind["patterns"] = {{{"kind", "middle"}, {"pattern", "x"}, {"ai_rate", 0.1}, {"human_rate", 0.0}, {"weight", 1.0}}};
  EXPECT_NE(parse_error(bad_kind), "");
  json missing = model_doc(75);
  missing.erase("lm");
  EXPECT_NE(parse_error(missing), "");
  EXPECT_NE(parse_error(json("not an object")), "");
}

// The calibration may be given as a bare [a, b] array or as a platt object. Both must give the
// same coefficients.
TEST(AiModel, CalibrationForms) {
  json as_array = model_doc(75);
  as_array["calibration"] = {0.81, -0.10};
  json as_object = model_doc(75);
  as_object["calibration"] = {{"kind", "platt"}, {"a", 0.81}, {"b", -0.10}};
  const Model a = std::get<Model>(Model::parse(as_array.dump()));
  const Model b = std::get<Model>(Model::parse(as_object.dump()));
  EXPECT_EQ(a.calibration.a, b.calibration.a);
  EXPECT_EQ(a.calibration.b, b.calibration.b);
  // At raw score 0 only b matters: with b = -0.10 the probability is 1/(1+e^0.10), about 0.475.
  EXPECT_DOUBLE_EQ(a.calibrate(0.0), 1.0 / (1.0 + std::exp(0.10)));
}

TEST(AiModel, ScoreAndContributions) {
  // Tree 0: feature 3 <= 0.5 goes to leaf 0 (-1), else leaf 1 (2).
  // Tree 1: feature 1 <= 0 -> node 1 (feature 2 <= 1 -> leaf 0 : leaf 1), else leaf 2.
  json deep = {{"split_feature", {1, 2}}, {"threshold", {0.0, 1.0}}, {"left", {1, -1}}, {"right", {-3, -2}},
               {"internal_value", {0.3, 0.1}}, {"leaf_value", {0.5, -0.25, 1.0}}};
  json leaf_only = {{"split_feature", json::array()}, {"threshold", json::array()}, {"left", json::array()},
                    {"right", json::array()}, {"internal_value", json::array()}, {"leaf_value", {0.125}}};
  // The three trees add their leaves: tree 0 on input 3, the deeper tree on inputs 1 and 2, and a
  // leaf-only tree that adds 0.125 to every score.
  const Model m = std::get<Model>(Model::parse(model_doc(75, {stump(3, 0.5, -1, -2), deep, leaf_only}).dump()));
  std::vector<double> z(75, 0.0);
  z[3] = 0.5;  // at the threshold: left
  z[2] = 2.0;
  // Tree 0: 0.5 <= 0.5 goes to leaf 0 (-1). Deep tree: z[1]=0 <= 0 goes to node 1, then z[2]=2 > 1
  // goes right to leaf 1 (-0.25). Leaf-only tree: 0.125. Total -1.125.
  EXPECT_DOUBLE_EQ(m.raw_score(z.data()), -1.0 - 0.25 + 0.125);
  const auto c = m.contributions(z.data());
  // Each split credits its input with the change in value from node to child. Input 3 gets leaf -1
  // minus root 0.5.
  EXPECT_DOUBLE_EQ(c[3], -1.0 - 0.5);
  // Input 1 moves the deep tree from root 0.3 to node 1's 0.1. Input 2 then moves it from 0.1 to
  // leaf -0.25.
  EXPECT_DOUBLE_EQ(c[1], 0.1 - 0.3);
  EXPECT_DOUBLE_EQ(c[2], -0.25 - 0.1);
  // Per tree, the contributions add up to the leaf minus the root's value.
  double sum = 0;
  for (double x : c) sum += x;
  // The leaf-only tree has no split, so its 0.125 is in the score but in no contribution. The sum
  // is -1.5 plus -0.55.
  EXPECT_DOUBLE_EQ(sum, (-1.0 - 0.5) + (-0.25 - 0.3));
  z[3] = std::nan("");  // NaN goes right
  // With NaN on input 3, tree 0 takes leaf 1 (2.0), and the other two trees are unchanged.
  EXPECT_DOUBLE_EQ(m.raw_score(z.data()), 2.0 - 0.25 + 0.125);
}

// --- the token model --------------------------------------------------------

void put32(std::string& s, uint32_t v) {
  // Appends v as four bytes, least significant first.
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}
void put64(std::string& s, uint64_t v) {
  put32(s, static_cast<uint32_t>(v));
  put32(s, static_cast<uint32_t>(v >> 32));
}

// Counts for one side (human or machine): one unigram count per class, and bigrams as (key, count)
// pairs in the order written.
struct Block {
  std::vector<uint32_t> unigram;
  std::vector<std::pair<uint32_t, uint32_t>> bigrams;
};

// The blob is: magic, class count v, then human and machine blocks in turn. Each block holds the
// u64 total of its unigrams, the unigram counts, the bigram count, all bigram keys, then all
// bigram counts. `trailing` is appended before zlib level-6 compression.
std::string counts_blob(uint32_t v, const Block& human, const Block& ai, std::string magic = "SVLM3",
                        std::string trailing = "") {
  std::string raw = magic;
  put32(raw, v);
  for (const Block* b : {&human, &ai}) {
    uint64_t total = 0;
    for (uint32_t u : b->unigram) total += u;
    put64(raw, total);
    for (uint32_t u : b->unigram) put32(raw, u);
    put32(raw, static_cast<uint32_t>(b->bigrams.size()));
    for (const auto& kv : b->bigrams) put32(raw, kv.first);
    for (const auto& kv : b->bigrams) put32(raw, kv.second);
  }
  raw += trailing;
  // compressBound gives the worst-case size. compress2 writes the real size back, and the string
  // is cut to it.
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 6);
  out.resize(size);
  return out;
}

LmSpec lm_spec(std::vector<uint32_t> tokens) {
  LmSpec s;
  s.tokenizer = "selvo";
  s.lambda = 0.5;
  // Two classes (start and other) plus one per listed token. So {7} gives vocab_size 3, matching a
  // blob with v = 3.
  s.vocab_size = tokens.size() + 2;
  s.tokens = std::move(tokens);
  return s;
}

// `vocabulary` is the tokenizer's size. Listed token ids must lie below it, which is why 5 makes
// id 7 out of range.
std::string load_error(const std::string& blob, const LmSpec& spec, size_t vocabulary = 100) {
  auto r = TokenLm::load(blob, spec, vocabulary);
  auto* err = std::get_if<std::string>(&r);
  return err ? *err : "";
}

TEST(AiTokenModel, LoadErrors) {
  const Block empty{{0, 0, 0}, {}};
  const LmSpec spec = lm_spec({7});
  EXPECT_EQ(load_error(counts_blob(3, empty, empty), spec), "");
  EXPECT_EQ(load_error(counts_blob(3, empty, empty, "SVLM2"), spec), "tokens.bin.zz has an unknown format version");
  EXPECT_EQ(load_error(counts_blob(3, empty, empty, "SVLM3", "x"), spec), "tokens.bin.zz has trailing data");
  std::string cut = counts_blob(3, empty, empty);
  // Dropping the last six bytes cuts into the end of the zlib stream, so inflating fails.
  cut.resize(cut.size() - 6);
  EXPECT_EQ(load_error(cut, spec), "tokens.bin.zz is truncated or not valid zlib");
  EXPECT_EQ(load_error("not zlib at all", spec), "tokens.bin.zz is truncated or not valid zlib");
  // Bigram keys 5 then 4 break the strictly increasing order the loader requires.
  const Block unordered{{0, 1, 1}, {{5, 1}, {4, 1}}};
  EXPECT_EQ(load_error(counts_blob(3, unordered, empty), spec), "bigram keys are not strictly increasing");
  LmSpec other = spec;
  other.tokenizer = "bert";
  EXPECT_EQ(load_error(counts_blob(3, empty, empty), other), "model.json was trained on another tokenizer");
  // Two listed tokens declare four classes, while the blob holds three.
  EXPECT_EQ(load_error(counts_blob(3, empty, empty), lm_spec({7, 8})), "tokens.bin.zz does not match model.json");
  EXPECT_EQ(load_error(counts_blob(3, empty, empty), spec, 5), "model.json token id out of range");
}

TEST(AiTokenModel, LogProbabilities) {
  // Classes: 0 start, 1 other, 2 = id 7. Human: class 2 seen 3 times, class 1
  // once, bigram (2 -> 2) twice. Machine: nothing seen.
  const uint32_t v = 3;
  // Key 2*v+2 = 8 is the bigram from class 2 to class 2, read as prev*v + next.
  const Block human{{0, 1, 3}, {{2 * v + 2, 2}}};
  const Block ai{{0, 0, 0}, {}};
  auto loaded = TokenLm::load(counts_blob(v, human, ai), lm_spec({7}), 100);
  const TokenLm& lm = std::get<TokenLm>(loaded);
  EXPECT_EQ(lm.class_of(7), 2u);
  EXPECT_EQ(lm.class_of(8), 1u);
  // Ids not listed, including ones past the listed ids, fall into class 1.
  EXPECT_EQ(lm.class_of(1000), 1u);
  // Add-one smoothing of class 2: (3+1) over the total 4 plus v=3 classes.
  const double uni = (3.0 + 1) / (4 + 3);
  EXPECT_DOUBLE_EQ(lm.logprob(0, 0, 2), std::log(uni));                       // first token: unigram only
  // Bigram estimate 2/3 (pair count 2 over class 2's count of 3), mixed half and half with the
  // unigram by lambda 0.5.
  EXPECT_DOUBLE_EQ(lm.logprob(0, 2, 2), std::log(0.5 * 2.0 / 3 + 0.5 * uni));  // interpolated bigram
  // No 2->1 bigram, so only the smoothed unigram of class 1 counts: (1+1)/7, at half weight.
  EXPECT_DOUBLE_EQ(lm.logprob(0, 2, 1), std::log(0.5 * 0.0 + 0.5 * (2.0 / 7)));
  // The machine side has no counts, so its unigram is (0+1)/(0+3).
  EXPECT_DOUBLE_EQ(lm.logprob(1, 2, 2), std::log(1.0 / 3));  // previous class unseen: unigram only
}

TEST(AiTokenModel, EmbeddedModelFeatures) {
  EXPECT_EQ(transition_features("", LM()), (std::pair<double, double>{0.0, 0.0}));
  EXPECT_EQ(transition_features(" \n\t ", LM()), (std::pair<double, double>{0.0, 0.0}));
  // Markdown markers go and case is folded. A digit run becomes a single 0, which is why two texts
  // that differ only in the year give the same features.
  EXPECT_EQ(lm_text("## Başlık\n\n1. **Adım** 2023'te"), "başlık adım 0'te");
  EXPECT_EQ(transition_features("Yıl 2023 oldu.", LM()), transition_features("Yıl 1999 oldu.", LM()));
  // On a real sentence the ratio stays finite and the share stays within [0, 1].
  const auto [llr, share] = transition_features("Bu konuda size yardımcı olabilirim.", LM());
  EXPECT_TRUE(std::isfinite(llr));
  EXPECT_GE(share, 0.0);
  EXPECT_LE(share, 1.0);
}

// --- phrase patterns --------------------------------------------------------

std::vector<PatternSpec> fixture_patterns() {
  // Each fixture pattern has human rate 0.01 and weight 1.5. Only the place, text and machine rate
  // vary.
  auto p = [](PatternPlace k, const char* text, double ai) { return PatternSpec{k, text, ai, 0.01, 1.5}; };
  return {p(PatternPlace::Opener, "elbette", 0.2),          p(PatternPlace::Closer, "olabilir", 0.3),
          p(PatternPlace::Closer, "yardımcı olabilir", 0.1), p(PatternPlace::SentStart, "tamam", 0.05),
          p(PatternPlace::SentStart, "bu dönemde", 0.06),    p(PatternPlace::Phrase, "önemli bir rol", 0.4),
          p(PatternPlace::Phrase, "önemli bir rol oynar", 0.2), p(PatternPlace::Phrase, "yardımcı olabilir", 0.3)};
}

std::vector<std::string> found(std::string_view text, const PatternIndex& index) {
  std::vector<std::string> out;
  for (const PatternSpec* p : found_patterns(text, index)) {
    out.push_back(std::string(place_file_name(p->kind)) + ":" + p->pattern);
  }
  return out;
}

TEST(AiPatterns, Places) {
  const auto specs = fixture_patterns();
  const PatternIndex index(specs);
  // The longest phrase pattern has four words. The second argument caps the result, and the opener
  // patterns are all one word.
  EXPECT_EQ(index.max_words(PatternPlace::Phrase, 4), 4u);
  EXPECT_EQ(index.max_words(PatternPlace::Phrase, 3), 3u);
  EXPECT_EQ(index.max_words(PatternPlace::Opener, 4), 1u);
  EXPECT_EQ(found("Elbette! Bu konuda konuşalım.", index), (std::vector<std::string>{"opener:elbette"}));
  // Both closers end the text, and "yardımcı olabilir" is also found as a phrase. All three are
  // reported, in this order.
  EXPECT_EQ(found("Bu yardımcı olabilir.", index),
            (std::vector<std::string>{"closer:olabilir", "closer:yardımcı olabilir", "phrase:yardımcı olabilir"}));
  // "Tamam" is not reported when it opens the first sentence, but it is when it opens the second
  // (next check).
  EXPECT_EQ(found("Tamam. Sonra gittik.", index), std::vector<std::string>{});
  EXPECT_EQ(found("Dedim ki. Tamam dedim.", index), (std::vector<std::string>{"sent_start:tamam"}));
  // Each phrase is reported once even though it occurs twice, and the bold markers do not block
  // the match. Nested phrases are both reported.
  EXPECT_EQ(found("önemli bir rol oynar. **Önemli** bir rol oynar", index),
            (std::vector<std::string>{"phrase:önemli bir rol", "phrase:önemli bir rol oynar"}));
  EXPECT_EQ(found("", index), std::vector<std::string>{});
  EXPECT_EQ(pattern_words("2023'te geldi"), (std::vector<std::string>{"te", "geldi"}));
  // Markdown, ">" and "#3" drop out; a word with an apostrophe such as "ali'nin" stays whole; "½"
  // is kept as a word.
  EXPECT_EQ(pattern_words("**İşte** > Ali'nin #3 ½ kitabı"),
            (std::vector<std::string>{"işte", "ali'nin", "½", "kitabı"}));
}

// --- scope ------------------------------------------------------------------

TEST(AiScope, Warnings) {
  const std::string verse3 = "Gökyüzü mavi\nRüzgar eser\nYapraklar düşer";
  // Three short lines are not enough for a poem; four are.
  EXPECT_FALSE(out_of_scope(verse3));
  const auto poem = out_of_scope(verse3 + "\nGece iner");
  ASSERT_TRUE(poem);
  EXPECT_EQ(poem->kind, ScopeKind::Poem);
  // The size is a count of bytes in the UTF-8 message, not of characters.
  EXPECT_EQ(poem->message.size(), 202u);
  // Lines starting with list markers break the poem shape.
  EXPECT_FALSE(out_of_scope("- Gökyüzü mavi\n- Rüzgar eser\nYapraklar düşer\nGece iner"));
  // CRLF endings and blank or whitespace-only lines are skipped when lines are counted.
  EXPECT_TRUE(out_of_scope("Gökyüzü mavi\r\n\r\n   \r\nRüzgar eser\r\nYapraklar düşer\r\nGece iner"));
  EXPECT_FALSE(out_of_scope("Gökyüzü mavi.\nRüzgar eser.\nYapraklar düşer.\nGece iner"));
  // Lines that each end in a period are prose. A mix with an unpunctuated ending still counts as
  // verse.
  EXPECT_TRUE(out_of_scope("Gökyüzü mavi.\nRüzgar eser:\nYapraklar düşer\nGece iner"));
  const std::string sixty(60, 'a'), sixty_one(61, 'a');
  // 60 characters per line is still a poem line; 61 is not.
  EXPECT_TRUE(looks_like_poem(sixty + "\n" + sixty + "\n" + sixty + "\n" + sixty));
  EXPECT_FALSE(looks_like_poem(sixty_one + "\n" + sixty_one + "\n" + sixty_one + "\n" + sixty_one));
  const std::string nine = "a b c d e f g h i";
  EXPECT_TRUE(looks_like_poem(nine + "\n" + nine + "\n" + nine + "\n" + nine));
  // Four lines of nine words are verse. Lines of ten and twelve words among them are not.
  EXPECT_FALSE(looks_like_poem(nine + " j\n" + nine + "\n" + nine + "\n" + nine + " j k l"));
  EXPECT_FALSE(looks_like_poem("tek satır"));

  // Starting with "bu çalışmanın amacı" marks the text as academic.
  const auto academic = out_of_scope("Bu çalışmanın amacı öğrencileri anlamaktır.");
  ASSERT_TRUE(academic);
  EXPECT_EQ(academic->kind, ScopeKind::Academic);
  EXPECT_EQ(academic->message.size(), 191u);
  // Section words in capitals trigger the academic warning. The same word in sentence case (next
  // check) does not.
  EXPECT_TRUE(out_of_scope("BULGULAR ve YÖNTEM kısmı."));
  EXPECT_FALSE(out_of_scope("Bulgular ilginçti."));
}

// --- the pipeline, on a fixture model ------------------------------------------

// A model whose score is a constant (one tree of one leaf) or a stump over
// one input, with the tiny token model of no listed token.
struct Fixture {
  Model model;
  std::unique_ptr<PatternIndex> index;
  std::unique_ptr<TokenLm> lm;
  std::unique_ptr<AiDetector> detector;

  // The pattern list replaces the parsed model's empty one, and the index is built from
  // model.patterns after that.
  explicit Fixture(json trees, std::vector<PatternSpec> patterns = {}, double threshold = 0.8, double low = 0.2) {
    json doc = model_doc(75, std::move(trees));
    doc["threshold"] = threshold;
    doc["uncertain_low"] = low;
    model = std::get<Model>(Model::parse(doc.dump()));
    model.patterns = std::move(patterns);
    index = std::make_unique<PatternIndex>(model.patterns);
    // Two classes and no listed tokens, matching model_doc's lm block. The vocabulary bound comes
    // from the shared tokenizer.
    const Block empty{{0, 0}, {}};
    lm = std::make_unique<TokenLm>(std::get<TokenLm>(
        TokenLm::load(counts_blob(2, empty, empty), model.lm, UnigramTokenizer::shared().vocabulary().size())));
    detector = std::make_unique<AiDetector>(model, *index, *lm);
  }
};

// A tree of one leaf, so the raw score equals `leaf` for every text.
json constant(double leaf) {
  return json::array({{{"split_feature", json::array()}, {"threshold", json::array()}, {"left", json::array()},
                       {"right", json::array()}, {"internal_value", json::array()}, {"leaf_value", {leaf}}}});
}

// `n` counted words, `distinct` of them different, in sentences of ten.
std::string text_of(size_t n, size_t distinct) {
  // Only 26 words are available, so `distinct` must be between 1 and 26.
  static const char* kWords[] = {"elma", "armut", "kiraz", "erik", "ayva", "incir", "dut", "vişne", "nar", "üzüm",
                                 "kavun", "karpuz", "limon", "portakal", "mandalina", "muz", "kivi", "ananas",
                                 "hurma", "kayısı", "şeftali", "çilek", "ahududu", "böğürtlen", "yaban", "ceviz"};
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kWords[i % distinct];
    // A period closes every tenth word and the last one.
    s += (i % 10 == 9 || i + 1 == n) ? ". " : " ";
  }
  return s;
}

TEST(AiPipeline, Verdicts) {
  const double logit_09 = std::log(0.9 / 0.1);
  Fixture f(constant(logit_09), {}, 0.8, 0.2);
  const double p = f.model.calibrate(logit_09);

  // 64 words with 20 distinct: one word below min_words 65, so no probability and no signals.
  const AiDetection short_text = f.detector->detect(text_of(64, 20));
  EXPECT_EQ(short_text.n_words, 64u);
  EXPECT_EQ(short_text.verdict, AiVerdict::TooShort);
  EXPECT_FALSE(short_text.ai_probability);
  EXPECT_TRUE(short_text.signals.empty());
  EXPECT_EQ(short_text.report,
            "# AI tespit raporu\n\n**Sonuç:** çok kısa — karar verilmedi.\n\nMetinde 64 kelime (20 farklı) var; model "
            "en az 65 kelime ve 20 farklı kelimede karar veriyor (sayılar, isimler ve adresler sayılmaz).\n\n_Bu bir "
            "olasılıktır, kanıt değildir. Model OpenAI ve Claude metinleriyle eğitildi; hiç görmediği yeni modellerde "
            "daha zayıftır._\n");
  // Enough words, but 19 distinct is below the 20 distinct words the report names.
  EXPECT_EQ(f.detector->detect(text_of(65, 19)).verdict, AiVerdict::TooShort);
  EXPECT_EQ(f.detector->detect("").verdict, AiVerdict::TooShort);

  const AiDetection decided = f.detector->detect(text_of(65, 20));
  EXPECT_EQ(decided.verdict, AiVerdict::Ai);
  ASSERT_TRUE(decided.ai_probability);
  EXPECT_DOUBLE_EQ(*decided.ai_probability, p);
  EXPECT_EQ(decided.signals.size(), 20u);  // zero contributions may appear

  // Exactly at the threshold: "ai"; exactly at uncertain_low: "uncertain".
  EXPECT_EQ(Fixture(constant(logit_09), {}, p, 0.2).detector->detect(text_of(80, 20)).verdict, AiVerdict::Ai);
  EXPECT_EQ(Fixture(constant(logit_09), {}, 0.95, p).detector->detect(text_of(80, 20)).verdict, AiVerdict::Uncertain);
  // A negative logit gives a probability near 0.1, below uncertain_low 0.2.
  EXPECT_EQ(Fixture(constant(-logit_09), {}, 0.8, 0.2).detector->detect(text_of(80, 20)).verdict, AiVerdict::Human);
}

TEST(AiPipeline, ScopeInTheReport) {
  // A raw score of 0 with b = 0 gives probability 0.5, between the two cut-offs.
  Fixture f(constant(0.0));
  // A poem is out of scope: no probability, and the report opens with the scope warning.
  const AiDetection poem = f.detector->detect("Gökyüzü mavi\nRüzgar eser\nYapraklar düşer\nGece iner");
  EXPECT_EQ(poem.verdict, AiVerdict::OutOfScope);
  EXPECT_FALSE(poem.ai_probability);
  ASSERT_TRUE(poem.scope);
  EXPECT_EQ(poem.report.find("# AI tespit raporu\n\n**Sonuç:** kapsam dışı — karar verilmedi.\n\n⚠ Bu metin şiir"), 0u);

  // The academic warning does not block a verdict. The probability 0.5 still gives "uncertain",
  // and the warning follows the report's first paragraph.
  const AiDetection academic = f.detector->detect("Bu çalışmanın amacı şudur. " + text_of(80, 20));
  EXPECT_EQ(academic.verdict, AiVerdict::Uncertain);
  ASSERT_TRUE(academic.scope);
  EXPECT_EQ(academic.scope->kind, ScopeKind::Academic);
  EXPECT_NE(academic.report.find(").\n\n⚠ Bu metin akademik"), std::string::npos);
}

TEST(AiPipeline, SignalsAndHeadings) {
  // A stump on ve_per_100w: texts with many "ve" go right (towards "ai").
  json trees = json::array({{{"split_feature", {15}}, {"threshold", {0.5}}, {"left", {-1}}, {"right", {-2}},
                             {"internal_value", {0.0}}, {"leaf_value", {-3.0, 3.0}}}});
  // Input 15 is ve_per_100w, as the first signal's key shows.
  Fixture f(trees);
  // Three extra "ve" lift ve_per_100w above 0.5. The right leaf of 3.0 minus the root's 0.0 is the
  // whole contribution.
  const std::string with_ve = text_of(90, 20) + "ve ve ve.";
  const AiDetection ai = f.detector->detect(with_ve);
  EXPECT_EQ(ai.verdict, AiVerdict::Ai);
  ASSERT_FALSE(ai.signals.empty());
  EXPECT_EQ(ai.signals[0].key, "ve_per_100w");
  EXPECT_DOUBLE_EQ(ai.signals[0].contribution, 3.0);
  EXPECT_NE(ai.report.find("## Neden AI'a benziyor?\n\n- **Ad**: bu metinde "), std::string::npos);
  EXPECT_EQ(ai.report.find("## İnsana benzeyen yanlar"), std::string::npos);

  // Without "ve" the left leaf -3.0 gives "human". The report lists the value with the model_doc
  // means, in decimal-comma form.
  const AiDetection human = f.detector->detect(text_of(90, 20));
  EXPECT_EQ(human.verdict, AiVerdict::Human);
  EXPECT_DOUBLE_EQ(human.signals[0].contribution, -3.0);
  EXPECT_NE(human.report.find("## İnsana benzeyen yanlar\n\n- **Ad**: bu metinde 0,00; AI metinlerinde ortalama "
                              "1,00, insan metinlerinde 0,00. (Açıklama)\n\n_Bu bir"),
            std::string::npos);

  // Uncertain: the machine-like heading without "Neden".
  json mid = trees;
  // The right leaf becomes 0.0 and the root -1.0. Raw score 0 gives probability 0.5, while input
  // 15 still contributes +1.
  mid[0]["leaf_value"] = {-3.0, 0.0};
  mid[0]["internal_value"] = {-1.0};
  Fixture g(mid);
  const AiDetection unsure = g.detector->detect(with_ve);
  EXPECT_EQ(unsure.verdict, AiVerdict::Uncertain);
  EXPECT_NE(unsure.report.find("## AI'a benzeyen yanlar\n\n"), std::string::npos);
}

TEST(AiPipeline, PatternList) {
  // Fourteen phrases "bir kelimea" to "bir kelimen", with machine rates 0.01 to 0.14, all present
  // in the text.
  std::vector<PatternSpec> specs;
  std::string text = "Bugün ";
  for (int i = 0; i < 14; ++i) {
    const std::string w = std::string("kelime") + static_cast<char>('a' + i);
    specs.push_back({PatternPlace::Phrase, "bir " + w, 0.01 * (i + 1), 0.0, 1.0});
    text += "bir " + w + " ";
  }
  // The same text as a phrase and as a closer: listed once, with the kind of
  // the higher machine rate.
  specs.push_back({PatternPlace::Closer, "son söz", 0.5, 0.0, 1.0});
  specs.push_back({PatternPlace::Phrase, "son söz", 0.9, 0.0, 1.0});
  // The text ends in "son söz", so both the closer and the phrase entries match.
  text += text_of(60, 20) + " son söz";
  Fixture f(constant(0.0), specs);
  const AiDetection d = f.detector->detect(text);
  // The constant score 0 gives probability 0.5, hence "uncertain".
  ASSERT_EQ(d.verdict, AiVerdict::Uncertain);
  // Fourteen phrases plus one merged "son söz".
  ASSERT_EQ(d.patterns.size(), 15u);
  EXPECT_EQ(d.patterns[0].pattern, "son söz");
  EXPECT_EQ(d.patterns[0].kind, PatternKind::Phrase);
  EXPECT_EQ(d.patterns[1].pattern, "bir kelimen");  // rates descending
  const auto listed = [&](const std::string& s) { return d.report.find("- «" + s + "»") != std::string::npos; };
  EXPECT_TRUE(listed("son söz"));
  // The report lists ten entries: "son söz", then rates 0.14 down to 0.06, which is "bir kelimef".
  EXPECT_TRUE(listed("bir kelimef"));   // 10th entry
  EXPECT_FALSE(listed("bir kelimee"));  // 11th
  EXPECT_NE(d.report.find("- «son söz» (kalıp ifade): AI cevaplarında %90, insan metinlerinde %0 oranında geçiyor.\n"),
            std::string::npos);
  // The pattern inputs.
  const Inputs in = f.detector->inputs(text);
  // Inputs 68 to 72 are the pattern inputs. No opener pattern exists, and the one closer matched.
  EXPECT_EQ(in.values[68], 0.0);   // pat_opener
  EXPECT_EQ(in.values[69], 1.0);   // pat_closer
  // Phrase count 15: the fourteen "bir ..." phrases and the phrase entry of "son söz".
  EXPECT_EQ(in.values[71], 15.0);  // pat_phrase_n
  EXPECT_EQ(in.values[72], 16.0);  // pat_evidence: the weights of all 16
}

TEST(AiPipeline, Formats) {
  // Values of 10% and above get no decimals; smaller values get one decimal after a comma. Values
  // near the ends become "more than 99%" or "less than 0.1%", while exact 0 and 1 print plainly.
  const std::pair<double, const char*> pcts[] = {{0.8424, "%84"}, {0.0988, "%9,9"}, {0.9999, "%99'dan fazla"},
                                                 {1.0, "%100"},   {0.0, "%0"},      {0.0005, "%0,1'den az"},
                                                 {0.05, "%5,0"},  {0.001, "%0,1"}};
  for (const auto& [p, s] : pcts) EXPECT_EQ(pct(p), s) << p;
  // From 100 up, no decimals; from 10, one; below 10, two. The value 0.125 prints as "0,12".
  const std::pair<double, const char*> nums[] = {{123.456, "123"}, {12.345, "12,3"}, {1.234, "1,23"},
                                                 {-0.5, "-0,50"}, {0.125, "0,12"},  {2.5e2, "250"}};
  for (const auto& [x, s] : nums) EXPECT_EQ(num(x), s) << x;
}

TEST(AiPipeline, Sections) {
  Fixture f(constant(0.0));
  // 119 words give no sections, while 130 words give three windows of 80 words.
  EXPECT_TRUE(f.detector->sections(text_of(119, 20)).empty());
  const std::string text = text_of(130, 20);
  const auto s = f.detector->sections(text);
  // Windows start at words 1 and 41, and the last is aligned to end on word 130: 130-80+1 = 51.
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].first_word, 1u);
  EXPECT_EQ(s[0].last_word, 80u);
  EXPECT_EQ(s[1].first_word, 41u);
  EXPECT_EQ(s[2].first_word, 51u);
  EXPECT_EQ(s[2].last_word, 130u);
  EXPECT_TRUE(s[0].text.starts_with("elma armut"));
  // The last section ends where the text does, apart from the trailing space that text_of adds.
  EXPECT_TRUE(text.ends_with(std::string(s[2].text) + " "));
  // A constant raw score of 0 gives each section probability 0.5.
  EXPECT_DOUBLE_EQ(s[0].probability, 0.5);
}

TEST(AiPipeline, UnknownInputKey) {
  json doc = model_doc(75);
  // The parser accepts an unknown key, but building the detector must throw InternalFault with
  // this message.
  doc["features"][10]["key"] = "no_such_input";
  const Model m = std::get<Model>(Model::parse(doc.dump()));
  const PatternIndex index(m.patterns);
  try {
    AiDetector d(m, index, LM());
    FAIL() << "an unknown key was accepted";
  } catch (const InternalFault& e) {
    EXPECT_STREQ(e.what(), "embedded model input \"no_such_input\" is unknown to this build");
  }
}

// --- the shipped model --------------------------------------------------------

TEST(AiEmbedded, DetectsAndWritesJson) {
  // The embedded model has the full input list and 500 trees, and uncertain_low lies below
  // threshold.
  const Model& m = MODEL();
  EXPECT_EQ(m.inputs.size(), kModelInputs);
  EXPECT_EQ(m.trees.size(), 500u);
  EXPECT_LT(m.uncertain_low, m.threshold);
  const std::string answer =
      "Elbette! Düzenli egzersiz, hem fiziksel hem de zihinsel sağlık için kritik bir rol oynar. Öncelikle, "
      "haftada en az 150 dakika orta yoğunlukta aktivite yapmanız önerilir. Bunun yanı sıra, egzersiz stresi "
      "azaltmaya, uyku kalitesini artırmaya ve enerji seviyenizi yükseltmeye yardımcı olur.\n\n## Başlarken "
      "dikkat edilmesi gerekenler\n\n- **Küçük adımlarla başlayın:** Günde 10 dakikalık yürüyüşler bile fark "
      "yaratabilir.\n- **Düzenli olun:** Sürdürülebilir bir rutin oluşturmak, yoğun ama düzensiz "
      "antrenmanlardan çok daha etkilidir.\n- **Vücudunuzu dinleyin:** Ağrı hissederseniz dinlenmeyi ihmal "
      "etmeyin.\n\nSonuç olarak, egzersizi hayatınızın doğal bir parçası haline getirmek uzun vadede önemli "
      "faydalar sağlar. Unutmayın, her küçük adım önemlidir!";
  const AiDetection d = detect(answer);
  // A long answer must be decided: none of too_short or out_of_scope.
  EXPECT_TRUE(d.verdict == AiVerdict::Ai || d.verdict == AiVerdict::Uncertain || d.verdict == AiVerdict::Human);
  ASSERT_TRUE(d.ai_probability);
  EXPECT_GT(*d.ai_probability, 0.5);
  // Signals are capped at kMaxSignals.
  EXPECT_EQ(d.signals.size(), kMaxSignals);
  // ordered_json keeps the order in which detection_json writes its keys, so the field order
  // itself is checked.
  const auto parsed = nlohmann::ordered_json::parse(detection_json(d).value());
  std::vector<std::string> keys;
  for (auto it = parsed.begin(); it != parsed.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"model_version", "verdict", "ai_probability", "threshold",
                                            "uncertain_low", "n_words", "n_distinct_words", "min_words",
                                            "min_distinct_words", "scope", "signals", "patterns", "report"}));
  EXPECT_EQ(parsed["model_version"], m.model_version);

  // For empty text: too_short with null probability and null scope.
  const json empty = json::parse(detection_json(detect("")).value());
  EXPECT_EQ(empty["verdict"], "too_short");
  EXPECT_TRUE(empty["ai_probability"].is_null());
  EXPECT_TRUE(empty["scope"].is_null());
  // probability() returns the same value as detect() does.
  EXPECT_DOUBLE_EQ(probability(answer), *d.ai_probability);
}

}  // namespace
}  // namespace selvo::ai_detector
