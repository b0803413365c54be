/*
 * Finds Turkish sound-rule spelling errors one token at a time and proposes a corrected form.
 * PhonologicalRuleEngine::check lowercases each token and tries seven rule functions in a fixed
 * order, keeping only the first finding, so a token yields at most one. Most rules combine a
 * suffix or stem table with morphology lookups: a fix is reported only when the analyzer accepts
 * the rebuilt pieces and finds no reading that makes the written form legitimate. The tables hold
 * lowercase forms because they are matched against the lowered token, and every length check
 * counts bytes, not letters.
 */
#include "grammar/phonological_rules.h"

#include <array>
#include <optional>
#include <utility>

#include "grammar/rule_text.h"
#include "phonology/alphabet.h"

namespace selvo {

using namespace grammar;

// Maps each root whose second-syllable vowel drops before a vowel-initial suffix to its dropped
// stem. The function-local static is built once on first call and returned by reference.
const std::unordered_map<std::string_view, std::string_view>& VOWEL_DROP_ROOTS() {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"akıl", "akl"},   {"alın", "aln"},   {"bağır", "bağr"}, {"beyin", "beyn"}, {"boyun", "boyn"},
      {"burun", "burn"}, {"karın", "karn"}, {"göğüs", "göğs"}, {"gönül", "gönl"}, {"omuz", "omz"},
      {"oğul", "oğl"},   {"resim", "resm"}, {"şehir", "şehr"}, {"isim", "ism"},   {"fikir", "fikr"},
      {"sabır", "sabr"}, {"vakit", "vakt"}, {"nesil", "nesl"}, {"metin", "metn"}, {"zehir", "zehr"},
      {"hüküm", "hükm"}, {"devir", "devr"},
  };
  return table;
}

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Each voiced suffix is paired with its hardened form. A longer suffix such as dan is still
// reached, because kitapdan does not end with da.
constexpr std::array<Pair, 14> kHardening = {{
    {"da", "ta"},   {"de", "te"},   {"dan", "tan"}, {"den", "ten"}, {"dı", "tı"},
    {"di", "ti"},   {"du", "tu"},   {"dü", "tü"},   {"dır", "tır"}, {"dir", "tir"},
    {"dur", "tur"}, {"dür", "tür"}, {"ca", "ça"},   {"ce", "çe"},
}};

// Narrowed endings paired with their standard spellings. Whole words such as olmıyan also end with
// mıyan, which is reached first and gives the same olmayan.
constexpr std::array<Pair, 24> kNarrowing = {{
    {"mıyanlar", "mayanlar"}, {"miyenler", "meyenler"}, {"mıyan", "mayan"},       {"miyen", "meyen"},
    {"mıyarak", "mayarak"},   {"miyerek", "meyerek"},   {"mıyalım", "mayalım"},   {"miyelim", "meyelim"},
    {"mıya", "maya"},         {"miye", "meye"},         {"başlıyan", "başlayan"}, {"söyliyen", "söyleyen"},
    {"bekliyen", "bekleyen"}, {"yaşıyan", "yaşayan"},   {"anlıyan", "anlayan"},   {"istiyen", "isteyen"},
    {"izliyen", "izleyen"},   {"dinliyen", "dinleyen"}, {"kutlıyan", "kutlayan"}, {"özliyen", "özleyen"},
    {"olmıyan", "olmayan"},   {"görmiyen", "görmeyen"}, {"bilmiyen", "bilmeyen"}, {"gelmiyen", "gelmeyen"},
}};

// Only whole-token equality is tested, so an inflected form that is not listed (burdakiler) is not
// flagged.
constexpr std::array<Pair, 24> kColloquial = {{
    {"burda", "burada"},       {"burdan", "buradan"},     {"burdaki", "buradaki"},   {"şurda", "şurada"},
    {"şurdan", "şuradan"},     {"şurdaki", "şuradaki"},   {"orda", "orada"},         {"ordan", "oradan"},
    {"ordaki", "oradaki"},     {"dışarda", "dışarıda"},   {"dışardan", "dışarıdan"}, {"dışardaki", "dışarıdaki"},
    {"içerde", "içeride"},     {"içerden", "içeriden"},   {"içerdeki", "içerideki"}, {"yukarda", "yukarıda"},
    {"yukardan", "yukarıdan"}, {"yukardaki", "yukarıdaki"}, {"ilerde", "ileride"},   {"ilerden", "ileriden"},
    {"ilerdeki", "ilerideki"}, {"yalınız", "yalnız"},     {"yanlız", "yalnız"},      {"yalnış", "yanlış"},
}};

// Roots whose final p, ç, t or k voices before a vowel. They are matched as a prefix of the token,
// with no morphology check.
constexpr std::array<Pair, 16> kSoftening = {{
    {"kitap", "kitab"}, {"ağaç", "ağac"},   {"kanat", "kanad"}, {"çocuk", "çocuğ"},
    {"renk", "reng"},   {"ayak", "ayağ"},   {"ekmek", "ekmeğ"}, {"köpek", "köpeğ"},
    {"dolap", "dolab"}, {"kalp", "kalb"},   {"hesap", "hesab"}, {"cevap", "cevab"},
    {"kulak", "kulağ"}, {"bacak", "bacağ"}, {"çiçek", "çiçeğ"}, {"tarak", "tarağ"},
}};

// Only these front vowels select ler; any other letter, back vowels included, selects lar.
bool is_front_for_plural(char32_t c) {
  switch (c) {
    case U'e': case U'i': case U'ö': case U'ü': case U'î':
    case U'E': case U'İ': case U'Ö': case U'Ü': case U'Î':
      return true;
    default:
      return false;
  }
}

// Picks the high vowel that replaces a/e before -yor from the stem's last vowel: rounded front
// gives ü, unrounded front i, rounded back u, anything else ı. A stem with no vowel also gets ı.
// For gelm (from gelmeyor) the last vowel e gives i.
std::string_view narrowed_vowel(std::string_view stem) {
  const std::optional<char32_t> v = last_vowel(stem);
  if (!v) return "ı";
  switch (*v) {
    case U'ö': case U'ü': case U'Ö': case U'Ü':
      return "ü";
    case U'e': case U'i': case U'î': case U'E': case U'İ': case U'Î':
      return "i";
    case U'o': case U'u': case U'û': case U'O': case U'U': case U'Û':
      return "u";
    default:
      return "ı";
  }
}

// Returns false for an empty parse list.
bool has_verb(const std::vector<MorphParse>& parses) {
  for (const MorphParse& p : parses) {
    if (p.primary_pos == PrimaryPos::Verb) return true;
  }
  return false;
}

// Returns false for an empty parse list, so a word the analyzer rejects counts as having no
// non-verb reading.
bool has_non_verb(const std::vector<MorphParse>& parses) {
  for (const MorphParse& p : parses) {
    if (p.primary_pos != PrimaryPos::Verb) return true;
  }
  return false;
}

// True when some parse has a root longer in bytes than the stripped stem, meaning the supposed
// suffix letters belong to the root.
bool root_covers(const std::vector<MorphParse>& parses, size_t stem_bytes) {
  for (const MorphParse& p : parses) {
    if (p.root.size() > stem_bytes) return true;
  }
  return false;
}

// Tags of inflection (number, person, possession, case, copula, clitics);
// anything else derives a new word.
bool is_inflection(std::string_view tag) {
  // Scanned linearly, and tags are compared exactly, so case matters.
  static constexpr std::array<std::string_view, 33> kInflection = {
      "A1sg", "A2sg", "A3sg", "A1pl", "A2pl", "A3pl", "Pnon", "P1sg", "P2sg", "P3sg", "P1pl",
      "P2pl", "P3pl", "Nom",  "Acc",  "Dat",  "Loc",  "Abl",  "Gen",  "Ins",  "Equ",  "CopPres1sg",
      "CopPres2sg", "CopPres3sg", "CopPres1pl", "CopPres2pl", "CopPres3pl", "CopPast", "CopEvid", "CopCond",
      "RelClitic", "QuesClitic", "VA3pl",
  };
  for (std::string_view t : kInflection) {
    if (t == tag) return true;
  }
  return false;
}

// A reading of the word that does not go through the vowel-drop root `key`:
// a verb (alınan, bağırarak), a longer root (hükümet), or another root with
// inflection only (boy-una, karı-nın). A derivation from a shorter root
// (akı + lı for akılı) does not count.
bool other_reading(const std::vector<MorphParse>& parses, std::string_view key) {
  // A single qualifying parse is enough to return true. Parses built on key itself are skipped
  // because they are the reading being questioned.
  for (const MorphParse& p : parses) {
    if (p.primary_pos == PrimaryPos::Verb) return true;
    if (p.root == key) continue;
    if (p.root.size() > key.size() && std::string_view(p.root).starts_with(key)) return true;
    bool inflection_only = true;
    // The first tag is skipped and every later tag must be inflection. A parse with no tags after
    // the first counts as inflection only.
    for (size_t k = 1; k < p.morpheme_tags.size(); ++k) inflection_only = inflection_only && is_inflection(p.morpheme_tags[k]);
    if (inflection_only) return true;
  }
  return false;
}

// Each rule returns the finding it makes for the token, if any.
using Found = std::optional<GrammarFinding>;

Found unhardened_suffix(const std::string& token, const std::string& l, TokenSpan span,
                        const TurkishMorphology& morphology) {
  for (const Pair& pair : kHardening) {
    // At least three bytes of stem must come before the suffix. Sizes are bytes, so dı counts as
    // three.
    if (!l.ends_with(pair.first) || l.size() <= pair.first.size() + 2) continue;
    const std::string s = l.substr(0, l.size() - pair.first.size());
    // For example, kitapda strips to kitap, whose final p is voiceless, and becomes kitapta,
    // provided kitap analyzes and no parse of kitapda has a root longer than kitap.
    if (!is_voiceless_consonant(last_char(s))) continue;
    if (morphology.analyze(s).empty()) continue;
    // The d or c belongs to the root when the word has an analysis with a
    // longer root (takdir, not tak + dir).
    if (root_covers(morphology.analyze(l), s.size())) continue;
    // The first pair that passes every check returns, and later pairs are not tried.
    return make_finding(ErrorCategory::ConsonantAssimilation, 0.98f, span, token,
                        keep_case(s + std::string(pair.second), token),
                        "Sert ünsüzle (f, s, t, k, ç, ş, h, p) biten sözcüklere gelen ekler sertleşir (ünsüz "
                        "benzeşmesi).",
                        "Suffixes following voiceless consonants must undergo consonant hardening.");
  }
  return std::nullopt;
}

Found vowel_not_dropped(const std::string& token, const std::string& l, TokenSpan span,
                        const TurkishMorphology& morphology) {
  // The map's iteration order is unspecified, and the first key visited that passes every check
  // returns.
  for (const auto& [key, dropped] : VOWEL_DROP_ROOTS()) {
    if (!l.starts_with(key) || l.size() <= key.size()) continue;
    const std::optional<char32_t> next = char_after(l, key.size());
    // Only a vowel directly after the full root triggers the rule: burunu passes on u, while
    // burunlar stops at l.
    if (!next || !is_vowel_letter(*next)) continue;
    if (other_reading(morphology.analyze(l), key)) continue;
    const std::string rest = l.substr(key.size());
    // The dropped stem replaces the root and the rest is kept, so burunu becomes burn + u = burnu.
    return make_finding(ErrorCategory::VowelDropping, 0.99f, span, token,
                        keep_case(std::string(dropped) + rest, token),
                        fill("'{}' sözcüğü ünlüyle başlayan ek aldığında ikinci hecedeki dar ünlü düşer (ünlü "
                             "düşmesi).",
                             key),
                        fill("The second vowel in '{}' drops when attached to a vowel-initial suffix.", key));
  }
  return std::nullopt;
}

Found progressive_without_narrowing(const std::string& token, const std::string& l, TokenSpan span,
                                    const TurkishMorphology& morphology) {
  // At least one byte must precede the four-byte ayor/eyor ending.
  if (l.size() <= 4 || !(l.ends_with("ayor") || l.ends_with("eyor"))) return std::nullopt;
  const std::string s = l.substr(0, l.size() - 4);
  // This is the a or e being narrowed. Since ends_with has matched, it is a single ASCII byte.
  const char a = l[l.size() - 4];
  // Putting the vowel back rebuilds the verb stem (gelme for gelmeyor), which must have a verb
  // reading.
  if (!has_verb(morphology.analyze(s + a))) return std::nullopt;
  // gelmeyor becomes gelm + i + yor = gelmiyor.
  return make_finding(ErrorCategory::VowelHarmony, 0.98f, span, token,
                      keep_case(s + std::string(narrowed_vowel(s)) + "yor", token),
                      "'-yor' şimdiki zaman eki kendinden önceki 'a/e' geniş ünlülerini daraltır (ünlü daralması).",
                      "The progressive suffix '-yor' narrows preceding open vowels 'a/e'.");
}

Found narrowing_outside_yor(const std::string& token, const std::string& l, TokenSpan span,
                            const TurkishMorphology& morphology) {
  for (const Pair& pair : kNarrowing) {
    // The ending is replaced by its standard form, so gelmiyen becomes gel + meyen = gelmeyen.
    if (!l.ends_with(pair.first)) continue;
    // A noun in the dative ends the same way (camiye, gemiye, ekonomiye).
    if (has_non_verb(morphology.analyze(l))) return std::nullopt;
    return make_finding(ErrorCategory::VowelHarmony, 0.98f, span, token,
                        keep_case(l.substr(0, l.size() - pair.first.size()) + std::string(pair.second), token),
                        "Yazı dilinde '-yor' dışındaki eklerde (sıfat-fiil, isim-fiil) ünlü daralması gösterilmez.",
                        "Vowel narrowing should only be written before '-yor', not in participles or nominals.");
  }
  return std::nullopt;
}

Found colloquial_syncope(const std::string& token, const std::string& l, TokenSpan span) {
  for (const Pair& pair : kColloquial) {
    if (l != pair.first) continue;
    return make_finding(ErrorCategory::VowelDropping, 0.99f, span, token, keep_case(pair.second, token),
                        "Konuşma dilindeki ünlü düşmesi yazı dilinde gösterilmez.",
                        "Colloquial syncope should not be written in standard Turkish orthography.");
  }
  return std::nullopt;
}

Found consonant_not_softened(const std::string& token, const std::string& l, TokenSpan span) {
  for (const Pair& pair : kSoftening) {
    if (!l.starts_with(pair.first) || l.size() <= pair.first.size()) continue;
    const std::optional<char32_t> next = char_after(l, pair.first.size());
    // kitapı becomes kitabı and renki becomes rengi; kitaplar is skipped because l is not a vowel.
    if (!next || !is_vowel_letter(*next)) continue;
    return make_finding(ErrorCategory::ConsonantSoftening, 0.98f, span, token,
                        keep_case(std::string(pair.second) + l.substr(pair.first.size()), token),
                        fill("'{}' sözcüğü ünlüyle başlayan ek aldığında sonundaki ünsüz yumuşar (ünsüz yumuşaması).",
                             pair.first),
                        fill("The final consonant in '{}' undergoes voicing when a vowel-initial suffix is added.",
                             pair.first));
  }
  return std::nullopt;
}

Found plural_out_of_harmony(const std::string& token, const std::string& l, TokenSpan span,
                            const TurkishMorphology& morphology) {
  // Only words the analyzer rejects are examined, so a known plural never reaches the vowel check.
  if (!morphology.analyze(l).empty()) return std::nullopt;
  if (l.size() <= 2 || !(l.ends_with("ler") || l.ends_with("lar"))) return std::nullopt;
  // The three-byte ler/lar ending is stripped to leave the stem whose last vowel decides harmony.
  const std::string s = l.substr(0, l.size() - 3);
  const std::optional<char32_t> v = last_vowel(s);
  if (!v) return std::nullopt;
  // For kitapler, the stem is kitap and its last vowel a is back, so lar is expected. The fix
  // kitaplar is offered only if kitaplar analyzes.
  const std::string_view e = is_front_for_plural(*v) ? "ler" : "lar";
  if (l.ends_with(e)) return std::nullopt;
  if (morphology.analyze(s + std::string(e)).empty()) return std::nullopt;
  return make_finding(ErrorCategory::VowelHarmony, 0.97f, span, token, keep_case(s + std::string(e), token),
                      fill("Çoğul eki büyük ünlü uyumuna göre '-{}' olmalıdır.", e),
                      fill("The plural suffix must be '-{}' to satisfy vowel harmony.", e));
}

}  // namespace

void PhonologicalRuleEngine::check(std::string_view, const std::vector<std::string>& tokens,
                                   const std::vector<TokenSpan>& spans, const TurkishMorphology& morphology,
                                   std::vector<GrammarFinding>& findings) {
  // spans must be at least as long as tokens, since spans[i] is read for every token.
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const std::string l = to_turkish_lower(token);
    // Tokens with no letters, such as punctuation or bare numbers, are skipped.
    if (!has_alphabetic(l)) continue;
    // The rules run in this order and stop at the first finding, so an earlier rule hides later
    // ones on the same token. For example, a hardening fix is reported instead of a softening one.
    Found f = unhardened_suffix(token, l, spans[i], morphology);
    if (!f) f = vowel_not_dropped(token, l, spans[i], morphology);
    if (!f) f = progressive_without_narrowing(token, l, spans[i], morphology);
    if (!f) f = narrowing_outside_yor(token, l, spans[i], morphology);
    if (!f) f = colloquial_syncope(token, l, spans[i]);
    if (!f) f = consonant_not_softened(token, l, spans[i]);
    if (!f) f = plural_out_of_harmony(token, l, spans[i], morphology);
    if (f) findings.push_back(std::move(*f));
  }
}

}  // namespace selvo
