#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "pii/engine.h"
#include "pii/secrets.h"
#include "pii/vault.h"

namespace selvo {
namespace {

struct Found {
  std::string text;
  float confidence;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) { return os << "('" << f.text << "', " << f.confidence << ")"; }

std::vector<Found> secrets(std::string_view text) {
  std::vector<PiiEntity> out;
  detect_secrets(text, out);
  std::vector<Found> found;
  for (const PiiEntity& e : out) {
    EXPECT_EQ(e.text, std::string(text.substr(e.start, e.end - e.start))) << text;
    EXPECT_EQ(e.label, "SIFRE");
    EXPECT_EQ(e.pii_type, PiiType::Sifre);
    found.push_back({e.text, e.confidence});
  }
  return found;
}

// Made-up tokens of each published shape (none of them is a real key).
std::string rep(std::string_view unit, size_t n) {
  std::string s;
  while (s.size() < n) s += unit;
  s.resize(n);
  return s;
}
const std::string kMix = "Qm7xK2pL9vR4tW8zN3bC6dF1gH5jY0sA";  // 32 characters, three classes

float entropy_confidence(std::string_view v) {
  return static_cast<float>(std::min(0.8 + 0.19 * shannon_entropy(v) / 5.0, 0.99));
}

TEST(PiiSecrets, VendorShapes) {
  struct Case {
    std::string token;
    float confidence;
    bool scanned = false;  // no entropy-scan prefix covers it: the scan reports it again
  };
  const Case cases[] = {
      {"sk-ant-api03-" + kMix, 1.0f},
      {"sk-proj-" + kMix + "AbCd", 0.99f},
      {"sk-" + kMix + "Zz", 0.99f},
      {"ghp_" + kMix + "abcd", 0.99f},
      {"ghr_" + kMix + "abcd", 0.99f},
      {"AKIA" + rep("Z7Q2", 16), 0.99f},
      {"xoxb-1234567890-" + rep("aB3", 24), 0.99f},
      {"AIza" + rep("Sy-B_9q", 35), 0.99f},
      {"glpat-" + rep("xY7_", 20), 1.0f},
      {"github_pat_" + rep("11ABCDEFG0_", 82), 1.0f},
      {"hf_" + rep("aZ9", 34), 1.0f},
      {"gsk_" + rep("Qw3", 52), 1.0f},
      {"npm_" + rep("Rt5", 36), 1.0f},
      {"sk_live_" + rep("4eC39H", 24), 1.0f, true},
      {"SG." + rep("ab_C-", 22) + "." + rep("Xy9_z", 43), 1.0f},
      {"dop_v1_" + rep("0a9f3c", 64), 1.0f},
      {"shpat_" + rep("3f9a", 32), 1.0f},
      {"sq0atp-" + rep("Ab_9-", 22), 1.0f},
      {"123456789:AA" + rep("Hk_3-x", 33), 1.0f, true},
      {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U", 0.99f},
  };
  for (const Case& c : cases) {
    std::string text = "Anahtarım şu: " + c.token + " lütfen sakla";
    // Reported by its rule; the entropy scan skips the shapes whose prefix
    // it knows, and the pipeline keeps the rule's more confident entity.
    auto found = secrets(text);
    ASSERT_FALSE(found.empty()) << c.token;
    EXPECT_EQ(found[0], (Found{c.token, c.confidence})) << c.token;
    EXPECT_EQ(found.size(), c.scanned ? 2u : 1u) << c.token;
    TurkishPiiEngine engine;
    auto kept = engine.detect(text);
    ASSERT_EQ(kept.size(), 1u) << c.token;
    EXPECT_EQ(kept[0].text, c.token);
    EXPECT_EQ(kept[0].confidence, c.confidence);
  }
}

TEST(PiiSecrets, FixedRules) {
  struct Case {
    std::string text;
    std::vector<Found> expected;
  };
  std::string block = "-----BEGIN RSA PRIVATE KEY-----\nMIIEow\nIBAAK\n-----END RSA PRIVATE KEY-----";
  const Case cases[] = {
      {"şifrem: Abc12345.", {{"Abc12345", 0.98f}}},
      {"doğrulama kodu 482913", {{"482913", 0.98f}}},
      // Stripping moves the start to the first kept character.
      {"parola ??Gizli99", {{"Gizli99", 0.98f}}},
      {"Authorization: Bearer " + rep("abcDEF123", 30), {{rep("abcDEF123", 30), 0.99f}}},
      {"anahtar:\n" + block + "\nbitti", {{block, 1.0f}}},
      // An end line of another key type does not close the block.
      {"-----BEGIN EC PRIVATE KEY-----\nAAA\n-----END RSA PRIVATE KEY-----", {}},
      {"hook: https://hooks.slack.com/services/T000/B000/XXXXabcd\").",
       {{"https://hooks.slack.com/services/T000/B000/XXXXabcd", 1.0f}}},
      {"(https://discord.com/api/webhooks/123456/tok_EN-x)", {{"https://discord.com/api/webhooks/123456/tok_EN-x", 1.0f}}},
      {"DATABASE_URL=postgres://app:pa55@db.local:5432/prod'",
       {{"postgres://app:pa55@db.local:5432/prod", 1.0f}}},
      {"DefaultEndpointsProtocol=https;AccountKey=" + rep("aB9+", 40) + ";EndpointSuffix",
       {{rep("aB9+", 40), 1.0f}}},
      {"password=\"Gizli12\"", {{"Gizli12", 1.0f}}},
      // Trimmed inside the quotes, with the offsets.
      {"secret: ' abc1 '", {{"abc1", 1.0f}}},
  };
  // The rules' entities come first; a random-looking value may be
  // reported again by the entropy scan after them.
  for (const Case& c : cases) {
    auto found = secrets(c.text);
    ASSERT_GE(found.size(), c.expected.size()) << c.text;
    found.resize(c.expected.size());
    EXPECT_EQ(found, c.expected) << c.text;
  }
  EXPECT_TRUE(secrets("password = \"true\"").empty());
  EXPECT_TRUE(secrets("api_key: null").empty());
}

TEST(PiiSecrets, EntropyScan) {
  struct Case {
    std::string text;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      {"anahtar " + kMix + ",", {{kMix, entropy_confidence(kMix)}}},
      {"sayı 12345678901234567890123456789012", {}},
      {"kelime pneumonoultramicroscopicsilicovolcanoconiosis", {}},
      {"bak https://ornek.com.tr/a?b=Qm7xK2pL9vR4 ve ali.veli@ornek.com", {}},
      {"dosya C:\\Users\\Qm7xK2pL9vR4\\x.txt", {}},
      {"IBAN TR330006100519786457841326", {}},
      {"cüzdan 0x52908400098527886E0F7030069857D2E4169EE7", {}},
      // A word with its case ending is not a key.
      {"Pittsburgh'tan Havayolları'nda uçtuk", {}},
      // The vault's placeholders are not keys.
      {"Şablon: {{EMAIL_1}} ve {{KREDI_NOTU_12}}'yi yaz", {}},
      // The stripped value starts at its first kept character.
      {";?" + kMix + ";", {{kMix, entropy_confidence(kMix)}}},
  };
  for (const Case& c : cases) EXPECT_EQ(secrets(c.text), c.expected) << c.text;
  EXPECT_GT(entropy_confidence(kMix), 0.98f);
}

TEST(PiiSecrets, JwtStartsInsideOneRun) {
  const std::string jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U";
  struct Case {
    std::string text;
    std::string token;  // empty: none
  };
  const Case cases[] = {
      {"x " + jwt, jwt},
      // No boundary before the first "eyJ": the token starts at a later one.
      {"xeyJabc-" + jwt, jwt},
      {"aeyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N", ""},
      {"eyJ-eyJ-eyJ-eyJ-eyJ.eyJ", ""},
  };
  for (const Case& c : cases) {
    std::vector<PiiEntity> out;
    detect_secrets(c.text, out);
    bool found = false;
    for (const PiiEntity& e : out) found = found || (e.text == c.token && e.confidence == 0.99f);
    EXPECT_EQ(found, !c.token.empty()) << c.text;
  }
}

TEST(PiiSecrets, Measures) {
  EXPECT_DOUBLE_EQ(shannon_entropy(""), 0.0);
  EXPECT_DOUBLE_EQ(shannon_entropy("aaaa"), 0.0);
  EXPECT_DOUBLE_EQ(shannon_entropy("abab"), 1.0);
  EXPECT_DOUBLE_EQ(shannon_entropy("çğ"), 1.0);  // code points, not bytes
  EXPECT_TRUE(has_mixed_character_classes("aB3"));
  EXPECT_TRUE(has_mixed_character_classes("a3!"));
  EXPECT_FALSE(has_mixed_character_classes("aBç"));  // non-ASCII letters count in no class
  EXPECT_TRUE(is_suppressed_entropy_token("12345678"));
  EXPECT_TRUE(is_suppressed_entropy_token("ABCDEFGH"));
  EXPECT_FALSE(is_suppressed_entropy_token("abcDEF"));
}

TEST(PiiSecrets, NeverReachTheMaskedText) {
  TurkishPiiEngine engine;
  const std::string tokens[] = {"sk-ant-api03-" + kMix, "ghp_" + kMix + "abcd", "AKIA" + rep("Z7Q2", 16),
                                "şifrem: Abc12345", kMix};
  for (const std::string& t : tokens) {
    std::string text = "Merhaba, " + t + " ile giriş yapamıyorum.";
    MaskResult r = engine.mask(text, MaskMode::Placeholder);
    std::string secret = t.starts_with("şifrem") ? "Abc12345" : t;
    EXPECT_EQ(r.masked_text.find(secret), std::string::npos) << r.masked_text;
  }
  engine.disable_type(PiiType::Sifre);
  EXPECT_TRUE(engine.detect("anahtar " + kMix).empty());
}

}  // namespace
}  // namespace selvo
