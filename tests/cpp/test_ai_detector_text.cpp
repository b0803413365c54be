// Preprocessing, spelling heuristics and content features of the detector
// of machine-written Turkish.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "style/ai_detector/cliches.h"
#include "style/ai_detector/features.h"
#include "style/ai_detector/lexicons.h"
#include "style/ai_detector/markup.h"
#include "style/ai_detector/morph.h"
#include "style/ai_detector/preprocess.h"
#include "util/utf8.h"

namespace selvo::ai_detector {
namespace {

// Unit tests for the text side of the detector, written with GoogleTest: normalization and markup
// stripping, the full preprocess pipeline, Turkish morphology heuristics, lexicon lookups, cliché
// matching and the content feature vector. Most tests are tables of input/expected pairs, so the
// tables act as the specification of each step. The chars helper decodes UTF-8 into code points
// for the morphology checks that take std::u32string. Its loop has no increment of its own and
// relies on utf8::next advancing i past each decoded sequence.
std::u32string chars(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) out += utf8::next(s, i);
  return out;
}

TEST(AiPreprocess, Normalize) {
  // The "a\x01" "b" split is needed because a hex escape would otherwise swallow the following b
  // as a digit. The NFC case expects e plus a combining acute accent to become the single
  // precomposed é.
  const std::pair<const char*, const char*> cases[] = {
      {"a\u00A0b\r\nc\r\rd", "a b\nc\n\nd"},
      {"  x \t y  ", "x y"},
      {"a\n \n\n b", "a\n\nb"},
      {"a---b - - c", "a-b - - c"},
      {"\u201Cx\u201D \u2018y\u2019 \u00ABz\u00BB \u2026 a\u2014b", "\"x\" 'y' \"z\" ... a-b"},
      {"ka\u00ADlem\u200B", "kalem"},
      {"e\u0301", "\u00E9"},
      {"x\u2029y\u2028z", "x\n\ny\nz"},
      {"a\x01" "b\u0085c", "ab\nc"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize(in), out) << in;
}

TEST(AiPreprocess, MarkupSteps) {
  // A closed block or a lone closing tag drops everything before it, case-insensitively, and
  // leaves a blank line. An unclosed opening tag drops everything after it.
  EXPECT_EQ(remove_think_blocks("<think>plan</think>Cevap"), "\n\nCevap");
  EXPECT_EQ(remove_think_blocks("düşünce</THINK>Cevap"), "\n\nCevap");
  EXPECT_EQ(remove_think_blocks("Cevap<think>yarım"), "Cevap");
  EXPECT_EQ(remove_think_blocks("düz metin"), "düz metin");

  // Closing block tags and <br/> become newlines, while an opening <p> adds nothing. A stray <, a
  // placeholder such as <SAYI> and an unclosed comment are left as text.
  EXPECT_EQ(strip_html("x <b>y</b> z</p>"), "x y z\n");
  EXPECT_EQ(strip_html("<!-- not -->a<br/>b<p>c</li>"), "a\nbc\n");
  EXPECT_EQ(strip_html("a < b ve c > d, <SAYI> kişi, <!-- açık"), "a < b ve c > d, <SAYI> kişi, <!-- açık");
  EXPECT_EQ(strip_html("<div\n class=x>iç</div>"), "iç\n");

  // Each math span collapses to one space. In the third case, the kalın…y gap holds five spaces:
  // three original spaces plus two math spans. A lone $ before a number, or a $5…$10 pair, is read
  // as currency.
  EXPECT_EQ(strip_latex("$x^{2}$ ve {a} $5"), "  ve a $5");
  EXPECT_EQ(strip_latex("$5 ve $10"), "$5 ve $10");
  EXPECT_EQ(strip_latex("\\textbf{kalın} \\(a+b\\) $$x$$ y\\\\z \\[q\\]"), " kalın     y z  ");
  EXPECT_EQ(strip_latex("\\( kapanmayan"), "\\( kapanmayan");

  // Only paired markers go. Intraword underscores, spaced arithmetic stars and unclosed markers
  // stay.
  EXPECT_EQ(strip_emphasis("**kalın** ve _eğik_ ve snake_case"), "kalın ve eğik ve snake_case");
  EXPECT_EQ(strip_emphasis("***çok*** `kod` ~~sil~~ 2 * 3 * 4"), "çok kod sil 2 * 3 * 4");
  EXPECT_EQ(strip_emphasis("**kapanmayan"), "**kapanmayan");

  // A bracket with no following (url) is kept literally.
  EXPECT_EQ(strip_links("[metin](http://x.com) ve ![resim](a.png) [yalnız]"), "metin ve resim [yalnız]");

  // A marker must be followed by a space. Seven hashes or a five-digit number do not count as a
  // marker.
  const std::pair<const char*, const char*> prefixes[] = {
      {"## Başlık", "Başlık"}, {"- madde", "madde"}, {"1. adım", "adım"}, {"> alıntı", "alıntı"},
      {"- [x] bitti", "bitti"}, {"12345. sayı", "12345. sayı"}, {"####### yedi", "####### yedi"},
      {"  • ➤ iç içe", "iç içe"}, {"-bitişik", "-bitişik"},
  };
  for (const auto& [in, out] : prefixes) EXPECT_EQ(strip_line_prefixes(in), out) << in;

  // Spacing around a removed emoji is repaired: one space is left between words, and none is left
  // before punctuation. A ZWJ family sequence or a keycap sequence goes as a whole, digit
  // included, while a plain 1 stays.
  EXPECT_EQ(remove_emoji("Harika 🎉 iş"), "Harika iş");
  EXPECT_EQ(remove_emoji("a🎉b"), "a b");
  EXPECT_EQ(remove_emoji("Bitti 👍."), "Bitti.");
  EXPECT_EQ(remove_emoji("👨\u200D👩\u200D👧 aile"), " aile");
  EXPECT_EQ(remove_emoji("1\uFE0F\u20E3 Birinci ve 1 tane"), " Birinci ve 1 tane");

  // A rule needs only marker characters and optional spaces; blank lines or lines with other text
  // do not qualify.
  EXPECT_TRUE(is_hr_line(" --- "));
  EXPECT_TRUE(is_hr_line("* * *"));
  EXPECT_FALSE(is_hr_line("   "));
  EXPECT_FALSE(is_hr_line("-- a"));

  // Blank-line runs shrink to one and the outer ones are dropped. Trailing spaces are trimmed, but
  // leading spaces stay.
  EXPECT_EQ(collapse_blank_lines("\n\n a  \n\n\n b\nc \n\n"), " a\n\n b\nc");
}

TEST(AiPreprocess, Tables) {
  const std::vector<std::string_view> lines = {"| a | b |", "|---|:-:|", "| c | d |", "düz", "x | y", "|z|w|"};
  // Flags are 1 for a row, 2 for a separator and 0 otherwise. "x | y" without a leading pipe is
  // not a row.
  EXPECT_EQ(table_flags(lines), (std::vector<uint8_t>{1, 2, 1, 0, 0, 1}));
  EXPECT_EQ(table_row_to_sentence("| **a** | | b! |"), "a, b!");
  // Separators vanish and each row becomes its own sentence ending in a period.
  EXPECT_EQ(preprocess("| a | b |\n|---|---|\n| c | d |"), "a, b.\nc, d.");
}

TEST(AiPreprocess, Pipeline) {
  // Assistant-style openers are dropped only when they stand alone as a sentence, as with
  // "Kesinlikle!". Capitalized words not at the sentence start become <ÖZEL> and keep their
  // suffix. 2023 becomes <YIL>, but 1899 and 2100 fall outside that range. URLs end before
  // trailing punctuation but keep balanced parentheses. An e-mail needs a dotted domain.
  const std::pair<const char*, const char*> cases[] = {
      {"Elbette! İşte bazı öneriler:\nBirinci öneri.", "Birinci öneri."},
      {"Merhaba! Size nasıl yardımcı olabilirim? Bugün hava güzel.", "Bugün hava güzel."},
      {"Kesinlikle katılıyorum.", "Kesinlikle katılıyorum."},
      {"Kesinlikle! Katılıyorum.", "Katılıyorum."},
      {"Tabiiki geldi.", "Tabiiki geldi."},
      {"Ahmet Ankara'ya gitti.", "Ahmet <ÖZEL>'ya gitti."},
      {"Dün Ahmet geldi.", "Dün <ÖZEL> geldi."},
      {"2023'te 1.500 kişi", "<YIL>'te <SAYI> kişi"},
      {"1899 ve 2100 ve 12,5", "<SAYI> ve <SAYI> ve <SAYI>"},
      {"Site: https://ornek.com/a(b).", "Site: <URL>."},
      {"(bkz. https://x.com/a)", "(bkz. <URL>)"},
      {"yaz: ali.veli@ornek.com.tr.", "yaz: <EPOSTA>."},
      {"yaz ali@ornek", "yaz ali@ornek"},
      {"```\nkod satırı\n```\nmetin", "metin"},
      {"## Başlık\n\n- **madde** bir\n- madde iki\n\n---\n\nson 🎉", "Başlık\n\nmadde bir\nmadde iki\n\nson"},
      {"<think>iç ses</think>Cevap <b>burada</b>.", "Cevap burada."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(preprocess(in), out) << in;
  // Empty input must pass through every stage without producing any text.
  EXPECT_EQ(preprocess(""), "");
}

TEST(AiPreprocess, SplitUnit) {
  const std::string_view text = "  Not: bir şey. İkinci\nsatır";
  // The result is a half-open byte range into text. Here it skips the two leading spaces and
  // covers "Not:". Whitespace-only input yields nothing.
  auto u = split_unit(text);
  ASSERT_TRUE(u);
  EXPECT_EQ(text.substr(u->first, u->second - u->first), "Not:");
  EXPECT_FALSE(split_unit(" \n "));
}

TEST(AiMorph, PredicateTense) {
  struct Case {
    // last is the final word of the predicate; previous is only consulted when last is a question
    // clitic, as with mı after geliyor.
    std::optional<std::string_view> last, previous;
    int tense;
  };
  // Aorist-looking nouns (kadar, şehir, haber), copular -dIr and plain plural nouns give no tense.
  // The negative -mAz/-mAm and a verb plus -lar are aorist. Uppercase input with dotted İ is still
  // recognized.
  const Case cases[] = {
      {"geliyor", {}, kProgressive}, {"gelir", {}, kAorist},       {"yapar", {}, kAorist},
      {"okur", {}, kAorist},         {"kadar", {}, kNoTense},      {"şehir", {}, kNoTense},
      {"haber", {}, kNoTense},       {"güzeldir", {}, kNoTense},   {"kitaptır", {}, kNoTense},
      {"gelmez", {}, kAorist},       {"yapmam", {}, kAorist},      {"gelmezsiniz", {}, kAorist},
      {"kitaplar", {}, kNoTense},    {"okurlar", {}, kAorist},     {"mı", "geliyor", kProgressive},
      {"mısınız", {}, kNoTense},     {{}, {}, kNoTense},           {"GELİYOR", {}, kProgressive},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(predicate_tense(c.last, c.previous), c.tense) << (c.last ? *c.last : "(none)");
  }
}

TEST(AiMorph, WordForms) {
  for (const char* w : {"gelmiş", "yazılmışlardır"}) EXPECT_TRUE(is_mis(w)) << w;
  // Numerals and nouns ending in -miş/-müş-like letters are rejected.
  for (const char* w : {"yetmiş", "yetmişler", "gümüş", "iş"}) EXPECT_FALSE(is_mis(w)) << w;
  for (const char* w : {"yaptığı", "geldikçe", "okuduktan"}) EXPECT_TRUE(is_dik(chars(w))) << w;
  EXPECT_FALSE(is_dik(chars("dik")));
  for (const char* w : {"yazılmış", "alındı", "temizlenmiş", "yazılan"}) EXPECT_TRUE(is_passive(chars(w))) << w;
  for (const char* w : {"kullanmış", "ev", "gelmiş"}) EXPECT_FALSE(is_passive(chars(w))) << w;
  for (const char* w : {"mi", "mısınız", "miydi"}) EXPECT_TRUE(is_question_clitic(w)) << w;
  for (const char* w : {"mide", "mısır", "m"}) EXPECT_FALSE(is_question_clitic(w)) << w;
  // A bare suffix with no stem before it fails.
  for (const char* w : {"artmaktadır", "gelmekteydi"}) EXPECT_TRUE(is_makta(w)) << w;
  EXPECT_FALSE(is_makta("makta"));
  EXPECT_TRUE(is_iyor("geliyorsunuz"));
  EXPECT_FALSE(is_iyor("yor"));
  EXPECT_FALSE(is_iyor("koyor"));  // "o" before "yor" is no high vowel
}

TEST(AiMorph, LexiconSets) {
  // Suffixes are peeled off and a softened final consonant is restored before the root lookup.
  EXPECT_TRUE(is_known("kitaplarımızdan"));
  EXPECT_TRUE(is_known("kitabı"));  // the softened root
  EXPECT_FALSE(is_known("xq"));
  EXPECT_FALSE(is_known("qwzxt"));
  EXPECT_EQ(longest_suffix_chars(), 6u);
  // DIK expands to 2 × 4 × 2 = 16 forms, from d/t, four high vowels and k/ğ.
  EXPECT_EQ(expand_template("DIK").size(), 16u);
  EXPECT_EQ(unsoften("kitab"), "kitap");
  EXPECT_EQ(unsoften("ağ"), "ak");
  // A word with no softened final consonant, or an empty one, yields no result.
  EXPECT_FALSE(unsoften("ev"));
  EXPECT_FALSE(unsoften(""));
  EXPECT_TRUE(has_verb_stem("oku"));
  EXPECT_FALSE(has_verb_stem("kitapla"));
}

TEST(AiMorph, LabelColons) {
  // The pair is colons counted, then colons judged to end a label. The colon in 10:30 is not
  // counted, and "Şöyle ki:" introduces rather than labels, giving {2, 1}.
  EXPECT_EQ(label_colon_counts("Sonuç: iyi.\nŞöyle ki: olur.\nSaat 10:30"), (std::pair<size_t, size_t>{2, 1}));
  EXPECT_EQ(label_colon_counts("Geldim: evet"), (std::pair<size_t, size_t>{1, 0}));
  EXPECT_EQ(label_colon_counts("Aşağıdaki adımlar: bir"), (std::pair<size_t, size_t>{1, 0}));
  EXPECT_EQ(label_colon_counts("Bu çok uzun bir giriş cümlesi: devamı"), (std::pair<size_t, size_t>{1, 0}));
  // Only the first colon of a sentence is examined.
  EXPECT_EQ(label_colon_counts("Not: bir: iki:"), (std::pair<size_t, size_t>{3, 1}));
  // A placeholder or a short two-word noun phrase counts as a label. A verb, an introducing phrase
  // or a long clause does not.
  EXPECT_EQ(label_colon_counts("<ÖZEL>: merhaba"), (std::pair<size_t, size_t>{1, 1}));
  EXPECT_EQ(label_colon_counts("Sayfa adı: ana"), (std::pair<size_t, size_t>{1, 1}));
}

TEST(AiFeatures, EmptyText) {
  const ContentFeatures f = content_features("");
  EXPECT_EQ(f.n_words, 0u);
  EXPECT_EQ(f.n_distinct_words, 0u);
  // With no tokens, every ratio must come out as 0 rather than NaN from a division by zero.
  for (double v : f.values) EXPECT_EQ(v, 0.0);
}

TEST(AiFeatures, PlaceholdersAreTokensButNotWords) {
  const ContentFeatures f = content_features("<SAYI>'den fazla kişi geldi.");
  // Four tokens but three words, so sentence length 4.0 and log(4) are measured over tokens.
  EXPECT_EQ(f.n_words, 3u);
  EXPECT_DOUBLE_EQ(f.values[5], 4.0);  // sent_len_mean
  EXPECT_DOUBLE_EQ(f.values[6], 0.0);  // one sentence: no variation
  EXPECT_DOUBLE_EQ(f.values[23], std::log(4.0));
}

TEST(AiFeatures, MovingTypeTokenRatio) {
  std::string fifty;
  std::vector<std::string> words;
  // Letters a–y with a second letter a/b give exactly 50 distinct words.
  for (char a = 'a'; a <= 'z' && words.size() < 50; ++a) {
    for (char b = 'a'; b <= 'b' && words.size() < 50; ++b) words.push_back(std::string("ke") + a + b);
  }
  for (const auto& w : words) fifty += w + " ";
  const ContentFeatures f50 = content_features(fifty);
  EXPECT_EQ(f50.n_words, 50u);
  EXPECT_DOUBLE_EQ(f50.values[8], 1.0);
  // A 51st token repeating the second: the second window holds 49 types.
  const ContentFeatures f51 = content_features(fifty + words[1]);
  // The windows score 50/50 and 49/50, and their mean is 0.99.
  EXPECT_DOUBLE_EQ(f51.values[8], 0.99);
}

TEST(AiFeatures, PunctuationRunsAndCounts) {
  const ContentFeatures f = content_features("Geldi!! Neden?! Bekle.... Sonuç: iyi; tamam, evet.");
  const auto& v = f.values;
  EXPECT_GT(v[60], 0.0);
  // Equal values show each run kind is counted once and normalized by the same length.
  EXPECT_EQ(v[60], v[61]);  // one "!!", one "?!"
  EXPECT_EQ(v[61], v[62]);  // one "...."
  EXPECT_EQ(v[63], 0.0);    // "?!" is no multiple question
  EXPECT_EQ(v[4], 0.0);     // the only colon ends a label
  EXPECT_GT(v[1], 0.0);
  EXPECT_GT(v[66], 0.0);
}

TEST(AiFeatures, LexiconsAndSlots) {
  EXPECT_TRUE(in_ai_lexicon("sürdürülebilirlik"));
  EXPECT_FALSE(in_ai_lexicon("memnuniyetle"));
  EXPECT_FALSE(in_human_lexicon("memnuniyetle"));
  EXPECT_TRUE(in_human_lexicon("yani"));
  // Matching is on whole words, so yanında does not hit yani.
  EXPECT_FALSE(in_human_lexicon("yanında"));
  EXPECT_TRUE(in_human_lexicon("misiniz"));
  // Vowel-harmony variants share a slot. Slot 0 is valid, so için is checked by value rather than
  // truthiness.
  EXPECT_EQ(function_word_index("da"), 30u);
  EXPECT_EQ(function_word_index("de"), 30u);
  EXPECT_EQ(function_word_index("muydu"), 31u);
  EXPECT_EQ(function_word_index("için"), 0u);
  EXPECT_FALSE(function_word_index("kalem"));
  EXPECT_TRUE(is_function_word("aslında"));

  const ContentFeatures f = content_features("Bu sürdürülebilir ve kritik bir konu ama yani bilmiyorum mu.");
  EXPECT_GT(f.values[13], 0.0);                 // ai_lex
  EXPECT_GT(f.values[14], 0.0);                 // human_lex
  // The rate is per 100 words: 1 of 10 words gives 10.0. Function-word slots start at index 25.
  EXPECT_DOUBLE_EQ(f.values[15], 10.0);       // one "ve" in 10 words
  EXPECT_DOUBLE_EQ(f.values[25 + 31], 10.0);  // "mu"
}

TEST(AiCliches, CountAndGate) {
  EXPECT_EQ(count_cliches("Kritik bir rol oynamaktadır."), 1u);
  // Matching is case-insensitive, but a comma inside the phrase breaks it.
  EXPECT_EQ(count_cliches("kritik, bir rol oynar"), 0u);
  // Only the exact form counts, so the -sek variant adds nothing.
  EXPECT_EQ(count_cliches("Özetlemek gerekirse, iyi. Özetlemek gerekirsek"), 1u);
  EXPECT_EQ(count_cliches("Bu sadece bir araç değil, aynı zamanda bir dost."), 1u);

  ClicheGate gate;
  // Words are pushed one by one, and the gate opens once a cliché sequence has been seen.
  for (const char* w : {"kritik", "bir", "rol", "oynar"}) gate.push(w);
  EXPECT_TRUE(gate.is_open());
  ClicheGate plain;
  for (const char* w : {"bugün", "bir", "rol", "aldım", "değil"}) plain.push(w);
  EXPECT_FALSE(plain.is_open());
  ClicheGate flags;
  // The "only … not … but also" frame opens the gate even with yalnızca in place of sadece. A lone
  // değil does not open it.
  for (const char* w : {"yalnızca", "o", "değil", "aynı", "zamanda"}) flags.push(w);
  EXPECT_TRUE(flags.is_open());
}

}  // namespace
}  // namespace selvo::ai_detector
