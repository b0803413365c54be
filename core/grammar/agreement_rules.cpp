#include "grammar/agreement_rules.h"

#include <array>
#include <optional>

#include "grammar/rule_text.h"
#include "morphology/root_lexicon.h"
#include "phonology/alphabet.h"
#include "util/utf8.h"

namespace selvo {

using namespace grammar;

const std::unordered_set<std::string_view>& QUANTITY_MODIFIERS() {
  static const std::unordered_set<std::string_view> set = {
      "bir",   "iki",    "üç",    "dört",   "beş",     "altı",    "yedi",     "sekiz", "dokuz", "on",   "yirmi",
      "otuz",  "kırk",   "elli",  "altmış", "yetmiş",  "seksen",  "doksan",   "yüz",   "bin",   "milyon",
      "birçok", "birkaç", "çok",  "az",     "onlarca", "yüzlerce", "binlerce", "kaç",  "fazla", "hayli",
  };
  return set;
}

const std::unordered_set<std::string_view>& NEGATION_TRIGGERS() {
  static const std::unordered_set<std::string_view> set = {"kimse", "hiçbiri", "hiçbirisi", "hiçkimse", "asla",
                                                           "katiyen"};
  return set;
}

namespace {

// ---------------------------------------------------------------------------
// Removing a negation

enum class Tense { Past, Evidential, Progressive, Future, Aorist };

struct Negation {
  std::string_view ending;  // the negation and the start of the tense suffix
  Tense tense;
};

// In the order the endings are tried.
constexpr std::array<Negation, 14> kNegations = {{
    {"medi", Tense::Past},
    {"madı", Tense::Past},
    {"memiş", Tense::Evidential},
    {"mamış", Tense::Evidential},
    {"miyor", Tense::Progressive},
    {"mıyor", Tense::Progressive},
    {"müyor", Tense::Progressive},
    {"muyor", Tense::Progressive},
    {"meyecek", Tense::Future},
    {"mayacak", Tense::Future},
    {"meyeceğ", Tense::Future},
    {"mayacağ", Tense::Future},
    {"mez", Tense::Aorist},
    {"maz", Tense::Aorist},
}};

// Monosyllabic verbs whose aorist takes a high vowel (gelir, not geler).
constexpr std::array<std::string_view, 13> kHighAoristRoots = {"al", "bil", "bul", "dur", "gel", "gör", "kal",
                                                               "ol", "öl",  "san", "var", "ver", "vur"};

bool is_back(char32_t v) {
  switch (v) {
    case U'a': case U'ı': case U'o': case U'u': case U'â': case U'û':
      return true;
    default:
      return false;
  }
}

// The high vowel (ı i u ü) and the low vowel (a e) that follow `v`.
std::string_view high_after(std::optional<char32_t> v) {
  if (!v) return "i";
  switch (*v) {
    case U'a': case U'ı': case U'â': return "ı";
    case U'o': case U'u': case U'û': return "u";
    case U'ö': case U'ü': return "ü";
    default: return "i";
  }
}
std::string_view low_after(std::optional<char32_t> v) { return v && is_back(*v) ? "a" : "e"; }

size_t vowel_count(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) n += is_vowel_letter(utf8::next(s, i)) ? 1 : 0;
  return n;
}

bool has_voicing_verb(std::string_view root) {
  if (root.empty()) return false;
  for (const DictionaryItem& item : RootLexicon::shared().lookup(root)) {
    if (item.primary_pos == PrimaryPos::Verb && item.has(RootAttribute::Voicing)) return true;
  }
  return false;
}

// The stem before a vowel-initial suffix: git -> gid, et -> ed.
std::string soften(std::string stem, std::string_view root) {
  if (!has_voicing_verb(root) || !std::string_view(stem).ends_with(root)) return stem;
  const char32_t c = last_char(stem);
  std::string_view soft;
  switch (c) {
    case U't': soft = "d"; break;
    case U'ç': soft = "c"; break;
    case U'p': soft = "b"; break;
    case U'k': soft = "ğ"; break;
    default: return stem;
  }
  stem.resize(stem.size() - utf8::length(c));
  stem += soft;
  return stem;
}

// The vowels of `rest` spelled again after `stem`: high vowels four ways,
// low vowels two ways, the o of -yor unchanged.
std::string reharmonize(std::string_view stem, std::string_view rest) {
  std::optional<char32_t> last = last_vowel(stem);
  std::string out;
  for (size_t i = 0; i < rest.size();) {
    const char32_t c = utf8::next(rest, i);
    switch (c) {
      case U'ı': case U'i': case U'u': case U'ü': {
        std::string_view h = high_after(last);
        out += h;
        size_t k = 0;
        last = utf8::next(h, k);
        break;
      }
      case U'a': case U'e': {
        std::string_view l = low_after(last);
        out += l;
        last = static_cast<char32_t>(l[0]);
        break;
      }
      default:
        utf8::append(out, c);
        if (is_vowel_letter(c)) last = c;
    }
  }
  return out;
}

std::string positive_at(const std::string& stem_in, Tense tense, std::string_view root, bool soft_future) {
  std::string stem = stem_in;
  const char32_t end = last_char(stem);
  const bool vowel_final = is_vowel_letter(end);
  switch (tense) {
    case Tense::Past:
      return stem + (is_voiceless_consonant(end) ? "t" : "d") + std::string(high_after(last_vowel(stem)));
    case Tense::Evidential:
      return stem + "m" + std::string(high_after(last_vowel(stem))) + "ş";
    case Tense::Progressive:
      if (vowel_final) {
        if (end == U'a' || end == U'e') {
          stem.pop_back();
          return stem + std::string(high_after(last_vowel(stem))) + "yor";
        }
        return stem + "yor";
      }
      stem = soften(stem, root);
      return stem + std::string(high_after(last_vowel(stem))) + "yor";
    case Tense::Future: {
      // The k of -ecek softens before a vowel (geleceğim); the ending passed
      // in says which.
      const std::string_view low = low_after(last_vowel(stem));
      const std::string_view k = soft_future ? "ğ" : "k";
      if (vowel_final) return stem + "y" + std::string(low) + "c" + std::string(low) + std::string(k);
      stem = soften(stem, root);
      return stem + std::string(low) + "c" + std::string(low) + std::string(k);
    }
    case Tense::Aorist: {
      if (vowel_final) return stem + "r";
      const size_t syllables = vowel_count(stem);
      bool high = syllables > 1;
      if (syllables == 1) {
        high = false;
        for (std::string_view r : kHighAoristRoots) high = high || stem == r;
      }
      // Compounds with etmek (hissetmek, affetmek) inflect as et does.
      if (syllables > 1 && stem.ends_with("et") && has_voicing_verb(root)) high = false;
      stem = soften(stem, root);
      const std::optional<char32_t> v = last_vowel(stem);
      return stem + std::string(high ? high_after(v) : low_after(v)) + "r";
    }
  }
  return stem;
}

}  // namespace

std::string positive_verb_form(std::string_view lower_word, std::string_view root) {
  std::string w(lower_word);
  for (const Negation& n : kNegations) {
    size_t from = 0;
    for (size_t pos = w.find(n.ending, from); pos != std::string::npos; pos = w.find(n.ending, from)) {
      const std::string stem = w.substr(0, pos);
      const std::string rest = w.substr(pos + n.ending.size());
      std::string head = positive_at(stem, n.tense, root, n.ending.ends_with("ğ"));
      // A past or evidential suffix decides the vowels of the person endings
      // after it (güldüm, yaptınız, gülmüşsün); -yor and -ecek keep theirs.
      const bool reharmonized = n.tense == Tense::Past || n.tense == Tense::Evidential;
      std::string tail = reharmonized ? reharmonize(head, rest) : rest;
      w = head + tail;
      from = head.size();
    }
  }
  return w;
}

namespace {

// Token index ranges [first, second) of the sentences: a sentence ends after
// a token that is a sentence-final mark.
using Range = std::pair<size_t, size_t>;

std::vector<Range> sentence_ranges(const std::vector<std::string>& tokens) {
  std::vector<Range> out;
  size_t first = 0;
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (ends_sentence(tokens[k])) {
      out.emplace_back(first, k + 1);
      first = k + 1;
    }
  }
  if (first < tokens.size()) out.emplace_back(first, tokens.size());
  return out;
}

bool is_plural(const MorphParse& p) { return tag_contains(p, "Plur") || tag_contains(p, "A3pl"); }

bool ends_in_plural_suffix(const std::string& lower) {
  return lower.size() > 3 && (lower.ends_with("ler") || lower.ends_with("lar"));
}

bool all_ascii_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool is_bare_noun(const MorphParse& p) {
  for (size_t k = 1; k < p.morpheme_tags.size(); ++k) {
    const std::string& t = p.morpheme_tags[k];
    if (t != "A3sg" && t != "A3pl" && t != "Pnon" && t != "Nom") return false;
  }
  return true;
}

struct GenitivePronoun {
  std::string_view pronoun;
  int person;
  std::string_view suffix;
};
constexpr std::array<GenitivePronoun, 5> kGenitivePronouns = {{
    {"benim", 1, "m"}, {"senin", 2, "n"}, {"onun", 3, "si"}, {"bizim", 4, "miz"}, {"sizin", 5, "niz"},
}};

// The first-person possessive for a noun as written: m after a vowel,
// otherwise a high vowel chosen from the last vowel and m.
std::string first_person_suffix(std::string_view lower) {
  if (lower.empty() || is_vowel_letter(last_char(lower))) return "m";
  std::optional<char32_t> v = last_vowel(lower);
  std::string_view vowel = "i";
  if (v) {
    switch (*v) {
      case U'ö': case U'ü': case U'Ö': case U'Ü': vowel = "ü"; break;
      case U'o': case U'u': case U'û': case U'O': case U'U': case U'Û': vowel = "u"; break;
      case U'e': case U'i': case U'î': case U'E': case U'İ': case U'Î': vowel = "i"; break;
      default: vowel = "ı";
    }
  }
  return fill("{}m", vowel);
}

// A plural noun reading, unless the word is a noun root of its own (dolar
// is not do + lar).
bool has_plural_noun_reading(const std::string& lower, const std::vector<MorphParse>& parses) {
  bool plural = false;
  for (const MorphParse& p : parses) {
    if (p.primary_pos != PrimaryPos::Noun) continue;
    if (p.root == lower) return false;
    plural = plural || is_plural(p);
  }
  return plural;
}

void quantity_plural(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                     const std::vector<MorphParse>& d, const TurkishMorphology& morphology,
                     std::vector<GrammarFinding>& out) {
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const std::string l = to_turkish_lower(tokens[i]);
    if (!QUANTITY_MODIFIERS().contains(l) && !all_ascii_digits(tokens[i])) continue;
    const std::string& n = tokens[i + 1];
    const MorphParse& p = d[i + 1];
    if (p.secondary_pos == SecondaryPos::ProperNoun) continue;
    if (!ends_in_plural_suffix(to_turkish_lower(n))) continue;
    // A singular noun that ends in -lar (dolar) has no plural reading, and a
    // verb or an adjective in the plural (çok ilgilendiler, çok
    // ilgiliydiler) is no noun; "bir şeyler", "bir yerler", "bir
    // zamanlar", "bir vakitler" are set phrases.
    if (!(is_plural(p) || p.primary_pos == PrimaryPos::Noun) || p.primary_pos != PrimaryPos::Noun) continue;
    const std::string n_lower = to_turkish_lower(n);
    if (!has_plural_noun_reading(n_lower, morphology.analyze(n_lower))) continue;
    if (l == "bir" && (p.lemma == "şey" || p.lemma == "yer" || p.lemma == "zaman" || p.lemma == "vakit")) continue;
    // A capital inside the sentence starts a name (bir Butler).
    if (starts_upper(n) && !starts_upper(tokens[i])) continue;
    out.push_back(make_finding(ErrorCategory::QuantityPluralClash, 0.98f, spans[i + 1], n, n.substr(0, n.size() - 3),
                               "Sayı sıfatları ve miktar belirteçlerinden sonra gelen isimler çoğul eki (-ler/-lar) "
                               "almaz.",
                               "Nouns preceded by numerical or quantity modifiers must remain singular."));
  }
}

void genitive_possessive(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                         const std::vector<MorphParse>& d, const TurkishMorphology& morphology,
                         std::vector<GrammarFinding>& out) {
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const std::string l = to_turkish_lower(tokens[i]);
    const GenitivePronoun* pronoun = nullptr;
    for (const GenitivePronoun& g : kGenitivePronouns) {
      if (g.pronoun == l) pronoun = &g;
    }
    if (!pronoun) continue;
    // In context the word after the genitive may be an adjective (benim eski
    // ahbabım), a pronoun or another word class before the noun, or a noun
    // that has its possessive already (benim dostlarım). A verb reading is
    // not trusted: a noun at the end of a short text is often read as one
    // (benim kalem: kal-em).
    const MorphParse& chosen = d[i + 1];
    if ((chosen.primary_pos != PrimaryPos::Noun && chosen.primary_pos != PrimaryPos::Verb) ||
        tag_contains(chosen, "P1sg") || tag_contains(chosen, "P2sg") || tag_contains(chosen, "P3sg")) {
      continue;
    }
    const std::string& next = tokens[i + 1];
    const std::string next_lower = to_turkish_lower(next);
    for (const MorphParse& p : morphology.analyze(next_lower)) {
      if (p.primary_pos != PrimaryPos::Noun) continue;
      if (tag_contains(p, "P1sg") || tag_contains(p, "P2sg") || tag_contains(p, "P3sg")) continue;
      // Only a bare noun is missing its possessive; one with a case or a
      // copula (kimseyle, rehberim "I am a guide") is another construction,
      // and the suffix could not simply be appended to it.
      if (pronoun->person == 1 && is_bare_noun(p)) {
        out.push_back(make_finding(
            ErrorCategory::GenitivePossessiveClash, 0.94f, spans[i + 1], next, next + first_person_suffix(next_lower),
            fill("'{}' tamlayanından sonra gelen isim iyelik eki almalıdır (tamlayan-tamlanan uyumu).", pronoun->pronoun),
            fill("Nouns following the genitive '{}' must take matching possessive suffix.", pronoun->pronoun)));
      }
      break;
    }
  }
}

bool requires_negative(std::string_view lower) {
  return NEGATION_TRIGGERS().contains(lower) || lower == "hiçbir" || lower == "hiç";
}

// The verbs of the ne ... ne ... construction follow its second "ne" (a
// negative verb before it belongs to another clause: "bilmiyorum; ne yaz ne
// tatil ..."); a verb right after a "ne" is one of the paired members (ne
// olur ne olmaz). With kimse, hiçbir or hiç in the sentence the verb must be
// negative. Only a verb whose negation can be taken out is reported.
void correlative_negative(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                          const std::vector<MorphParse>& d, Range sentence, std::vector<GrammarFinding>& out) {
  size_t ne = 0;
  size_t second_ne = 0;
  for (size_t k = sentence.first; k < sentence.second; ++k) {
    const std::string l = to_turkish_lower(tokens[k]);
    if (requires_negative(l)) return;
    if (l == "ne" && ++ne == 2) second_ne = k;
  }
  if (ne < 2) return;
  for (size_t k = second_ne + 1; k < sentence.second; ++k) {
    if (d[k].primary_pos != PrimaryPos::Verb || !tag_contains(d[k], "Neg")) continue;
    if (to_turkish_lower(tokens[k - 1]) == "ne") continue;
    const std::string lower = to_turkish_lower(tokens[k]);
    std::string positive = positive_verb_form(lower, d[k].root);
    if (positive == lower) continue;
    out.push_back(make_finding(ErrorCategory::CorrelativeConjunctionPolarity, 0.96f, spans[k], tokens[k],
                               std::move(positive),
                               "'Ne ... ne ...' bağlacının kullanıldığı cümlelerde yüklem olumlu olmalıdır.",
                               "Predicates in sentences with the correlative conjunction 'ne ... ne ...' must be "
                               "positive."));
  }
}

// A negation on the way: a negative form among the word's analyses
// (sevmem, also when the chosen analysis is the verbal noun) or the
// negative converb -madan.
bool negative_reading(const std::string& token, const MorphParse& chosen, const TurkishMorphology& morphology) {
  if (tag_contains(chosen, "Neg") || tag_contains(chosen, "WithoutHavingDoneSo")) return true;
  for (const MorphParse& p : morphology.analyze(to_turkish_lower(token))) {
    if (p.primary_pos == PrimaryPos::Verb && tag_contains(p, "Neg")) return true;
  }
  return false;
}

// A finite verb: a tense or the necessitative, not a participle, verbal
// noun or converb. A bare imperative or optative is left out, as those are
// the readings a noun or pronoun gets by mistake (kâr, sana).
bool is_finite(const MorphParse& p) {
  if (p.pos != PrimaryPos::Verb) return false;
  for (std::string_view t : {"PastPart", "FutPart", "PresPart", "Inf", "ActN", "Manner", "AdvErek", "AdvInce",
                             "AdvIp", "While", "SinceDoingSo"}) {
    if (tag_contains(p, t)) return false;
  }
  for (const std::string& t : p.morpheme_tags) {
    if (t == "Past" || t == "Prog" || t == "Fut" || t == "Aor" || t == "Evid" || t == "Cond" || t == "Nec") {
      return true;
    }
  }
  return false;
}

// The verb examined is the first finite one after the negative pronoun,
// the one that governs it (kimse gelmedi); the last verb of a text is often
// that of another clause or sentence. A negation before it (değil, a
// negative participle or converb) answers the pronoun. "Kimse" after a
// quantity word is the noun "person" (bir avuç kimse, birçok kimse).
void negative_pronoun(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                      const std::vector<MorphParse>& d, const TurkishMorphology& morphology, Range sentence,
                      std::vector<GrammarFinding>& out) {
  size_t trigger = sentence.second;
  for (size_t k = sentence.first; k < sentence.second; ++k) {
    if (!NEGATION_TRIGGERS().contains(to_turkish_lower(tokens[k]))) continue;
    if (k > sentence.first) {
      const std::string prev = to_turkish_lower(tokens[k - 1]);
      if (QUANTITY_MODIFIERS().contains(prev) || prev == "avuç" || prev == "bazı") continue;
    }
    trigger = k;
    break;
  }
  if (trigger == sentence.second) return;
  for (size_t k = trigger + 1; k < sentence.second; ++k) {
    if (to_turkish_lower(tokens[k]) == "değil") return;
    if (d[k].primary_pos != PrimaryPos::Verb) continue;
    if (negative_reading(tokens[k], d[k], morphology)) return;
    if (!is_finite(d[k])) continue;
    out.push_back(make_finding(ErrorCategory::CorrelativeConjunctionPolarity, 0.93f, spans[k], tokens[k], tokens[k],
                               "'Kimse / Hiçbiri' gibi olumsuzluk zamirleri bulunan cümlelerde yüklem olumsuz "
                               "olmalıdır.",
                               "Sentences with negative pronouns ('kimse/hiçbiri') require a negative predicate."));
    return;
  }
}

// Words for people, which take a plural verb (insanlar geldiler).
const std::unordered_set<std::string_view>& PERSON_NOUNS() {
  static const std::unordered_set<std::string_view> set = {
      "insan", "kişi", "çocuk", "adam", "kadın", "erkek", "kız", "oğul", "oğlan", "anne", "baba", "ana", "kardeş",
      "abla", "ağabey", "abi", "dede", "nine", "torun", "eş", "koca", "karı", "akraba", "aile", "ebeveyn", "arkadaş",
      "dost", "düşman", "komşu", "misafir", "konuk", "halk", "millet", "ahali", "vatandaş", "yurttaş", "asker",
      "polis", "doktor", "hekim", "hemşire", "hasta", "öğrenci", "öğretmen", "talebe", "hoca", "yazar", "şair",
      "bey", "hanım", "efendi", "ağa", "paşa", "kral", "kraliçe", "prens", "prenses", "sultan", "padişah", "imam",
      "papaz", "rahip", "usta", "çırak", "uşak", "köylü", "genç", "yaşlı", "ihtiyar", "bebek", "üye", "lider",
      "başkan", "bakan", "vekil", "milletvekili", "yönetici", "müdür", "memur", "patron", "müşteri", "yolcu",
      "turist", "hakem", "avukat", "hakim", "hâkim", "savcı", "sanık", "tanık", "mahkum", "esir", "rakip",
      "taraftar", "seyirci", "izleyici", "okur", "dinleyici", "uzman", "profesör", "bilim", "sefir", "elçi",
      "general", "subay", "kaptan", "pilot", "mürettebat", "personel", "ekip", "takım", "kalabalık", "yetkili",
      "sorumlu", "katılımcı", "gazeteci", "psikanalist", "gerontolog", "aklıevvel", "zengin", "yoksul", "fakir",
      "türk", "alman", "rus", "arap", "kürt", "yunan", "fransız", "ingiliz", "japon", "moğol", "ermeni", "rum",
      "tatar", "acem", "macar", "bulgar", "sırp", "hırvat", "boşnak", "arnavut", "çerkez", "gürcü", "laz",
      "yahudi", "hristiyan", "müslüman", "italyan", "ispanyol", "çinli", "hintli", "amerikalı", "avrupalı",
  };
  return set;
}

bool names_people(const MorphParse& p) {
  if (p.secondary_pos == SecondaryPos::ProperNoun) return true;  // Türkler, Almanlar, Yılmazlar
  const std::string lemma = to_turkish_lower(p.lemma);
  if (PERSON_NOUNS().contains(lemma) || tag_contains(p, "Agt")) return true;
  // -ci (işçi, araştırmacı), -daş (arkadaş, vatandaş), -ist, -log, -men,
  // and -li of places (Ankaralılar, köylüler).
  for (std::string_view e : {"cı", "ci", "cu", "cü", "çı", "çi", "çu", "çü", "daş", "taş", "ist", "log", "men", "lı",
                             "li", "lu", "lü"}) {
    if (lemma.size() > e.size() + 1 && lemma.ends_with(e)) return true;
  }
  return false;
}

bool has_case(const MorphParse& p) {
  for (std::string_view c : {"Acc", "Dat", "Loc", "Abl", "Gen", "Ins", "Equ"}) {
    if (tag_contains(p, c)) return true;
  }
  return false;
}

// The subject is the first word when it is a plural noun in the nominative;
// the verb must itself be in the third person plural. People take a plural
// verb (öğrenciler geldiler), so only other subjects are reported.
void plural_subject_verb(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                         const std::vector<MorphParse>& d, Range sentence, std::vector<GrammarFinding>& out) {
  if (sentence.second - sentence.first < 2) return;
  const MorphParse& subject = d[sentence.first];
  if (subject.primary_pos != PrimaryPos::Noun || !is_plural(subject) || has_case(subject) || names_people(subject)) {
    return;
  }
  for (size_t k = sentence.second; k-- > sentence.first;) {
    if (d[k].primary_pos != PrimaryPos::Verb) continue;
    const std::string l = to_turkish_lower(tokens[k]);
    if (l.size() > 2 && (l.ends_with("ler") || l.ends_with("lar")) && tag_contains(d[k], "A3pl")) {
      out.push_back(make_finding(ErrorCategory::SubjectVerbAgreement, 0.9f, spans[k], tokens[k],
                                 tokens[k].substr(0, tokens[k].size() - 3),
                                 "İnsan dışı varlık ve kavramların çoğul özne olduğu durumlarda yüklem tekil olur.",
                                 "Inanimate and abstract plural subjects take a singular predicate verb."));
    }
    return;
  }
}

}  // namespace

void AgreementRuleEngine::check(std::string_view, const std::vector<std::string>& tokens,
                                const std::vector<TokenSpan>& spans, const TurkishMorphology& morphology,
                                const MorphologicalDisambiguator& disambiguator,
                                std::vector<GrammarFinding>& findings) {
  if (tokens.empty()) return;
  const std::vector<MorphParse> d = disambiguator.disambiguate(tokens);
  if (d.size() != tokens.size()) return;
  quantity_plural(tokens, spans, d, morphology, findings);
  genitive_possessive(tokens, spans, d, morphology, findings);
  // The rules about a sentence's verb look at one sentence at a time: in a
  // longer text a "ne" or "kimse" of one sentence says nothing about the
  // verbs of the others.
  const std::vector<Range> sentences = sentence_ranges(tokens);
  for (Range r : sentences) correlative_negative(tokens, spans, d, r, findings);
  for (Range r : sentences) negative_pronoun(tokens, spans, d, morphology, r, findings);
  for (Range r : sentences) plural_subject_verb(tokens, spans, d, r, findings);
}

}  // namespace selvo
