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

enum class Tense { Past, Progressive, Future, Aorist };

struct Negation {
  std::string_view ending;  // the negation and the start of the tense suffix
  Tense tense;
};

// In the order the endings are tried.
constexpr std::array<Negation, 10> kNegations = {{
    {"medi", Tense::Past},
    {"madı", Tense::Past},
    {"miyor", Tense::Progressive},
    {"mıyor", Tense::Progressive},
    {"müyor", Tense::Progressive},
    {"muyor", Tense::Progressive},
    {"meyecek", Tense::Future},
    {"mayacak", Tense::Future},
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

bool is_voiceless(char32_t c) {
  switch (c) {
    case U'f': case U'h': case U'k': case U'p': case U's': case U't': case U'ç': case U'ş':
      return true;
    default:
      return false;
  }
}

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

std::string positive_at(const std::string& stem_in, Tense tense, std::string_view root) {
  std::string stem = stem_in;
  const char32_t end = last_char(stem);
  const bool vowel_final = is_vowel_letter(end);
  switch (tense) {
    case Tense::Past:
      return stem + (is_voiceless(end) ? "t" : "d") + std::string(high_after(last_vowel(stem)));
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
      const std::string_view low = low_after(last_vowel(stem));
      if (vowel_final) return stem + "y" + std::string(low) + "c" + std::string(low) + "k";
      stem = soften(stem, root);
      return stem + std::string(low) + "c" + std::string(low) + "k";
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
      std::string head = positive_at(stem, n.tense, root);
      // A past suffix decides the vowels of the person endings after it
      // (güldüm, yaptınız); the -yor and future endings keep theirs.
      std::string tail = n.tense == Tense::Past ? reharmonize(head, rest) : rest;
      w = head + tail;
      from = head.size();
    }
  }
  return w;
}

namespace {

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

void quantity_plural(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                     const std::vector<MorphParse>& d, std::vector<GrammarFinding>& out) {
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const std::string l = to_turkish_lower(tokens[i]);
    if (!QUANTITY_MODIFIERS().contains(l) && !all_ascii_digits(tokens[i])) continue;
    const std::string& n = tokens[i + 1];
    const MorphParse& p = d[i + 1];
    if (p.secondary_pos == SecondaryPos::ProperNoun) continue;
    if (!ends_in_plural_suffix(to_turkish_lower(n))) continue;
    if (!(is_plural(p) || p.primary_pos == PrimaryPos::Noun)) continue;
    out.push_back(make_finding(ErrorCategory::QuantityPluralClash, 0.98f, spans[i + 1], n, n.substr(0, n.size() - 3),
                               "Sayı sıfatları ve miktar belirteçlerinden sonra gelen isimler çoğul eki (-ler/-lar) "
                               "almaz.",
                               "Nouns preceded by numerical or quantity modifiers must remain singular."));
  }
}

void genitive_possessive(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                         const TurkishMorphology& morphology, std::vector<GrammarFinding>& out) {
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const std::string l = to_turkish_lower(tokens[i]);
    const GenitivePronoun* pronoun = nullptr;
    for (const GenitivePronoun& g : kGenitivePronouns) {
      if (g.pronoun == l) pronoun = &g;
    }
    if (!pronoun) continue;
    const std::string& next = tokens[i + 1];
    const std::string next_lower = to_turkish_lower(next);
    for (const MorphParse& p : morphology.analyze(next_lower)) {
      if (p.primary_pos != PrimaryPos::Noun) continue;
      if (tag_contains(p, "P1sg") || tag_contains(p, "P2sg") || tag_contains(p, "P3sg")) continue;
      if (pronoun->person == 1) {
        out.push_back(make_finding(
            ErrorCategory::GenitivePossessiveClash, 0.94f, spans[i + 1], next, next + first_person_suffix(next_lower),
            fill("'{}' tamlayanından sonra gelen isim iyelik eki almalıdır (tamlayan-tamlanan uyumu).", pronoun->pronoun),
            fill("Nouns following the genitive '{}' must take matching possessive suffix.", pronoun->pronoun)));
      }
      break;
    }
  }
}

void correlative_negative(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                          const std::vector<MorphParse>& d, std::vector<GrammarFinding>& out) {
  size_t ne = 0;
  for (const std::string& t : tokens) ne += to_turkish_lower(t) == "ne" ? 1 : 0;
  if (ne < 2) return;
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (d[k].primary_pos != PrimaryPos::Verb || !tag_contains(d[k], "Neg")) continue;
    out.push_back(make_finding(ErrorCategory::CorrelativeConjunctionPolarity, 0.96f, spans[k], tokens[k],
                               positive_verb_form(to_turkish_lower(tokens[k]), d[k].root),
                               "'Ne ... ne ...' bağlacının kullanıldığı cümlelerde yüklem olumlu olmalıdır.",
                               "Predicates in sentences with the correlative conjunction 'ne ... ne ...' must be "
                               "positive."));
  }
}

void negative_pronoun(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                      const std::vector<MorphParse>& d, std::vector<GrammarFinding>& out) {
  bool trigger = false;
  for (const std::string& t : tokens) {
    if (NEGATION_TRIGGERS().contains(to_turkish_lower(t))) {
      trigger = true;
      break;
    }
  }
  if (!trigger) return;
  for (size_t k = tokens.size(); k-- > 0;) {
    if (d[k].primary_pos != PrimaryPos::Verb) continue;
    if (tag_contains(d[k], "Neg") || tag_contains(d[k], "Yok") || tag_contains(d[k], "Değil")) return;
    out.push_back(make_finding(ErrorCategory::CorrelativeConjunctionPolarity, 0.93f, spans[k], tokens[k], tokens[k],
                               "'Kimse / Hiçbiri' gibi olumsuzluk zamirleri bulunan cümlelerde yüklem olumsuz "
                               "olmalıdır.",
                               "Sentences with negative pronouns ('kimse/hiçbiri') require a negative predicate."));
    return;
  }
}

void plural_subject_verb(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                         const std::vector<MorphParse>& d, std::vector<GrammarFinding>& out) {
  if (tokens.size() < 2) return;
  if (d[0].primary_pos != PrimaryPos::Noun || !is_plural(d[0])) return;
  for (size_t k = tokens.size(); k-- > 0;) {
    if (d[k].primary_pos != PrimaryPos::Verb) continue;
    const std::string l = to_turkish_lower(tokens[k]);
    if (l.size() > 2 && (l.ends_with("ler") || l.ends_with("lar"))) {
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
  quantity_plural(tokens, spans, d, findings);
  genitive_possessive(tokens, spans, morphology, findings);
  correlative_negative(tokens, spans, d, findings);
  negative_pronoun(tokens, spans, d, findings);
  plural_subject_verb(tokens, spans, d, findings);
}

}  // namespace selvo
