/*
 * Checks the vault that maps masked values to replacements and back. It covers numbering per
 * label, reuse for repeated values and known stems, the mask modes, unique surrogates, restoring
 * placeholders with re-formed endings, and JSON persistence with strict validation. Some tests go
 * through the engine's mask and mask_with_vault, so one vault is carried across the prompts of a
 * conversation.
 */
#include <gtest/gtest.h>

#include <string>

#include "pii/engine.h"
#include "pii/vault.h"
#include "pii/validators.h"

#include <set>

namespace selvo {
namespace {

// With an empty stem, the original is used as its own stem, and no suffix is recorded.
std::string reg(PiiVault& v, std::string_view original, std::string_view label, MaskMode mode = MaskMode::Placeholder,
                std::string_view stem = {}) {
  return v.register_value(original, label, stem.empty() ? original : stem, std::nullopt, mode);
}

// Each label counts from 1, and a repeated value gets its earlier placeholder. size counts
// distinct entries: the AD values Ahmet, Ayşe and Mehmet plus one phone number, while the suffixed
// and bare repeats add nothing.
TEST(PiiVault, NumberingReuseAndStems) {
  PiiVault v;
  EXPECT_EQ(reg(v, "Ahmet", "AD"), "{{AD_1}}");
  EXPECT_EQ(reg(v, "Ayşe", "AD"), "{{AD_2}}");
  EXPECT_EQ(reg(v, "0532 123 45 67", "TEL"), "{{TEL_1}}");
  EXPECT_EQ(reg(v, "Ahmet", "AD"), "{{AD_1}}");
  // A suffixed word whose stem was seen gets the stem's placeholder, and a
  // stem first seen with a suffix is found again alone.
  EXPECT_EQ(v.register_value("Ahmet'in", "AD", "Ahmet", std::string("in"), MaskMode::Placeholder), "{{AD_1}}");
  // Mehmet is a new stem, so it takes the third AD number even though it first arrives with a
  // suffix.
  EXPECT_EQ(v.register_value("Mehmet'e", "AD", "Mehmet", std::string("e"), MaskMode::Placeholder), "{{AD_3}}");
  EXPECT_EQ(reg(v, "Mehmet", "AD"), "{{AD_3}}");
  EXPECT_EQ(v.size(), 4u);
  EXPECT_EQ(*v.label_counters().find("AD"), 3u);
}

// Tag and Anonymize both produce the bare label tag, so the two names share a single entry.
TEST(PiiVault, ModesAndSurrogates) {
  PiiVault tag;
  EXPECT_EQ(reg(tag, "Ahmet", "AD", MaskMode::Tag), "[AD]");
  EXPECT_EQ(reg(tag, "Ayşe", "AD", MaskMode::Anonymize), "[AD]");
  EXPECT_EQ(tag.size(), 1u);
  EXPECT_EQ(tag.restore("[AD] geldi"), "Ayşe geldi");  // the later value wins the shared tag

  // Surrogates never repeat within a vault, however many values a label
  // gets, so that restoring gives each value back.
  PiiVault s;
  // For every label, the surrogates must all differ. TCKN and IBAN surrogates must also fail the
  // checksum validators.
  const std::pair<const char*, size_t> labels[] = {{"AD", 300}, {"TCKN", 40}, {"IBAN", 40},
                                                   {"TEL", 40}, {"DOGUM_TARIHI", 400}};
  for (const auto& [label, count] : labels) {
    std::set<std::string> seen;
    std::string answer;
    for (size_t i = 0; i < count; ++i) {
      std::string value = std::string(label) + "-" + std::to_string(i);
      std::string surrogate = reg(s, value, label, MaskMode::Surrogate);
      EXPECT_TRUE(seen.insert(surrogate).second) << label << " " << i << " " << surrogate;
      if (std::string_view(label) == "TCKN") EXPECT_FALSE(validate_tckn(surrogate)) << surrogate;
      if (std::string_view(label) == "IBAN") EXPECT_FALSE(validate_iban(surrogate)) << surrogate;
      // The '|' separator makes the check below exact: "AD-1|" cannot be found inside "AD-10|".
      answer += surrogate + "|";
    }
    std::string restored = s.restore(answer);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_NE(restored.find(std::string(label) + "-" + std::to_string(i) + "|"), std::string::npos) << label << i;
    }
  }
  PiiVault first;
  // The first AD surrogate of a fresh vault is a fixed name, the same one the next prompt
  // contains. Masking must choose another so that restoring returns the prompt unchanged.
  EXPECT_EQ(reg(first, "A1", "AD", MaskMode::Surrogate), "Selin Aktuğ");
  // A surrogate that the prompt itself contains is skipped.
  TurkishPiiEngine engine;
  MaskResult r = engine.mask("Selin Aktuğ ile Ahmet Yılmaz geldi.", MaskMode::Surrogate);
  EXPECT_EQ(r.vault.restore(r.masked_text), "Selin Aktuğ ile Ahmet Yılmaz geldi.");
  EXPECT_EQ(reg(first, "1.1.1990", "DOGUM_TARIHI", MaskMode::Surrogate), "11.05.1990");
  EXPECT_EQ(reg(s, "https://x/dosya/1", "OZEL_URL", MaskMode::Surrogate), "https://example.com/dosya/100001");
  // MAAS has no surrogate form and gets a bracketed numbered value instead.
  EXPECT_EQ(reg(s, "50.000 TL", "MAAS", MaskMode::Surrogate), "[MAAS_1]");
  // Mode names are matched in any letter case, but the underscore spelling is rejected.
  EXPECT_EQ(mask_mode_from_name("PLACEHOLDER"), MaskMode::Placeholder);
  EXPECT_EQ(mask_mode_from_name("SyntheticSurrogate"), MaskMode::Surrogate);
  EXPECT_EQ(mask_mode_from_name("synthetic_surrogate"), std::nullopt);
}

TEST(PiiVault, RestoreForms) {
  PiiVault v;
  reg(v, "Ahmet", "AD");
  // Ten AD values exist, so {{AD_1}} must not be taken as a prefix of {{AD_10}}.
  for (int i = 2; i <= 10; ++i) reg(v, "Kişi" + std::to_string(i), "AD");
  v.register_value("Ankara'da", "ADRES", "Ankara", std::string("da"), MaskMode::Placeholder);
  struct Case {
    const char* in;
    const char* out;
  };
  // An ending after any of the three apostrophes is re-formed for the stored stem and written with
  // a straight apostrophe: 'a becomes 'e, and ’dan becomes 'ten. An unknown ending or a lone
  // apostrophe is kept as written. Lower-case labels, an inner space or single braces are not
  // placeholders.
  const Case cases[] = {
      {"{{AD_1}} ve {{AD_10}}", "Ahmet ve Kişi10"},
      {"{{AD_1}}'a sor", "Ahmet'e sor"},
      {"{{AD_1}}’dan aldım", "Ahmet'ten aldım"},
      {"{{AD_1}}´ın kalemi", "Ahmet'in kalemi"},
      {"{{AD_1}}'cığım", "Ahmet'cığım"},
      {"{{AD_1}}' dedi", "Ahmet' dedi"},
      {"{{ADRES_1}}", "Ankara'da"},          // bare: the original text
      {"{{ADRES_1}}'e gittim", "Ankara'ya gittim"},  // with an ending: the stem re-formed
      {"{{ad_1}} {{AD_1 }} {AD_1}", "{{ad_1}} {{AD_1 }} {AD_1}"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(v.restore(c.in), c.out) << c.in;
  // A placeholder unknown to the vault is left as written.
  EXPECT_EQ(PiiVault().restore("{{AD_1}} aynen"), "{{AD_1}} aynen");
}

TEST(PiiVault, RestoredTextIsNotSearchedAgain) {
  // A value that itself looks like another placeholder stays as it is.
  PiiVault v = PiiVault::from_mapping({{"{{A_1}}", "{{B_1}}"}, {"{{B_1}}", "Ali"}, {"", "boş"}});
  EXPECT_EQ(v.restore("{{A_1}} ve {{B_1}}"), "{{B_1}} ve Ali");
}

TEST(PiiVault, MaskingKeepsPlaceholderLikeText) {
  TurkishPiiEngine engine;
  const std::string prompt = "Numaram 0532 123 45 67, şablonda {{TEL_1}} ve {{TEL_2}} yazıyor.";
  PiiVault vault;
  // {{TEL_1}} and {{TEL_2}} already appear in the prompt, so the real number is numbered 3, and
  // restoring leaves the literal ones as written.
  MaskResult r = engine.mask_with_vault(prompt, MaskMode::Placeholder, vault);
  EXPECT_EQ(r.masked_text, "Numaram {{TEL_3}}, şablonda {{TEL_1}} ve {{TEL_2}} yazıyor.");
  EXPECT_EQ(vault.restore(r.masked_text), prompt);

  // The next prompt of the conversation quotes a placeholder issued before.
  const std::string second = "Önceki mesajdaki {{TEL_3}} yazısı neydi? Yeni numara 0212 555 66 77.";
  MaskResult r2 = engine.mask_with_vault(second, MaskMode::Placeholder, vault);
  // {{TEL_3}} now belongs to the first number. A literal copy must be masked away, or restoring
  // would turn it into that number.
  EXPECT_EQ(r2.masked_text.find("{{TEL_3}}"), std::string::npos);
  EXPECT_EQ(vault.restore(r2.masked_text), second);
  EXPECT_EQ(vault.restore(r.masked_text), prompt);
}

TEST(PiiVault, JsonRoundTripAndErrors) {
  TurkishPiiEngine engine;
  PiiVault v;
  (void)engine.mask_with_vault("Ali ali@ornek.com ve 0532 123 45 67, \"tırnak\"\n", MaskMode::Placeholder, v);
  v.register_value("Ayşe'nin", "AD", "Ayşe", std::string("nin"), MaskMode::Placeholder);
  Result<std::string> json = v.to_json();
  ASSERT_TRUE(json.ok());
  Result<PiiVault> back = PiiVault::from_json(json.value());
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(back.value(), v);
  // Serialising again must give identical text, not just an equal vault.
  EXPECT_EQ(back.value().to_json().value(), json.value());
  // Counters survive: the next value continues the numbering.
  PiiVault next = back.value();
  // One email was masked before, so the restored counter continues at 2.
  EXPECT_EQ(next.register_value("x@y.org", "EMAIL", "x@y.org", std::nullopt, MaskMode::Placeholder), "{{EMAIL_2}}");

  // Each input below is rejected: empty or truncated text, a wrong top-level type, a missing or
  // mistyped section, an entry without original_stem, a non-string placeholder or mapping value, a
  // negative or fractional counter, and a key that is not valid UTF-8.
  const char* bad[] = {
      "",
      "{",
      "[]",
      R"({"placeholder_to_entry":{},"original_to_placeholder":{}})",
      R"({"placeholder_to_entry":[],"original_to_placeholder":{},"label_counters":{}})",
      R"({"placeholder_to_entry":{"{{A_1}}":{"placeholder":"{{A_1}}","original_text":"x","pii_label":"A"}},"original_to_placeholder":{},"label_counters":{}})",
      R"({"placeholder_to_entry":{"{{A_1}}":{"placeholder":1,"original_text":"x","pii_label":"A","original_stem":"x"}},"original_to_placeholder":{},"label_counters":{}})",
      R"({"placeholder_to_entry":{},"original_to_placeholder":{"x":2},"label_counters":{}})",
      R"({"placeholder_to_entry":{},"original_to_placeholder":{},"label_counters":{"A":-1}})",
      R"({"placeholder_to_entry":{},"original_to_placeholder":{},"label_counters":{"A":1.5}})",
      "{\"placeholder_to_entry\":{},\"original_to_placeholder\":{\"\xff\":\"x\"},\"label_counters\":{}}",
  };
  for (const char* b : bad) {
    Result<PiiVault> r = PiiVault::from_json(b);
    ASSERT_FALSE(r.ok()) << b;
    EXPECT_EQ(r.error().kind, ErrorKind::Domain);
    EXPECT_TRUE(r.error().message.starts_with("Invalid vault JSON: ")) << r.error().message;
  }
  // Optional suffix may be absent or null; unknown keys are ignored.
  Result<PiiVault> ok = PiiVault::from_json(
      R"({"x":1,"placeholder_to_entry":{"{{AD_1}}":{"placeholder":"{{AD_1}}","original_text":"x","pii_label":"AD","original_stem":"x","extra":true}},"original_to_placeholder":{"x":"{{AD_1}}"},"label_counters":{"AD":18446744073709551614}})");
  ASSERT_TRUE(ok.ok()) << ok.error().message;
  EXPECT_EQ(ok.value().restore("{{AD_1}}"), "x");
  // The AD counter stands one below the largest 64-bit value, and one more registration must still
  // return a non-empty result.
  PiiVault top = ok.value();
  EXPECT_FALSE(top.register_value("y", "AD", "y", std::nullopt, MaskMode::Placeholder).empty());
}

}  // namespace
}  // namespace selvo
