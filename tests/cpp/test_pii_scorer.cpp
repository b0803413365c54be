/*
 * Checks the embedding-based PII scorer: its cosine rule, the anchor vectors it builds from fixed
 * texts, how it handles an all-zero context vector, and how name detection, date detection and the
 * health category use it. One embeddings model and one scorer are built lazily and shared by every
 * test through function-local statics. The detection tests run an engine with a scorer next to one
 * without. Their expected result comes from the scorer's own answer, not a fixed value, so the
 * checks still hold if the model's similarities shift.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "embeddings/embeddings.h"
#include "pii/engine.h"
#include "pii/health.h"
#include "pii/names.h"
#include "pii/scorer.h"

namespace selvo {
namespace {

// Built once on first call. Every caller gets the same shared pointer, so the scorer and the
// engines all use one model.
std::shared_ptr<const TurkishEmbeddings> model() {
  static const auto m = std::make_shared<const TurkishEmbeddings>();
  return m;
}

// Built once from the shared model and returned by reference, so all tests see the same anchors.
const PiiEmbeddingScorer& scorer() {
  static const PiiEmbeddingScorer s(model());
  return s;
}

// True only when one entity matches both the label and the exact text, so an empty vector gives
// false.
bool has(const std::vector<PiiEntity>& es, std::string_view label, std::string_view text) {
  for (const PiiEntity& e : es) {
    if (e.label == label && e.text == text) return true;
  }
  return false;
}

TEST(PiiScorer, CosineRule) {
  using V = std::vector<float>;
  // Identical vectors give 1 and orthogonal ones give 0. In the mismatched case below, the dot
  // over one element is 1 and the norms are sqrt(2) and 1, which gives about 0.7071.
  EXPECT_FLOAT_EQ(PiiEmbeddingScorer::cosine(V{1, 0}, V{1, 0}), 1.0f);
  EXPECT_FLOAT_EQ(PiiEmbeddingScorer::cosine(V{1, 0}, V{0, 1}), 0.0f);
  // A zero norm must give 0, not a division by zero.
  EXPECT_FLOAT_EQ(PiiEmbeddingScorer::cosine(V{0, 0}, V{1, 1}), 0.0f);
  // The dot product runs over the shorter vector, each norm over its own.
  EXPECT_FLOAT_EQ(PiiEmbeddingScorer::cosine(V{1, 1}, V{1}), 1.0f / std::sqrt(2.0f));
}

TEST(PiiScorer, AnchorsAreTheEmbeddedTexts) {
  const PiiEmbeddingScorer& s = scorer();
  EXPECT_EQ(s.anchor(PiiEmbeddingScorer::Health),
            model()->embed("hastalık tanı teşhis tedavi ilaç kanser diyabet ameliyat tahlil sağlık raporu"));
  // Every anchor, reached by plain index below kAnchorCount, has the model's full dimension.
  for (size_t i = 0; i < PiiEmbeddingScorer::kAnchorCount; ++i) {
    EXPECT_EQ(s.anchor(i).size(), TurkishEmbeddings::dimension);
  }
  // Similar to its own anchor text.
  EXPECT_NEAR(s.score_similarity("insan kişi vatandaş müşteri çalışan hasta hekim avukat müvekkil öğrenci "
                                 "yetkili müdür uzman",
                                 PiiEmbeddingScorer::Person),
              1.0f, 1e-5f);
}

// The assert stops the test early, because both checks below depend on the context scoring zero
// against every anchor. A zero score is accepted by the person rule and rejected by the
// private-date rule.
TEST(PiiScorer, ZeroVectorContext) {
  std::vector<float> v = model()->embed("");
  bool zero = std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
  ASSERT_TRUE(zero) << "the empty text is expected to embed to the zero vector";
  EXPECT_TRUE(scorer().is_person_context(""));
  EXPECT_FALSE(scorer().is_private_date_context(""));
}

TEST(PiiScorer, EngineDecidesWithItsScorer) {
  TurkishPiiEngine plain;
  TurkishPiiEngine engine = TurkishPiiEngine::with_embeddings(model());
  EXPECT_FALSE(plain.has_embedding_scorer());
  ASSERT_TRUE(engine.has_embedding_scorer());
  const PiiEmbeddingScorer& s = *engine.embedding_scorer();

  // For names, the context is the sentence with the name taken out: "dün Deniz ile" becomes "dün
  // ile". For dates, it is the whole sentence.
  struct Case {
    std::string text;
    std::string label;
    std::string value;
    std::string context;  // what the scorer is asked
    bool person;          // name rule (is_person_context) or date rules
    bool asked = true;    // whether the scorer is asked at all
  };
  const std::vector<Case> cases = {
      // At the start of a sentence a capital says nothing: not asked.
      {"Deniz kenarında yürüdük", "AD", "Deniz", "kenarında yürüdük", true, false},
      {"Umut verici bir gelişme oldu", "AD", "Umut", "verici bir gelişme oldu", true, false},
      {"dün Deniz ile avukatın yanına gittik", "AD", "Deniz", "dün   ile avukatın yanına gittik", true},
      {"Muayene 12.05.2021 günü yapıldı", "DOGUM_TARIHI", "12.05.2021", "Muayene 12.05.2021 günü yapıldı", false},
      {"Festival 3 haziran tarihinde başlıyor", "DOGUM_TARIHI", "3 haziran", "Festival 3 haziran tarihinde başlıyor",
       false},
  };
  for (const Case& c : cases) {
    // An unasked case expects no entity, whatever the scorer would say.
    bool expected =
        c.asked && (c.person ? s.is_person_context(c.context) : s.is_private_date_context(c.context));
    std::vector<PiiEntity> out;
    if (c.person) {
      detect_names_and_persons(engine, c.text, out);
    } else {
      // The scorer is passed by pointer inside the settings, while default settings below carry
      // none.
      detect_pattern_entities(c.text, PatternSettings{true, true, &s}, out);
    }
    EXPECT_EQ(has(out, c.label, c.value), expected) << c.text;
    // Without a scorer neither the polysemous name nor the bare date is reported.
    std::vector<PiiEntity> none;
    if (c.person) {
      detect_names_and_persons(plain, c.text, none);
    } else {
      detect_pattern_entities(c.text, PatternSettings{}, none);
    }
    EXPECT_FALSE(has(none, c.label, c.value)) << c.text;
  }
}

// Each word comes just before the trigger "tanısı kondu". With a scorer, it is reported if the
// word lists find it or if its health similarity reaches 0.25. Without a scorer, only the lists
// count.
TEST(PiiScorer, HealthWordBeforeATrigger) {
  TurkishPiiEngine engine = TurkishPiiEngine::with_embeddings(model());
  const PiiEmbeddingScorer& s = *engine.embedding_scorer();
  for (std::string word : {"migren", "fibromiyalji", "bisiklet"}) {
    std::string text = "Annemin " + word + " tanısı kondu.";
    std::vector<PiiEntity> out;
    engine.detect_sensitive_categories(text, out);
    // Found by the word lists whatever the scorer says, or by the scorer.
    std::vector<PiiEntity> listed_out;
    detect_health_mentions(text, listed_out);
    const bool listed = has(listed_out, "SAGLIK", word);
    // The threshold is inclusive: a similarity of exactly 0.25 is expected to be reported.
    bool expected = listed || s.score_similarity(word, PiiEmbeddingScorer::Health) >= 0.25f;
    EXPECT_EQ(has(out, "SAGLIK", word), expected) << word;
    std::vector<PiiEntity> plain_out;
    // A temporary engine without embeddings gives the list-only baseline.
    TurkishPiiEngine().detect_sensitive_categories(text, plain_out);
    EXPECT_EQ(has(plain_out, "SAGLIK", word), listed) << word;
  }
}

}  // namespace
}  // namespace selvo
