/*
 * Exercises TurkishNumberConverter, which spells 64-bit integers as Turkish cardinals and
 * ordinals, spells double amounts as a currency unit plus subunit, and reads number phrases back
 * into int64_t through a Result. The cases reach both ends of the int64_t range and round-trip
 * many values through spelling and reading. They also cover the rounding and saturation of
 * doubles, Turkish case folding, Unicode whitespace, and error messages that quote the offending
 * text cut to 50 characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "normalization/number_words.h"

namespace selvo {
namespace {

using NC = TurkishNumberConverter;

// kMin's magnitude is one more than kMax's, so their spellings differ only in the last word
// ("sekiz" against "yedi").
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

struct SpellCase {
  int64_t n;
  const char* expected;
};

// 1000 is plain "bin", but a million is "bir milyon"; empty groups such as the zero thousands of
// 1000000001 are left out.
TEST(NumberToWords, Cardinals) {
  const SpellCase cases[] = {
      {0, "sıfır"},
      {7, "yedi"},
      {10, "on"},
      {19, "on dokuz"},
      {100, "yüz"},
      {101, "yüz bir"},
      {110, "yüz on"},
      {200, "iki yüz"},
      {999, "dokuz yüz doksan dokuz"},
      {1000, "bin"},
      {1001, "bin bir"},
      {2000, "iki bin"},
      {2024, "iki bin yirmi dört"},
      {11000, "on bir bin"},
      {100000, "yüz bin"},
      {101000, "yüz bir bin"},
      {1000000, "bir milyon"},
      {1001000, "bir milyon bin"},
      {1000000001, "bir milyar bir"},
      {-15, "eksi on beş"},
      {-1000, "eksi bin"},
      {kMax,
       "dokuz kentilyon iki yüz yirmi üç katrilyon üç yüz yetmiş iki trilyon otuz altı milyar "
       "sekiz yüz elli dört milyon yedi yüz yetmiş beş bin sekiz yüz yedi"},
      {kMin,
       "eksi dokuz kentilyon iki yüz yirmi üç katrilyon üç yüz yetmiş iki trilyon otuz altı "
       "milyar sekiz yüz elli dört milyon yedi yüz yetmiş beş bin sekiz yüz sekiz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NC::number_to_words(c.n), c.expected) << c.n;
  }
}

// Only the last word takes the ordinal suffix, whose vowel and buffer n follow that word: "dört"
// becomes "dördüncü", "yirmi" becomes "yirminci", and "katrilyon" takes "inci".
TEST(OrdinalToWords, SuffixFollowsLastWord) {
  const SpellCase cases[] = {
      {1, "birinci"},
      {2, "ikinci"},
      {3, "üçüncü"},
      {4, "dördüncü"},
      {5, "beşinci"},
      {6, "altıncı"},
      {7, "yedinci"},
      {8, "sekizinci"},
      {9, "dokuzuncu"},
      {10, "onuncu"},
      {20, "yirminci"},
      {24, "yirmi dördüncü"},
      {30, "otuzuncu"},
      {40, "kırkıncı"},
      {50, "ellinci"},
      {60, "altmışıncı"},
      {70, "yetmişinci"},
      {80, "sekseninci"},
      {90, "doksanıncı"},
      {100, "yüzüncü"},
      {1000, "bininci"},
      {1000000, "bir milyonuncu"},
      {1000000000, "bir milyarıncı"},
      {1000000000000, "bir trilyonuncu"},
      {1000000000000000, "bir katrilyoninci"},
      {0, "sıfırıncı"},
      {-3, "eksi üçüncü"},
      {-4004, "eksi dört bin dördüncü"},
      {kMin,
       "eksi dokuz kentilyon iki yüz yirmi üç katrilyon üç yüz yetmiş iki trilyon otuz altı "
       "milyar sekiz yüz elli dört milyon yedi yüz yetmiş beş bin sekiz yüz sekizinci"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NC::ordinal_to_words(c.n), c.expected) << c.n;
  }
}

struct CurrencyCase {
  double amount;
  const char* currency;
  const char* expected;
};

// The currency defaults to lira. Codes and symbols match case-insensitively but untrimmed, and
// anything unknown, including the empty code, falls back to lira. Subunits are rounded half away
// from zero, so 0.005 gives one kuruş and 0.004 gives none.
TEST(CurrencyToWords, UnitsAndSubunits) {
  EXPECT_EQ(NC::currency_to_words(12.5), "on iki lira elli kuruş");
  const CurrencyCase cases[] = {
      {12.5, "TL", "on iki lira elli kuruş"},
      {3, "usd", "üç dolar"},
      {3, "UsD", "üç dolar"},
      {3, "$", "üç dolar"},
      {1.99, "€", "bir avro doksan dokuz sent"},
      {1.99, "eur", "bir avro doksan dokuz sent"},
      {2.05, "gbp", "iki sterlin beş peni"},
      {2.05, "£", "iki sterlin beş peni"},
      {5, "XYZ", "beş lira"},
      {5, "try", "beş lira"},
      {5, "", "beş lira"},
      {5, " usd", "beş lira"},  // codes are not trimmed
      {0, "TL", "sıfır lira"},
      {0.01, "TL", "sıfır lira bir kuruş"},
      {0.004, "TL", "sıfır lira"},
      {0.005, "TL", "sıfır lira bir kuruş"},  // half away from zero
      {1000.25, "TL", "bin lira yirmi beş kuruş"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NC::currency_to_words(c.amount, c.currency), c.expected)
        << c.amount << " " << c.currency;
  }
}

// Rounding to subunits can reach 100: 0.999 becomes 100 kuruş, which carries into one lira with no
// subunit left, while 0.994 stays at 99 kuruş.
TEST(CurrencyToWords, RoundedSubunitsCarryIntoWholePart) {
  const CurrencyCase cases[] = {
      {0.999, "TL", "bir lira"},
      {1.996, "USD", "iki dolar"},
      {-0.999, "TL", "eksi bir lira"},
      {0.994, "TL", "sıfır lira doksan dokuz kuruş"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NC::currency_to_words(c.amount, c.currency), c.expected) << c.amount;
  }
}

// -0.5 keeps "eksi" although its whole part is zero, while -0.0 is spelled with no sign.
TEST(CurrencyToWords, NegativeAmountsKeepSignAndSubunits) {
  const CurrencyCase cases[] = {
      {-2.5, "TL", "eksi iki lira elli kuruş"},
      {-0.5, "TL", "eksi sıfır lira elli kuruş"},
      {-3, "USD", "eksi üç dolar"},
      {-0.0, "TL", "sıfır lira"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NC::currency_to_words(c.amount, c.currency), c.expected) << c.amount;
  }
}

// NaN of either sign gives zero, and amounts beyond the int64_t range clamp to kMax or kMin, with
// no subunits.
TEST(CurrencyToWords, NonFiniteAndOutOfRangeSaturate) {
  const std::string max_words = NC::number_to_words(kMax);
  const std::string min_words = NC::number_to_words(kMin);
  const CurrencyCase cases[] = {
      {std::nan(""), "TL", "sıfır lira"},
      {-std::nan(""), "TL", "sıfır lira"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NC::currency_to_words(c.amount, c.currency), c.expected);
  }
  EXPECT_EQ(NC::currency_to_words(std::numeric_limits<double>::infinity(), "TL"), max_words + " lira");
  EXPECT_EQ(NC::currency_to_words(1e300, "TL"), max_words + " lira");
  // 2^63 is just out of range: it saturates, with no subunits from the excess.
  EXPECT_EQ(NC::currency_to_words(9223372036854775808.0, "TL"), max_words + " lira");
  EXPECT_EQ(NC::currency_to_words(-std::numeric_limits<double>::infinity(), "TL"), min_words + " lira");
  EXPECT_EQ(NC::currency_to_words(-9223372036854775808.0, "TL"), min_words + " lira");
  EXPECT_EQ(NC::currency_to_words(-1e300, "TL"), min_words + " lira");
}

struct ReadCase {
  const char* text;
  int64_t expected;
};

// The words are grouped, and each scale word closes the current group, so "bin milyon" reads as
// 1000 + 1000000 and "bir yüz" equals "yüz".
TEST(WordsToNumber, ReadsPhrases) {
  const ReadCase cases[] = {
      {"iki yüz bin", 200000},
      {"Bin Dokuz Yüz Seksen Dört", 1984},
      {"bin milyon", 1001000},  // each scale word closes its own group
      {"sıfır", 0},
      {"yüz", 100},
      {"bir yüz", 100},
      {"bin", 1000},
      {"bir bin", 1000},
      {"iki bin yirmi dört", 2024},
      {"  on\tiki\n", 12},
      {"on\u00A0iki\u3000bin", 12000},  // Unicode whitespace separates words
      {"İKİ YÜZ", 200},                 // Turkish lowercase: İ is i
      {"KIRK", 40},                     // and I is ı
      {"dokuz yüz doksan dokuz trilyon", 999000000000000},
      // Everything number_to_words writes: the sign and the largest scales.
      {"eksi beş", -5},
      {"Eksi bin", -1000},
      {"eksi sıfır", 0},
      {"bir katrilyon", 1000000000000000},
      {"iki kentilyon bin", 2000000000000001000},
      {"eksi dokuz kentilyon iki yüz yirmi üç katrilyon üç yüz yetmiş iki trilyon otuz altı milyar "
       "sekiz yüz elli dört milyon yedi yüz yetmiş beş bin sekiz yüz sekiz",
       kMin},
      // A group may grow past 999 ("yüz" multiplies it): the largest value.
      {"dokuz yüz yirmi iki yüz otuz üç yüz yetmiş iki trilyon otuz altı milyar "
       "sekiz yüz elli dört milyon yedi yüz yetmiş beş bin sekiz yüz yedi",
       kMax},
  };
  for (const auto& c : cases) {
    Result<int64_t> r = NC::words_to_number(c.text);
    // The streamed message, including r.error(), is only evaluated when the assertion fails.
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message;
    EXPECT_EQ(r.value(), c.expected) << c.text;
  }
}

// Values spelled by number_to_words must read back to the same value, across fixed edge cases,
// powers of ten times 1, 7 and 9 (their negatives and their successors), and random values.
TEST(WordsToNumber, RoundTripsSpelledNumbers) {
  std::vector<int64_t> values = {0,     1,       15,   100,  999,  1000, 1001, 2024, 200000, 1234567, 987654321012,
                                 -1,    -1000,   kMax, kMin, kMin + 1, kMax - 1};
  // Keeping scale at or below kMax / 10 means scale *= 10 never overflows, and 9 * 10^18 still
  // fits below kMax.
  for (int64_t scale = 1; scale <= kMax / 10; scale *= 10) {
    for (int64_t k : {int64_t{1}, int64_t{7}, int64_t{9}}) {
      values.push_back(k * scale);
      values.push_back(-k * scale);
      values.push_back(k * scale + 1);
    }
  }
  // A fixed seed makes the random values the same on every run.
  std::mt19937_64 rng(5);
  for (int i = 0; i < 20000; ++i) {
    const auto v = static_cast<int64_t>(rng());
    values.push_back(v);
    // Shifting right by 0 to 63 bits gives values of every magnitude instead of mostly 19-digit
    // ones.
    values.push_back(v >> (rng() % 64));  // every magnitude, not only the largest
  }
  for (int64_t v : values) {
    Result<int64_t> r = NC::words_to_number(NC::number_to_words(v));
    ASSERT_TRUE(r.ok()) << v << ": " << r.error().message;
    ASSERT_EQ(r.value(), v);
  }
}

struct ErrorCase {
  const char* text;
  const char* message;
};

// Every failure has ErrorKind::Domain and a message that names the first bad word as written, or
// the whole phrase when it is out of range. The quoted text is cut to 50 characters, on a UTF-8
// character boundary, followed by an ellipsis; a quote of exactly 50 characters, as in the last
// case, is not cut.
TEST(WordsToNumber, ReportsDomainErrors) {
  const ErrorCase cases[] = {
      {"", "Empty input"},
      {" \t\n\u00A0\u2003", "Empty input"},
      {"iki elma", "Unrecognized number word: elma"},
      {"iki ELMA", "Unrecognized number word: ELMA"},  // the word as written
      // "eksi" is read only as the first word, and needs a number after it.
      {"beş eksi", "Misplaced number word: eksi"},
      {"eksi eksi beş", "Misplaced number word: eksi"},
      {"eksi", "Number word expected after: eksi"},
      {"eksi elma", "Unrecognized number word: elma"},
      {"on-iki", "Unrecognized number word: on-iki"},
      {"iki\u200Bbin", "Unrecognized number word: iki\u200Bbin"},  // ZWSP is not whitespace
      {"iki \xFF", "Unrecognized number word: \xFF"},
      // The first unrecognized word stops the reading.
      {"elma armut", "Unrecognized number word: elma"},
      // Values beyond the signed 64-bit range.
      {"yüz yüz yüz yüz trilyon", "Number out of range: yüz yüz yüz yüz trilyon"},
      {"yüz yüz yüz yüz yüz yüz yüz yüz yüz yüz", "Number out of range: yüz yüz yüz yüz yüz yüz yüz yüz yüz yüz"},
      {"on kentilyon", "Number out of range: on kentilyon"},
      // One more than the largest value overflows only in the final sum;
      // a long phrase is quoted by its first 50 characters.
      {"dokuz yüz yirmi iki yüz otuz üç yüz yetmiş iki trilyon otuz altı milyar "
       "sekiz yüz elli dört milyon yedi yüz yetmiş beş bin sekiz yüz sekiz",
       "Number out of range: dokuz yüz yirmi iki yüz otuz üç yüz yetmiş iki tri…"},
      // The negative range is one larger: -(2^63) reads, -(2^63) - 1 does not.
      {"eksi dokuz kentilyon iki yüz yirmi üç katrilyon üç yüz yetmiş iki trilyon otuz altı milyar "
       "sekiz yüz elli dört milyon yedi yüz yetmiş beş bin sekiz yüz dokuz",
       "Number out of range: eksi dokuz kentilyon iki yüz yirmi üç katrilyon üç…"},
      // An unreadable word is quoted the same way, cut on a character
      // boundary (the 50th character here is a two-byte ş).
      {"bir xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxşşşşş",
       "Unrecognized number word: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxş…"},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxş", "Unrecognized number word: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxş"},
  };
  for (const auto& c : cases) {
    Result<int64_t> r = NC::words_to_number(c.text);
    // r.value() is only streamed when a call wrongly succeeds, so it is not read on an error
    // Result.
    ASSERT_FALSE(r.ok()) << c.text << " gave " << r.value();
    EXPECT_EQ(r.error().kind, ErrorKind::Domain) << c.text;
    EXPECT_EQ(r.error().message, c.message) << c.text;
  }
}

}  // namespace
}  // namespace selvo
