/*
 * Table-driven tests of TurkishGenerator. Each Case names a root, a tag sequence and either the
 * expected surface form or nullopt when generation must fail. A value-parameterized fixture runs
 * every case through one shared generator, and the PrintTo overload lets gtest show a case by its
 * root and tags. A separate test checks that a generator built from a given lexicon knows the
 * roots loaded into it, while a default-constructed one does not.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "morphology/generator.h"

namespace selvo {
namespace {

// One table row. An empty `expected` means the generator must refuse, as the table requires for
// the suffixed "gelmek" and the capitalised "Kitap".
struct Case {
  const char* root;
  std::vector<std::string> tags;
  std::optional<std::string> expected;
};

// gtest finds this overload by argument-dependent lookup in the same namespace whenever it prints
// a Case, so failing parameters show root and tags rather than raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.root << " " << testing::PrintToString(c.tags); }

class Generate : public testing::TestWithParam<Case> {};

TEST_P(Generate, Word) {
  // Built once on first use and shared by every instantiated case.
  static const TurkishGenerator gen;
  const Case& c = GetParam();
  EXPECT_EQ(gen.generate(c.root, c.tags), c.expected) << c.root << " " << testing::PrintToString(c.tags);
}

// Some rows pin down edge cases: "ev" with the unknown tag "Foo" before Loc still gives "evde", an
// empty tag list returns the root as it is, and "saat" keeps its t ("saatte") while "kitap"
// softens to "kitabı".
INSTANTIATE_TEST_SUITE_P(
    Table, Generate,
    testing::Values(
        Case{"kitap", {"A3pl"}, "kitaplar"}, Case{"kitap", {"P3sg"}, "kitabı"},
        Case{"kitap", {"A3pl", "P3sg"}, "kitapları"}, Case{"kitap", {"Loc"}, "kitapta"},
        Case{"kitap", {"Dat"}, "kitaba"}, Case{"ev", {"Loc"}, "evde"}, Case{"ev", {"Abl"}, "evden"},
        Case{"ev", {"Dat"}, "eve"}, Case{"ev", {"Gen"}, "evin"}, Case{"araba", {"Dat"}, "arabaya"},
        Case{"araba", {"Gen"}, "arabanın"}, Case{"araba", {"P3sg"}, "arabası"},
        Case{"araba", {"Acc"}, "arabayı"}, Case{"araba", {"P1sg"}, "arabam"},
        Case{"araba", {"P2sg"}, "araban"}, Case{"ev", {"P2sg"}, "evin"},
        Case{"burun", {"P3sg"}, "burnu"}, Case{"hak", {"P3sg"}, "hakkı"}, Case{"kalp", {"P3sg"}, "kalbi"},
        Case{"saat", {"A3pl"}, "saatler"}, Case{"saat", {"Loc"}, "saatte"}, Case{"saat", {"Past"}, "saattı"},
        Case{"gel", {"Past", "A1sg"}, "geldim"}, Case{"gel", {"Prog", "A1sg"}, "geliyorum"},
        Case{"gel", {"A1sg"}, "gel"}, Case{"git", {"Fut"}, "gidecek"},
        Case{"git", {"Fut", "A1sg"}, "gideceğim"}, Case{"başla", {"Prog"}, "başlıyor"},
        Case{"ye", {"Prog"}, "yiyor"}, Case{"gelmek", {"A3pl"}, std::nullopt},
        Case{"Kitap", {"A3pl"}, std::nullopt}, Case{"ev", {"Foo", "Loc"}, "evde"}, Case{"ev", {}, "ev"},
        Case{"ankara", {"Loc"}, "ankarada"},
        // The mutation happens once, at the first suffix that needs it.
        Case{"ağaç", {"A3pl", "Dat"}, "ağaçlara"},
        // The pronominal n after a third-person possessive, and in the
        // pronouns' own forms.
        Case{"kitap", {"P3sg", "Acc"}, "kitabını"}, Case{"kitap", {"P3sg", "Loc"}, "kitabında"},
        Case{"ev", {"P3sg", "Abl"}, "evinden"}, Case{"araba", {"P3sg", "Dat"}, "arabasına"},
        Case{"araba", {"P3sg", "Gen"}, "arabasının"}, Case{"kitap", {"A3pl", "P3pl", "Acc"}, "kitaplarını"},
        Case{"ev", {"P3pl", "Loc"}, "evlerinde"}, Case{"bu", {"Acc"}, "bunu"}, Case{"şu", {"Loc"}, "şunda"},
        Case{"o", {"Dat"}, "ona"}, Case{"o", {"Gen"}, "onun"}, Case{"o", {"A3pl"}, "onlar"},
        Case{"o", {"A3pl", "Acc"}, "onları"}, Case{"bu", {"Abl"}, "bundan"}, Case{"ben", {"Dat"}, "bana"},
        Case{"sen", {"Dat"}, "sana"}, Case{"ben", {"Gen"}, "benim"}, Case{"biz", {"Gen"}, "bizim"},
        Case{"ben", {"Acc"}, "beni"}, Case{"sen", {"Gen"}, "senin"},
        Case{"kitap", {"Abl"}, "kitaptan"}, Case{"yap", {"Past"}, "yaptı"},
        Case{"oku", {"Fut"}, "okuyacak"}, Case{"oku", {"Past", "A1sg"}, "okudum"}));

// Loads one made-up root into a built-in-only lexicon, using the line format "surface lemma Pos".
TEST(Generator, ReadsOnlyTheLexiconItWasGiven) {
  RootLexicon lex = RootLexicon::builtin_only();
  lex.load_from_str("zorbax zorbax Noun\n");
  TurkishGenerator with(lex);
  EXPECT_EQ(with.generate("zorbax", {"A3pl"}), "zorbaxlar");
  // The default generator was never given "zorbax", so it returns nullopt where the one built from
  // `lex` pluralises it.
  EXPECT_EQ(TurkishGenerator().generate("zorbax", {"A3pl"}), std::nullopt);
}

}  // namespace
}  // namespace selvo
