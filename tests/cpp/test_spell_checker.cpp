#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "normalization/letter_runs.h"
#include "normalization/spell_checker.h"
#include "normalization/typo_model.h"
#include "phonology/alphabet.h"

namespace selvo {
namespace {

// The textbook definition, for comparison.
uint64_t reference_distance(const std::string& a, const std::string& b) {
  std::vector<std::vector<uint64_t>> d(a.size() + 1, std::vector<uint64_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    }
  }
  return d[a.size()][b.size()];
}

TEST(ByteEditDistance, TurkishLettersCostTheirBytes) {
  struct Case {
    const char* a;
    const char* b;
    uint64_t d;
  } cases[] = {
      {"kitap", "kitap", 0}, {"kıtap", "kitap", 2}, {"ktap", "kitap", 1}, {"", "abc", 3},
      {"şu", "şü", 2},  // u is one byte, ü two
      {"ğ", "ş", 2},    {"ç", "Ç", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(byte_edit_distance(c.a, c.b), reference_distance(c.a, c.b)) << c.a << " / " << c.b;
  }
  EXPECT_EQ(byte_edit_distance("kıtap", "kitap"), 2u);
}

TEST(ByteEditDistance, AgreesWithTheDefinitionOnRandomStrings) {
  std::mt19937 rng(7);
  const std::string alphabet[] = {"a", "b", "c", "ç", "ı", "i", "ş", "ü", "\xff"};
  auto random_word = [&](size_t max_len) {
    std::string s;
    size_t n = rng() % (max_len + 1);
    for (size_t i = 0; i < n; ++i) s += alphabet[rng() % std::size(alphabet)];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    // Short words take the bit-parallel path, long ones (both above 64
    // bytes) the banded one.
    size_t max_len = round % 3 == 0 ? 100 : 12;
    std::string a = random_word(max_len), b = random_word(max_len);
    uint64_t expected = reference_distance(a, b);
    EXPECT_EQ(byte_edit_distance(a, b), expected) << a << " / " << b;
    for (uint64_t bound : {0u, 1u, 2u, 5u}) {
      uint64_t bounded = byte_edit_distance(a, b, bound);
      if (expected <= bound) {
        EXPECT_EQ(bounded, expected);
      } else {
        EXPECT_GT(bounded, bound);
      }
    }
  }
}

// Words over a few one- and two-byte letters, long ones built so that the
// shortcuts of DistancesFrom do not apply: runs of each letter in reverse
// order (every short word has its letters in the wrong order), or random.
struct WordMaker {
  std::mt19937 rng{11};
  std::vector<std::string> letters = {"a", "b", "c", "ç", "ı", "i", "ş", "ü", "\xff"};

  std::string random(size_t max_len) {
    std::string s;
    const size_t n = rng() % (max_len + 1);
    for (size_t i = 0; i < n; ++i) s += letters[rng() % letters.size()];
    return s;
  }
  std::string reversed_runs(size_t run) {
    std::string s;
    for (size_t k = letters.size(); k-- > 0;) {
      for (size_t i = 0; i < run; ++i) s += letters[k];
    }
    return s;
  }
};

TEST(DistancesFrom, AgreesWithTheDefinitionUnderEveryBound) {
  WordMaker make;
  for (int round = 0; round < 400; ++round) {
    std::string w;
    switch (round % 4) {
      case 0: w = make.random(40); break;                        // short: the plain distance
      case 1: w = make.random(1400); break;                      // may be long and random
      case 2: w = make.reversed_runs(90 + round % 60); break;    // long, letters out of order
      default: w = make.reversed_runs(120) + make.random(300);  // long, mixed
    }
    DistancesFrom distance(w);
    for (int k = 0; k < 6; ++k) {
      // Short words (the indexed path for a long w) and some above 64 bytes.
      const std::string v = make.random(k == 5 ? 120 : 30);
      const uint64_t expected = reference_distance(w, v);
      const uint64_t gap = w.size() > v.size() ? w.size() - v.size() : v.size() - w.size();
      for (uint64_t bound : {uint64_t{0}, uint64_t{2}, gap, gap + 3, expected - 1, expected, UINT64_MAX}) {
        const uint64_t got = distance(v, bound);
        if (expected <= bound) {
          ASSERT_EQ(got, expected) << "w of " << w.size() << " bytes, v ‹" << v << "›, bound " << bound;
        } else {
          ASSERT_GT(got, bound) << "w of " << w.size() << " bytes, v ‹" << v << "›, bound " << bound;
        }
      }
    }
  }
}

// The nearest words of the word list, by the definition: what suggest()
// returns for a word without corrections.
std::vector<SpellSuggestion> plain_scan(const TurkishSpellChecker& checker, std::string_view word,
                                        uint64_t max_distance, uint64_t max_suggestions) {
  const std::string w = to_turkish_lower(word);
  std::vector<SpellSuggestion> found;
  for (const std::string& v : checker.words()) {
    const uint64_t gap = v.size() > w.size() ? v.size() - w.size() : w.size() - v.size();
    if (gap > max_distance) continue;
    const uint64_t d = byte_edit_distance(w, v);  // unbounded; checked against the definition above
    if (d <= max_distance) found.push_back({v, d, 1.0f / static_cast<float>(d + 1)});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const SpellSuggestion& a, const SpellSuggestion& b) { return a.distance < b.distance; });
  if (found.size() > max_suggestions) found.resize(static_cast<size_t>(max_suggestions));
  return found;
}

const TurkishSpellChecker& shared_checker() {
  static const TurkishSpellChecker checker;
  return checker;
}

struct Limits {
  uint64_t max_distance, max_suggestions;
};
constexpr Limits kLimits[] = {{2, 5}, {4, 40}, {UINT64_MAX, 5}, {UINT64_MAX, 1}, {6, UINT64_MAX}, {UINT64_MAX, 3000}};

TEST(SpellChecker, WithoutCorrectionsTheNearestWordsForAnyLimits) {
  const TurkishSpellChecker& checker = shared_checker();
  WordMaker make;
  const std::string words[] = {"evlerimizdekilerxq", "zzzq", "qx" + make.random(90), make.reversed_runs(120)};
  for (const std::string& w : words) {
    ASSERT_FALSE(checker.is_correct(w)) << w;
    for (const Limits& l : kLimits) {
      ASSERT_TRUE(checker.corrections(to_turkish_lower(w), l.max_distance, l.max_suggestions).empty()) << w;
      EXPECT_EQ(checker.suggest(w, l.max_distance, l.max_suggestions),
                plain_scan(checker, w, l.max_distance, l.max_suggestions))
          << "‹" << w << "› max_distance " << l.max_distance << ", max_suggestions " << l.max_suggestions;
    }
  }
}

TEST(SpellChecker, CorrectionsComeFirstAndAloneWhenThereAreAny) {
  const TurkishSpellChecker& checker = shared_checker();
  for (const std::string w : {"ktap", "Kitpa", "evlr", "geleceğm"}) {
    for (const Limits& l : kLimits) {
      const auto fixes = checker.corrections(to_turkish_lower(w), l.max_distance, l.max_suggestions);
      ASSERT_FALSE(fixes.empty()) << w;
      EXPECT_EQ(checker.suggest(w, l.max_distance, l.max_suggestions), fixes) << w;
    }
  }
}

// The first correction of a typo made with each kind of slip.
TEST(SpellChecker, LikeliestCorrectionFirst) {
  const TurkishSpellChecker& checker = shared_checker();
  const struct {
    const char* typed;
    const char* intended;
  } cases[] = {
      {"kitpa", "kitap"},                      // swapped
      {"ktap", "kitap"},                       // left out
      {"kittap", "kitap"},                     // doubled
      {"kirap", "kitap"},                      // a neighbouring key
      {"istıyorum", "istiyorum"},              // a mark where none belongs
      {"cocuk", "çocuk"},                      // a mark left out
      {"kitaplarımzdan", "kitaplarımızdan"},   // a long inflected word
      {"geleceğm", "geleceğim"},
      {"evlerimız", "evlerimiz"},              // against harmony
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(checker.is_correct(c.typed)) << c.typed;
    const auto found = checker.suggest(c.typed);
    ASSERT_FALSE(found.empty()) << c.typed;
    EXPECT_EQ(found.front().word, c.intended) << c.typed;
  }
}

TEST(SpellChecker, CorrectionsAreCorrectDistinctAndWithinTheDistance) {
  const TurkishSpellChecker& checker = shared_checker();
  for (const std::string w : {"ktap", "evlr", "okuyorm", "gidiyom", "arabalr", "kştap"}) {
    for (uint64_t d : {1u, 2u, 3u}) {
      const auto fixes = checker.corrections(w, d);
      std::set<std::string> seen;
      for (const SpellSuggestion& s : fixes) {
        EXPECT_TRUE(checker.is_correct(s.word)) << w << " -> " << s.word;
        EXPECT_TRUE(seen.insert(s.word).second) << w << " -> " << s.word;
        EXPECT_LE(s.distance, d);
        EXPECT_EQ(s.distance, byte_edit_distance(w, s.word));
        EXPECT_FLOAT_EQ(s.score, 1.0f / static_cast<float>(s.distance + 1));
      }
      // A smaller limit keeps a prefix of the ranking.
      const auto first_two = checker.corrections(w, d, 2);
      ASSERT_LE(first_two.size(), 2u);
      EXPECT_TRUE(std::equal(first_two.begin(), first_two.end(), fixes.begin())) << w;
    }
  }
  // A two-byte fix (ı for i) is out of reach at distance 1.
  for (const SpellSuggestion& s : checker.corrections("istıyorum", 1)) EXPECT_NE(s.word, "istiyorum");
  EXPECT_TRUE(checker.corrections("ktap", 0).empty());
}

TEST(SpellChecker, CorrectWordsAreWellFormed) {
  const TurkishSpellChecker& checker = shared_checker();
  for (const char* w : {"evler", "kitabı", "kitapta", "arabayı", "geleceğim", "gidiyorum", "başlıyor", "saatler",
                        "Ankara'da", "Türkiye'nin", "bakalım", "değillerdi", "mısınız", "güzel", "zaman"}) {
    EXPECT_TRUE(checker.is_correct(w)) << w;
  }
  // Against vowel harmony, voicing, buffer letters or softening; a name's
  // case ending without its apostrophe.
  for (const char* w : {"evlar", "kitapı", "kitapda", "arabaı", "gitiyorum", "Ankara'de", "geldı", "ankarada",
                        "hendeginin"}) {
    EXPECT_FALSE(checker.is_correct(w)) << w;
  }
}

TEST(SpellChecker, RareWordsOneSlipFromACommonOneAreSlips) {
  TurkishSpellChecker checker;
  // zama (zam + dative) and yakin (a lexicon word) are words the corpora
  // never write, one slip from zaman and yakın.
  for (const char* w : {"zama", "yakin"}) {
    EXPECT_FALSE(checker.is_correct(w)) << w;
    ASSERT_FALSE(checker.suggest(w).empty());
  }
  EXPECT_EQ(checker.suggest("zama").front().word, "zaman");
  EXPECT_EQ(checker.suggest("yakin").front().word, "yakın");
  // Words added by hand are always correct.
  checker.add_word("Zama");
  EXPECT_TRUE(checker.is_correct("zama"));
  EXPECT_EQ(checker.suggest("zama"), (std::vector<SpellSuggestion>{{"zama", 0, 1.0f}}));
}

TEST(TypoModel, KeysThatTouch) {
  EXPECT_TRUE(keys_touch(U'k', U'l'));
  EXPECT_TRUE(keys_touch(U'k', U'ı'));   // the row above
  EXPECT_TRUE(keys_touch(U'k', U'm'));   // the row below
  EXPECT_TRUE(keys_touch(U'ş', U'i'));
  EXPECT_TRUE(keys_touch(U'ğ', U'ü'));
  EXPECT_FALSE(keys_touch(U'k', U'k'));
  EXPECT_FALSE(keys_touch(U'a', U'l'));
  EXPECT_FALSE(keys_touch(U'q', U'p'));
  EXPECT_FALSE(keys_touch(U'k', U'1'));
}

TEST(TypoModel, EverySlipIsOneEditWithItsKind) {
  auto slip_of = [](std::string_view typed, std::string_view word) -> std::optional<Slip> {
    for (const SlipEdit& e : one_slip_away(typed)) {
      if (e.word == word) return e.slip;
    }
    return std::nullopt;
  };
  EXPECT_EQ(slip_of("kşap", "kşaap"), Slip::LeftOut);
  EXPECT_EQ(slip_of("kşap", "şap"), Slip::Added);        // k does not touch ş
  EXPECT_EQ(slip_of("kitaop", "kitap"), Slip::NeighbourAdded);  // o touches p
  EXPECT_EQ(slip_of("kittap", "kitap"), Slip::Doubled);
  EXPECT_EQ(slip_of("kşap", "kiap"), Slip::NeighbourKey);  // ş is next to i
  EXPECT_EQ(slip_of("kşap", "kaap"), Slip::OtherKey);
  EXPECT_EQ(slip_of("kşap", "ksap"), Slip::ExtraMark);     // s typed as ş
  EXPECT_EQ(slip_of("cocuk", "çocuk"), Slip::MissingMark);  // ç typed as c
  EXPECT_EQ(slip_of("kşap", "şkap"), Slip::Swapped);
  EXPECT_EQ(slip_of("kşap", "kşap"), std::nullopt);
  for (const SlipEdit& e : one_slip_away("kşap")) {
    EXPECT_NE(e.word, "kşap");
    EXPECT_LE(e.from, e.to);
    EXPECT_LE(e.to, e.word.size());
  }
}

TEST(LetterRuns, NonLettersStayInPlace) {
  auto upper_first = [](std::string_view w) { return "<" + std::string(w) + ">"; };
  EXPECT_EQ(rewrite_letter_runs("ankara'da 3 kişi, tamam.", upper_first), "<ankara>'<da> 3 <kişi>, <tamam>.");
  EXPECT_EQ(rewrite_letter_runs("", upper_first), "");
  EXPECT_EQ(rewrite_letter_runs("  ", upper_first), "  ");
  EXPECT_EQ(rewrite_letter_runs("söz", upper_first), "<söz>");
}

}  // namespace
}  // namespace selvo
