/*
 * Checks the Turkish case-ending helpers. They build the ending after an apostrophe for each of
 * seven cases, following vowel harmony, consonant voicing and buffer letters. They also tell which
 * case an attached ending is, split a token at its first apostrophe into stem and suffix with byte
 * offsets, and parse case names. Every test is table-driven, and failures print the stem or token.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pii/suffix.h"

namespace selvo {
namespace {

TEST(PiiSuffix, HarmonizeAllCases) {
  struct Case {
    const char* stem;
    // Indexed by the numeric value of SuffixCase. The order must therefore match the enum: dative,
    // genitive, accusative, locative, ablative, instrumental, plural.
    const char* forms[7];  // dative .. plural
  };
  // Worked examples follow. "Sinop" takes back rounded endings with voiceless t: 'un, 'ta.
  // "Ankara" ends in a vowel, so it gets buffer y and n: 'ya, 'nın. Upper-case stems keep
  // lower-case endings. "Kemal" takes front endings although its last vowel is a. "Saat Kulesi"
  // gets buffer n in the dative, genitive, accusative, locative and ablative. The empty stem
  // yields front forms with buffers.
  const Case cases[] = {
      {"Ahmet", {"Ahmet'e", "Ahmet'in", "Ahmet'i", "Ahmet'te", "Ahmet'ten", "Ahmet'le", "Ahmet'ler"}},
      {"Ankara", {"Ankara'ya", "Ankara'nın", "Ankara'yı", "Ankara'da", "Ankara'dan", "Ankara'yla", "Ankara'lar"}},
      {"Sinop", {"Sinop'a", "Sinop'un", "Sinop'u", "Sinop'ta", "Sinop'tan", "Sinop'la", "Sinop'lar"}},
      {"İzmir", {"İzmir'e", "İzmir'in", "İzmir'i", "İzmir'de", "İzmir'den", "İzmir'le", "İzmir'ler"}},
      {"Göksu", {"Göksu'ya", "Göksu'nun", "Göksu'yu", "Göksu'da", "Göksu'dan", "Göksu'yla", "Göksu'lar"}},
      {"Ömür", {"Ömür'e", "Ömür'ün", "Ömür'ü", "Ömür'de", "Ömür'den", "Ömür'le", "Ömür'ler"}},
      {"ANKARA", {"ANKARA'ya", "ANKARA'nın", "ANKARA'yı", "ANKARA'da", "ANKARA'dan", "ANKARA'yla", "ANKARA'lar"}},
      {"IŞIK", {"IŞIK'a", "IŞIK'ın", "IŞIK'ı", "IŞIK'ta", "IŞIK'tan", "IŞIK'la", "IŞIK'lar"}},
      {"THY", {"THY'ye", "THY'nin", "THY'yi", "THY'de", "THY'den", "THY'yle", "THY'ler"}},
      {"5", {"5'e", "5'in", "5'i", "5'te", "5'ten", "5'le", "5'ler"}},
      {"0532 123 45 67", {"0532 123 45 67'ye", "0532 123 45 67'nin", "0532 123 45 67'yi", "0532 123 45 67'de",
                          "0532 123 45 67'den", "0532 123 45 67'yle", "0532 123 45 67'ler"}},
      {"Kemal", {"Kemal'e", "Kemal'in", "Kemal'i", "Kemal'de", "Kemal'den", "Kemal'le", "Kemal'ler"}},
      {"Saat Kulesi", {"Saat Kulesi'ne", "Saat Kulesi'nin", "Saat Kulesi'ni", "Saat Kulesi'nde",
                       "Saat Kulesi'nden", "Saat Kulesi'yle", "Saat Kulesi'ler"}},
      {"", {"'ye", "'nin", "'yi", "'de", "'den", "'yle", "'ler"}},
  };
  for (const auto& c : cases) {
    for (int k = 0; k < 7; ++k) {
      // Casting k relies on the seven cases having the values 0 to 6.
      EXPECT_EQ(harmonize_suffix(c.stem, static_cast<SuffixCase>(k)), c.forms[k]) << c.stem << " case " << k;
    }
  }
}

// An ending is recognised with or without a leading straight or curly apostrophe, in any letter
// case, even with a trailing full stop. Stacked endings, a repeated ending, an unknown ending,
// empty input and punctuation alone give no case.
TEST(PiiSuffix, DetectCase) {
  struct Case {
    const char* suffix;
    std::optional<SuffixCase> expected;
  };
  const Case cases[] = {
      {"e", SuffixCase::Dative},         {"'DEN", SuffixCase::Ablative},   {"e.", SuffixCase::Dative},
      {"'ler", SuffixCase::Plural},      {"nın", SuffixCase::Genitive},    {"’da", SuffixCase::Locative},
      {"YI", SuffixCase::Accusative},    {"yla", SuffixCase::Instrumental}, {"İN", SuffixCase::Genitive},
      {"lerden", std::nullopt},          {"ye'ye", std::nullopt},           {"", std::nullopt},
      {"cığım", std::nullopt},           {"...", std::nullopt},             {"nde", SuffixCase::Locative},
      {"NA", SuffixCase::Dative},
  };
  for (const auto& c : cases) EXPECT_EQ(detect_suffix_case(c.suffix), c.expected) << c.suffix;
}

// The token splits at the first of three apostrophe characters, and everything after it is kept as
// the suffix, including more apostrophes. There is no suffix when nothing follows the apostrophe
// or when there is no apostrophe at all.
TEST(PiiSuffix, SplitAtFirstApostrophe) {
  struct Case {
    const char* token;
    const char* stem;
    std::optional<char32_t> apostrophe;
    std::optional<std::string> suffix;
  };
  const Case cases[] = {
      {"Ahmet'in", "Ahmet", U'\'', "in"},
      {"Ayşe’nin", "Ayşe", U'\u2019', "nin"},
      {"Can´a", "Can", U'\u00B4', "a"},
      {"Ali'", "Ali", U'\'', std::nullopt},
      {"Ali’nin'ki", "Ali", U'\u2019', "nin'ki"},
      {"Mehmet", "Mehmet", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    StemSuffix s = split_stem_suffix(c.token, 10);
    EXPECT_EQ(s.stem, c.stem) << c.token;
    EXPECT_EQ(s.apostrophe, c.apostrophe) << c.token;
    // The suffix view is turned into an owned string so that it can be compared with the optional
    // expected value.
    std::optional<std::string> suffix = s.suffix ? std::optional<std::string>(std::string(*s.suffix)) : std::nullopt;
    EXPECT_EQ(suffix, c.suffix) << c.token;
    EXPECT_EQ(s.stem_start, 10u);
    // Offsets are in bytes from the given start. "Ayşe" is 5 bytes, so its stem_end is 15.
    EXPECT_EQ(s.stem_end, 10 + std::string_view(c.stem).size()) << c.token;
  }
}

// Names are matched in any ASCII letter case, as Turkish ASCII words or English abbreviations. A
// Turkish letter or a leading space is rejected.
TEST(PiiSuffix, CaseNames) {
  EXPECT_EQ(suffix_case_from_name("Yonelme"), SuffixCase::Dative);
  EXPECT_EQ(suffix_case_from_name("GEN"), SuffixCase::Genitive);
  EXPECT_EQ(suffix_case_from_name("cogul"), SuffixCase::Plural);
  EXPECT_EQ(suffix_case_from_name("Yönelme"), std::nullopt);
  EXPECT_EQ(suffix_case_from_name(" dat"), std::nullopt);
}

}  // namespace
}  // namespace selvo
