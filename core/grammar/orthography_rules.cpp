/*
 * Checks Turkish spelling conventions on one text: the first token's capital, the question
 * particle mi, the clitics de/da and ki, ordinals and apostrophes, reduplications, the potential
 * verb written apart, and indefinite compounds written apart. check runs the passes in a fixed
 * order, and each appends findings on its own without looking at the others' results. Most passes
 * walk the tokens and reuse their spans, while the ordinal and apostrophe passes scan the raw text
 * and compute their own byte spans. Where a surface pattern is ambiguous, the analyzer's parses of
 * a word decide whether a finding is made.
 */
#include "grammar/orthography_rules.h"

#include <array>
#include <utility>

#include "grammar/rule_text.h"
#include "phonology/alphabet.h"
#include "util/utf8.h"

namespace selvo {

using namespace grammar;

// Used twice by pass_ki. A word and a separate ki that together spell one of these are joined (bel
// ki -> belki). A token equal to one of these is kept from being split by O11.
const std::unordered_set<std::string_view>& SOMBAHCEMI_EXCEPTIONS() {
  static const std::unordered_set<std::string_view> set = {"sanki", "oysaki", "mademki", "belki",
                                                           "halbuki", "çünkü", "meğerki", "illaki"};
  return set;
}

// A key whose value is empty is still recognized, but pass_reduplications makes no finding for it,
// so birebir is left as written.
const std::unordered_map<std::string_view, std::string_view>& SEPARATE_REDUPLICATIONS() {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"elele", "el ele"},         {"yanyana", "yan yana"},       {"gözgöze", "göz göze"},
      {"baştanbaşa", "baştan başa"}, {"adımadım", "adım adım"},     {"gündengüne", "günden güne"},
      {"peşpeşe", "peş peşe"},     {"sırasırasına", "sıra sırasına"}, {"artarda", "art arda"},
      {"ardarda", "art arda"},     {"içiçe", "iç içe"},           {"üstüste", "üst üste"},
      {"arkaarkaya", "arka arkaya"}, {"birebir", ""},
  };
  return table;
}

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Keys are whole lowercased tokens, some with the apostrophe inside (ben'de). O6 passes the value
// through keep_case with the token.
constexpr std::array<Pair, 24> kDeDaJoined = {{
    {"yada", "ya da"},       {"hemde", "hem de"},     {"birde", "bir de"},     {"bende", "ben de"},
    {"sende", "sen de"},     {"bizde", "biz de"},     {"sizde", "siz de"},     {"dahada", "daha da"},
    {"şunuda", "şunu da"},   {"bunuda", "bunu da"},   {"onuda", "onu da"},     {"pekde", "pek de"},
    {"hiçde", "hiç de"},     {"ya'da", "ya da"},      {"hem'de", "hem de"},    {"daha'da", "daha da"},
    {"ben'de", "ben de"},    {"sen'de", "sen de"},    {"o'da", "o da"},        {"biz'de", "biz de"},
    {"siz'de", "siz de"},    {"onlar'da", "onlar da"}, {"bu'da", "bu da"},     {"şu'da", "şu da"},
}};

constexpr std::array<Pair, 8> kKiJoined = {{
    {"yazıkki", "yazık ki"}, {"demekki", "demek ki"}, {"tabiiki", "tabii ki"}, {"tabiki", "tabii ki"},
    {"varki", "var ki"},     {"iyiki", "iyi ki"},     {"yeterki", "yeter ki"}, {"öyleki", "öyle ki"},
}};

// O7 compares the whole lowercased previous token with these. So a possessed stem must stand as
// its own token before a separated case suffix, as in "hakkın da".
constexpr std::array<std::string_view, 25> kLocativeNouns = {
    "hakkın", "arasın", "konusun", "tarafın", "yolun", "zamanın", "adın",  "için",   "üzerin",
    "yanın",  "durumun", "sayesin", "karşısın", "altın", "üstün",  "önün", "arkasın", "peşin",
    "başın",  "sonun",  "boyun",   "halin",   "yüzün", "içerisin", "dışarısın",
};

constexpr std::array<std::string_view, 4> kParticles = {"mi", "mı", "mu", "mü"};

// O3 splits these off with no harmony, consonant or morphology check, unlike the bare particles in
// O2.
constexpr std::array<std::string_view, 14> kPersonParticles = {
    "misin", "mısın", "musun", "müsün", "miyiz", "mıyız", "muyuz",
    "müyüz", "misiniz", "mısınız", "musunuz", "müsünüz", "miler", "mılar",
};

// The dot sits directly before the apostrophe. pass_ordinals needs digits before the dot and drops
// the dot from the replacement.
constexpr std::array<std::string_view, 8> kOrdinalPatterns = {
    ".'nci", ".'ncı", ".'ncu", ".'ncü", ".'inci", ".'ıncı", ".'uncu", ".'üncü",
};

struct Compound {
  std::string_view prev;
  std::string_view cur;
  std::string_view joined;
};
// Both words are compared in lowercase; the joined form takes the case of the first word through
// keep_case.
constexpr std::array<Compound, 9> kIndefiniteCompounds = {{
    {"hiç", "biri", "hiçbiri"},
    {"hiç", "birisi", "hiçbirisi"},
    {"hiç", "bir", "hiçbir"},
    {"bir", "az", "biraz"},
    {"bir", "çok", "birçok"},
    {"bir", "kaç", "birkaç"},
    {"bir", "takım", "birtakım"},
    {"her", "hangisi", "herhangisi"},
    {"her", "hangi", "herhangi"},
}};

// Beginnings of forms of bilmek. Whether the previous word and this one really spell a potential
// verb is decided by spells_potential.
constexpr std::array<std::string_view, 9> kPotentialBeginnings = {
    "bilir", "bile", "bildi", "bilse", "bilmiş", "biliyor", "bilsin", "bilip", "bilmek",
};

// Returns a pointer into the table, which has static storage, or nullptr when the key is absent.
template <size_t N>
const std::string_view* find_pair_key(const std::array<Pair, N>& table, std::string_view key) {
  for (const Pair& p : table) {
    if (p.first == key) return &p.second;
  }
  return nullptr;
}

template <size_t N>
bool contains(const std::array<std::string_view, N>& table, std::string_view key) {
  for (std::string_view w : table) {
    if (w == key) return true;
  }
  return false;
}

// The consonants after which O2 splits off an attached particle. A stem ending in any other
// consonant, or in a vowel, is left alone.
bool consonant_before_particle(char32_t c) {
  switch (c) {
    case U'd': case U'k': case U'l': case U'm': case U'n': case U'r': case U't': case U'z': case U'ş':
      return true;
    default:
      return false;
  }
}

// A token that is only an apostrophe, ASCII or U+2019.
bool is_apostrophe_token(std::string_view t) { return t == "'" || t == "\u2019"; }

TokenSpan join(const TokenSpan& a, const TokenSpan& b) { return {a.first, b.second}; }

// Title case for the first word of a text. The part after an apostrophe is a
// suffix and keeps its case: ahmet'in becomes Ahmet'in, not Ahmet'İn.
std::string capitalized(std::string_view token) {
  // Only the first apostrophe splits the token. When there is none, cut stays at the token's size
  // and the whole token is title-cased.
  size_t cut = token.size();
  for (size_t i = 0; i < token.size();) {
    const size_t at = i;
    const char32_t c = utf8::next(token, i);
    if (c == U'\'' || c == U'\u2019') {
      cut = at;
      break;
    }
  }
  return to_turkish_title(token.substr(0, cut)) + std::string(token.substr(cut));
}

bool all_ascii_digits(std::string_view s) {
  // The empty string is not treated as a number.
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

template <size_t N>
bool starts_with_any(std::string_view s, const std::array<std::string_view, N>& list) {
  for (std::string_view p : list) {
    if (s.starts_with(p)) return true;
  }
  return false;
}

template <size_t N>
bool ends_with_any(std::string_view s, const std::array<std::string_view, N>& list) {
  for (std::string_view p : list) {
    if (s.ends_with(p)) return true;
  }
  return false;
}

// These are compared as prefixes of the right part, so "lik" and "lık" also match through "li" and
// "lı".
constexpr std::array<std::string_view, 10> kApostropheRightPrefixes = {"ler", "lar", "li",  "lı",  "lu",
                                                                        "lü",  "siz", "sız", "suz", "süz"};
constexpr std::array<std::string_view, 11> kApostropheLeftSuffixes = {"ler", "lar", "li",  "lı",  "lu", "lü",
                                                                       "lik", "lık", "luk", "lük", "gil"};

// Lowercased first so that a capital final letter counts too. O5 uses this to accept "ta" only
// after a voiceless ending (basıp ta).
bool ends_voiceless(std::string_view word) {
  switch (last_char(to_turkish_lower(word))) {
    case U'f': case U'h': case U'k': case U'p': case U's': case U't': case U'ç': case U'ş':
      return true;
    default:
      return false;
  }
}

bool has_verb_with_tag(const std::vector<MorphParse>& parses, std::string_view tag) {
  for (const MorphParse& p : parses) {
    if (p.primary_pos != PrimaryPos::Verb) continue;
    for (const std::string& t : p.morpheme_tags) {
      if (t == tag) return true;
    }
  }
  return false;
}

// bende, sende, bizde, sizde are also the locatives of the pronouns (bende
// kalsın, bizde öyle değil), and "saat birde" is a time. The conjunction
// reading needs the pronoun as the subject of a verb of its person somewhere
// in its sentence (ben de geldim).
bool locative_reading(std::string_view key, const std::vector<std::string>& tokens, size_t i,
                      const TurkishMorphology& morphology) {
  // birde is the locative only after "saat". At index 0 there is no previous token, so the
  // conjunction reading applies.
  if (key == "birde") return i > 0 && to_turkish_lower(tokens[i - 1]) == "saat";
  std::string_view person;
  if (key == "bende") person = "A1sg";
  else if (key == "sende") person = "A2sg";
  else if (key == "bizde") person = "A1pl";
  else if (key == "sizde") person = "A2pl";
  else return false;
  // Scans the sentence around the token, excluding the token itself. A verb carrying the pronoun's
  // person tag means the conjunction reading: the function returns false, so O6 reports. In "bende
  // geldim", geldim carries A1sg and O6 proposes "ben de". If no token of "bende kalsın" carries
  // A1sg, nothing is reported. The walk back stops after the previous sentence end, and the break
  // below applies only from the token on.
  size_t first = i;
  while (first > 0 && !ends_sentence(tokens[first - 1])) --first;
  for (size_t k = first; k < tokens.size(); ++k) {
    if (k != i && has_verb_with_tag(morphology.analyze(tokens[k]), person)) return false;
    if (k >= i && ends_sentence(tokens[k])) break;
  }
  return true;
}

bool has_tag(const MorphParse& p, std::string_view tag) {
  for (const std::string& t : p.morpheme_tags) {
    if (t == tag) return true;
  }
  return false;
}

// "için de" is the postposition and the conjunction, never a locative
// written apart. Some of the possessed forms are words of their own (altın
// "gold", üstün "superior", peşin "cash", boyun "neck"): for those the
// possessed reading needs the genitive before it (masanın üstün de).
bool possessed_noun_reading(const std::vector<std::string>& tokens, size_t i, std::string_view suffix,
                            const TurkishMorphology& morphology) {
  // The caller ensures i > 0. Only da/de after için are excluded here; dan/den after için go on to
  // the checks below.
  const std::string prev = to_turkish_lower(tokens[i - 1]);
  if (prev == "için" && (suffix == "da" || suffix == "de")) return false;
  // own_word is true when some parse has the whole previous token as its root. A token that is not
  // a word of its own is taken as possessed at once.
  bool own_word = false;
  for (const MorphParse& p : morphology.analyze(prev)) own_word = own_word || p.root == prev;
  if (!own_word) return true;
  // A word of its own needs a genitive two tokens back. "masanın altın da" can be joined, but with
  // no token before it, "altın da" is not.
  if (i < 2) return false;
  const std::string g = to_turkish_lower(tokens[i - 2]);
  for (const MorphParse& p : morphology.analyze(g)) {
    if (has_tag(p, "Gen")) return true;
  }
  return false;
}

// Finite tenses of the analyser (participles such as PastPart are not).
bool has_finite_tense(const MorphParse& p) {
  // Tags are compared whole, so a tag such as PastPart does not count as Past.
  static constexpr std::array<std::string_view, 6> kFinite = {"Past", "Prog", "Fut", "Aor", "Cond", "Evid"};
  for (const std::string& t : p.morpheme_tags) {
    for (std::string_view f : kFinite) {
      if (t == f) return true;
    }
  }
  return false;
}

// The relative -ki follows a locative or genitive (evdeki, benimki) or a
// word of time (yarınki, akşamki).
bool is_relative_ki(const MorphParse& p) {
  static const std::unordered_set<std::string_view> kTimeWords = {
      "yarın", "dün", "bugün", "yıl", "sene", "ay", "hafta", "gün", "gece", "akşam", "sabah", "öğle", "şimdi",
  };
  const auto& tags = p.morpheme_tags;
  // k starts at 1 because RelClitic needs a tag before it. A Loc or Gen tag directly before it is
  // enough. A time word counts only when RelClitic is the second tag of a noun parse whose root is
  // in kTimeWords.
  for (size_t k = 1; k < tags.size(); ++k) {
    if (tags[k] != "RelClitic") continue;
    const std::string_view before = tags[k - 1];
    if (before == "Loc" || before == "Gen") return true;
    if (k == 1 && p.primary_pos == PrimaryPos::Noun && kTimeWords.contains(p.root)) return true;
  }
  return false;
}

bool ki_belongs_to_word(std::string_view lower, const TurkishMorphology& morphology) {
  for (const MorphParse& p : morphology.analyze(lower)) {
    // True when some parse is a relative ki, or has a root at least as long as the word in bytes
    // so that the ki is inside the root (bitki). Either case keeps O11 from reporting.
    if (is_relative_ki(p) || p.root.size() >= lower.size()) return true;
  }
  return false;
}

// Numbers, amounts and abbreviations write every suffix after an apostrophe.
bool keeps_apostrophe(std::string_view left) {
  // Returns true at the first digit or %, $, €, £, ₺ sign. Otherwise the left part keeps its
  // apostrophe only if it has letters and none of them is lowercase. CFC'ler gives true, ankara'lı
  // gives false, and a left part of punctuation only gives false.
  bool letters = false;
  bool lower = false;
  for (size_t i = 0; i < left.size();) {
    const char32_t c = utf8::next(left, i);
    if ((c >= U'0' && c <= U'9') || c == U'%' || c == U'$' || c == U'€' || c == U'£' || c == U'₺') return true;
    if (is_alphabetic(c)) {
      letters = true;
      if (starts_lower(utf8::encode(c))) lower = true;
    }
  }
  return letters && !lower;
}

constexpr std::array<std::string_view, 11> kDerivedEndings = {"ler", "lar", "lik", "lık", "luk", "lük",
                                                               "gil", "li",  "lı",  "lu",  "lü"};

bool is_proper_root(std::string_view lower, const TurkishMorphology& morphology) {
  for (const MorphParse& p : morphology.analyze(lower)) {
    if (p.secondary_pos == SecondaryPos::ProperNoun && p.root == lower) return true;
  }
  return false;
}

bool derived_from_proper_noun(std::string_view lower_left, const TurkishMorphology& morphology) {
  for (std::string_view e : kDerivedEndings) {
    // Only the first ending in table order that the word ends with is tried, and its result is
    // returned; the word must be longer than that ending. For "ankaralı" the ending lı leaves
    // "ankara". That stem must parse as a proper noun root, while "ankaralı" itself must not.
    if (!lower_left.ends_with(e) || lower_left.size() <= e.size()) continue;
    const std::string_view stem = lower_left.substr(0, lower_left.size() - e.size());
    return is_proper_root(stem, morphology) && !is_proper_root(lower_left, morphology);
  }
  return false;
}

bool spells_potential(const std::string& joined, const TurkishMorphology& morphology) {
  for (const MorphParse& p : morphology.analyze(joined)) {
    // The joined word must parse as a verb with the Abil tag whose root is not bil itself. So
    // "gele bilir" joined as "gelebilir" counts, while a plain form of bilmek does not.
    if (p.primary_pos == PrimaryPos::Verb && has_tag(p, "Abil") && p.root != "bil") return true;
  }
  return false;
}

// Words that end in consonant + mi without a particle: the m belongs to a
// longer root (yirmi, Hilmi, sosyalizmi, hükmü, formu) or doubles the root's
// last m before the accusative (zammı).
bool particle_is_part_of_word(std::string_view lower, std::string_view stem, const TurkishMorphology& morphology) {
  // The word is kept whole in two cases. One is a parse whose root is longer than the stem in
  // bytes, so the m and the particle fall inside the root (yirmi). The other is a parse whose root
  // equals a stem ending in m and carries Acc or P3sg without P1sg (zammı, stem zam).
  for (const MorphParse& p : morphology.analyze(lower)) {
    if (p.root.size() > stem.size()) return true;
    if (p.root == stem && stem.ends_with('m') && !tag_contains(p, "P1sg") &&
        (tag_contains(p, "Acc") || tag_contains(p, "P3sg"))) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------

void pass_capital(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                  std::vector<GrammarFinding>& out) {
  // Only the first token of the whole text is checked. check returns before this on an empty token
  // list, so front() exists.
  const std::string& first = tokens.front();
  if (!starts_lower(first)) return;
  out.push_back(make_finding(ErrorCategory::Capitalization, 0.99f, spans.front(), first, capitalized(first),
                             "Cümle büyük harfle başlamalıdır.", "Sentences must begin with a capital letter."));
}

void pass_particles(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                    const TurkishMorphology& morphology, std::vector<GrammarFinding>& out) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const CoreTail ct = split_core(token);
    // Tests use the lowercase of the core; ct.tail is appended back unchanged after each
    // replacement.
    const std::string l = to_turkish_lower(ct.core);

    // O2: attached question particle.
    for (std::string_view p : kParticles) {
      // The stem must be longer than two bytes, so a short word ending in mi is never split.
      if (!l.ends_with(p) || l.size() <= p.size() + 2) continue;
      const std::string_view stem = std::string_view(l).substr(0, l.size() - p.size());
      const std::optional<char32_t> v = last_vowel(stem);
      if (!v) continue;
      // The particle must match the harmony of the stem's last vowel and follow a consonant listed
      // in consonant_before_particle. For "gelirmi" the stem gelir ends in r and its last vowel i
      // calls for mi, giving "gelir mi".
      if (particle_for(*v) != p || !consonant_before_particle(last_char(stem))) continue;
      // break, not continue: once the m belongs to the word, no other particle spelling is tried
      // on it.
      if (particle_is_part_of_word(l, stem, morphology)) break;
      // Characters, not bytes, are dropped from the original-case core, so the stem keeps its
      // capitals.
      const std::string_view s = drop_last_chars(ct.core, char_count(p));
      out.push_back(make_finding(ErrorCategory::ParticleMi, 0.98f, spans[i], token,
                                 std::string(s) + " " + std::string(p) + std::string(ct.tail),
                                 "Soru eki olan 'mı/mi/mu/mü' kendinden önceki sözcükten ayrı yazılır.",
                                 "The question particle 'mı/mi/mu/mü' must be written separately."));
      break;
    }

    // O3: question particle with a person suffix.
    for (std::string_view f : kPersonParticles) {
      // The stem left over must be longer than two bytes. The replacement puts the whole particle
      // form after a space.
      if (!l.ends_with(f) || l.size() <= f.size() + 2) continue;
      const std::string_view s = drop_last_chars(ct.core, char_count(f));
      out.push_back(make_finding(ErrorCategory::ParticleMi, 0.98f, spans[i], token,
                                 std::string(s) + " " + std::string(f) + std::string(ct.tail),
                                 "Soru eki ve eklenen şahıs ekleri ayrı yazılır.",
                                 "Question particles and person suffixes must be written separately."));
      break;
    }

    // O4: separate particle out of harmony with the word before.
    if (i > 0 && contains(kParticles, l)) {
      // A previous token without a vowel gives no finding. Otherwise the expected particle comes
      // from its last vowel, and the token's tail is kept after it.
      const std::optional<char32_t> v = last_vowel(to_turkish_lower(tokens[i - 1]));
      if (v) {
        const std::string_view e = particle_for(*v);
        if (l != e) {
          out.push_back(make_finding(ErrorCategory::ParticleMi, 0.99f, spans[i], token,
                                     std::string(e) + std::string(ct.tail),
                                     fill("Soru eki ünlü uyumuna göre '{}' olmalıdır.", e),
                                     fill("The question particle should be '{}' according to vowel harmony.", e)));
        }
      }
    }
  }
}

void pass_de_da(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                const TurkishMorphology& morphology, std::vector<GrammarFinding>& out) {
  static constexpr std::array<std::string_view, 6> kCaseAfterNoun = {"da", "de", "dan", "den", "nda", "nde"};
  static constexpr std::array<std::string_view, 4> kClitics = {"de", "da", "te", "ta"};
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const std::string l = to_turkish_lower(token);

    // O5: the conjunction hardened to te/ta. After an apostrophe (4'te) the
    // te/ta is a case suffix, not the conjunction. "ta" is also an adverb
    // (ta ortasında, ta İstanbul'dan); the hardened conjunction is written
    // where it is heard, after a voiceless consonant (basıp ta), so only
    // there is "ta" taken for it.
    if (i > 0 && !is_apostrophe_token(tokens[i - 1]) && (l == "te" || (l == "ta" && ends_voiceless(tokens[i - 1])))) {
      // Only the te/ta token's span is replaced, by the clitic that clitic_for gives for the
      // lowercased previous word.
      out.push_back(make_finding(ErrorCategory::CliticDeDa, 0.99f, spans[i], token,
                                 std::string(clitic_for(to_turkish_lower(tokens[i - 1]))),
                                 "Bağlaç olan 'de/da' ayrı yazılır ve asla 'te/ta' şeklinde sertleşmez.",
                                 "The conjunction 'de/da' is written separately and never undergoes consonant "
                                 "hardening to 'te/ta'."));
    }

    // O6: de/da attached or after an apostrophe. Some keys are also
    // locatives (bende "on me", saat birde "at one o'clock"), see
    // locative_reading.
    const std::string_view* value = find_pair_key(kDeDaJoined, l);
    // locative_reading runs only when the token is a key, since it analyzes the other tokens of
    // the sentence.
    if (value && !locative_reading(l, tokens, i, morphology)) {
      out.push_back(make_finding(ErrorCategory::CliticDeDa, 0.99f, spans[i], token, keep_case(*value, token),
                                 "Bağlaç olan 'de/da' ayrı yazılır ve kesme işareti almaz.",
                                 "The conjunction 'de/da' must be written separately without an apostrophe."));
    }

    // O7: a case suffix written apart from a possessed noun.
    if (i > 0 && contains(kCaseAfterNoun, l) && contains(kLocativeNouns, to_turkish_lower(tokens[i - 1])) &&
        possessed_noun_reading(tokens, i, l, morphology)) {
      // The span covers both tokens and the whitespace between them, which are replaced by the two
      // written together with no space.
      const std::string& prev = tokens[i - 1];
      out.push_back(make_finding(ErrorCategory::CliticDeDa, 0.98f, join(spans[i - 1], spans[i]), prev + " " + token,
                                 prev + token, "Bulunma/ayrılma durum eki (-de/-da/-den/-dan) sözcüğe bitişik yazılır.",
                                 "The locative/ablative case suffix must be written attached to the noun."));
    }

    // O8: the conjunction de/da attached to a finite verb. A word that is a
    // word as written (yerde, altında, olduğunda, gelecekte) ends in a case
    // suffix, not in the conjunction.
    if (l.size() > 4 && ends_with_any(l, kClitics) && morphology.analyze(l).empty()) {
      const std::string stem = l.substr(0, l.size() - 2);
      const std::vector<MorphParse> parses = morphology.analyze(stem);
      // A stem with a bare noun parse (no tags, or only Noun) blocks the finding even if another
      // parse is a finite verb.
      bool bare_noun = false;
      for (const MorphParse& p : parses) {
        if (p.primary_pos == PrimaryPos::Noun &&
            (p.morpheme_tags.empty() || (p.morpheme_tags.size() == 1 && p.morpheme_tags[0] == "Noun"))) {
          bare_noun = true;
          break;
        }
      }
      if (!bare_noun) {
        for (const MorphParse& p : parses) {
          if (p.primary_pos != PrimaryPos::Verb) continue;
          if (!has_finite_tense(p)) continue;
          // The original token minus two bytes keeps its case. The clitic is chosen by clitic_for
          // from the lowercase stem, not copied from the token.
          const std::string_view s = std::string_view(token).substr(0, token.size() - 2);
          out.push_back(make_finding(ErrorCategory::CliticDeDa, 0.96f, spans[i], token,
                                     std::string(s) + " " + std::string(clitic_for(stem)),
                                     "Fiillerden sonra gelen 'de/da' bağlaçtır ve ayrı yazılır.",
                                     "The clitic 'de/da' following finite verbs is a conjunction and must be written "
                                     "separately."));
          break;
        }
      }
    }
  }
}

void pass_ki(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
             const TurkishMorphology& morphology, std::vector<GrammarFinding>& out) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const std::string l = to_turkish_lower(token);

    // O9: a lexicalized ki written apart.
    if (l == "ki" && i > 0) {
      // The lowercase previous token plus "ki" is looked up. "bel ki" gives "belki", written with
      // the previous token's case, and the span joins both tokens.
      const std::string j = to_turkish_lower(tokens[i - 1]) + "ki";
      if (SOMBAHCEMI_EXCEPTIONS().contains(j)) {
        const std::string& prev = tokens[i - 1];
        out.push_back(make_finding(ErrorCategory::CliticKi, 0.99f, join(spans[i - 1], spans[i]), prev + " " + token,
                                   keep_case(j, prev),
                                   fill("'{}' sözcüğündeki 'ki' kalıplaşmış olduğu için bitişik yazılır.", j),
                                   fill("'{}' is a lexicalized exception and must be written attached.", j)));
      }
    }

    // O10: the conjunction ki attached.
    if (const std::string_view* value = find_pair_key(kKiJoined, l)) {
      out.push_back(make_finding(ErrorCategory::CliticKi, 0.98f, spans[i], token, keep_case(*value, token),
                                 "Bağlaç olan 'ki' ayrı yazılır.", "The conjunction 'ki' must be written separately."));
    }

    // O11: ki attached to a verb. Not where the ki belongs to the word:
    // the relative -ki (evdeki, yarınki, uçuşundaki) or a root ending in ki
    // (bitki, tepki, içki, öteki).
    if (l.ends_with("ki") && l.size() > 4 && !SOMBAHCEMI_EXCEPTIONS().contains(l) && !ki_belongs_to_word(l, morphology)) {
      // Any verb parse of the stem counts, finite or not, and each token gets at most one finding.
      const std::string stem = l.substr(0, l.size() - 2);
      for (const MorphParse& p : morphology.analyze(stem)) {
        if (p.primary_pos != PrimaryPos::Verb) continue;
        out.push_back(make_finding(ErrorCategory::CliticKi, 0.97f, spans[i], token,
                                   std::string(drop_last_chars(token, 2)) + " ki",
                                   "Fiillerden sonra gelen 'ki' bağlaçtır ve ayrı yazılır.",
                                   "The clitic 'ki' following verbs is a conjunction and must be written separately."));
        break;
      }
    }
  }
}

void pass_ordinals(std::string_view text, std::vector<GrammarFinding>& out) {
  // Each pattern is found once, so only its first occurrence in the text is reported. The walk
  // back needs at least one ASCII digit: "5.'inci" is spanned from the 5 to the end of the pattern
  // and becomes "5'inci".
  for (std::string_view pattern : kOrdinalPatterns) {
    const size_t at = text.find(pattern);
    if (at == std::string_view::npos) continue;
    size_t first = at;
    while (first > 0 && text[first - 1] >= '0' && text[first - 1] <= '9') --first;
    if (first == at) continue;
    const std::string digits(text.substr(first, at - first));
    out.push_back(make_finding(ErrorCategory::ApostropheNumberDate, 0.99f, {first, at + pattern.size()},
                               digits + std::string(pattern), digits + std::string(pattern.substr(1)),
                               "Sıra sayıları yazılırken hem nokta hem de kesme eki birlikte kullanılmaz.",
                               "Both period and ordinal suffix should not be used together on numbers."));
  }
}

void pass_apostrophes(std::string_view text, const TurkishMorphology& morphology, std::vector<GrammarFinding>& out) {
  // Only the ASCII apostrophe is scanned. The left part runs back to the previous whitespace and
  // may hold digits or punctuation; the right part takes only alphabetic characters.
  for (size_t pos = text.find('\''); pos != std::string_view::npos; pos = text.find('\'', pos + 1)) {
    size_t left_start = pos;
    while (left_start > 0) {
      size_t k = left_start;
      if (utf8::is_space(utf8::prev(text, k))) break;
      left_start = k;
    }
    size_t right_end = pos + 1;
    while (right_end < text.size()) {
      size_t k = right_end;
      if (!is_alphabetic(utf8::next(text, k))) break;
      right_end = k;
    }
    // An apostrophe with nothing before it, or with no letter after it, gives no finding.
    if (left_start == pos || right_end == pos + 1) continue;
    const std::string_view left = text.substr(left_start, pos - left_start);
    const std::string_view right = text.substr(pos + 1, right_end - pos - 1);
    const TokenSpan span{left_start, right_end};
    const std::string original(text.substr(left_start, right_end - left_start));
    const std::string lower_right = to_turkish_lower(right);

    if (all_ascii_digits(left)) {
      // O13a: the suffix of a number follows the voiceless end of 3, 4, 5.
      const char last = left.back();
      if (last != '3' && last != '4' && last != '5') continue;
      std::string_view hard;
      if (lower_right.starts_with("de")) {
        hard = "te";
      } else if (lower_right.starts_with("da")) {
        hard = "ta";
      } else {
        continue;
      }
      // Only the first two bytes of the suffix are swapped: "5'de" becomes "5'te" and "3'dan"
      // becomes "3'tan". The rest of the suffix is kept as written.
      out.push_back(make_finding(ErrorCategory::ApostropheNumberDate, 0.99f, span, original,
                                 std::string(left) + "'" + std::string(hard) + std::string(right.substr(2)),
                                 "Sayılara gelen ekler son rakamın okunuşundaki sert ünsüze uymalıdır (ünsüz "
                                 "sertleşmesi).",
                                 "Suffixes attached to numbers must follow consonant assimilation."));
      continue;
    }

    // O13b: derivational and plural suffixes of proper nouns take no
    // apostrophe. Numbers, symbols and abbreviations keep theirs before any
    // suffix (%16'lık, CHP'li, CFC'ler), and a capital after the apostrophe
    // is a name (O'Linn). A proper noun may itself end like a suffix
    // (Anadolu, Ali, Denizli, Beyoğlu): the word before the apostrophe is
    // taken as derived only when what precedes the suffix is a proper noun
    // and the word is not one itself (Ankaralı).
    const std::string lower_left = to_turkish_lower(left);
    if (keeps_apostrophe(left) || starts_upper(right)) continue;
    // İstanbul'lu matches through its suffix, and Ankaralı'ya matches because ankaralı is a proper
    // noun plus lı. The replacement removes only the apostrophe.
    if (starts_with_any(lower_right, kApostropheRightPrefixes) || derived_from_proper_noun(lower_left, morphology)) {
      out.push_back(make_finding(ErrorCategory::ApostropheProperNoun, 0.99f, span, original,
                                 std::string(left) + std::string(right),
                                 "Özel isimlere gelen yapım ekleri, çokluk eki (-ler/-lar) ve bunlardan sonra gelen "
                                 "ekler kesme işaretiyle ayrılmaz.",
                                 "Plural and derivational suffixes on proper nouns (and following suffixes) do not "
                                 "take an apostrophe."));
    }
  }
}

void pass_reduplications(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                         std::vector<GrammarFinding>& out) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    // The replacement is the lowercase table value, so the token's capitals are not carried over.
    auto it = SEPARATE_REDUPLICATIONS().find(to_turkish_lower(tokens[i]));
    if (it == SEPARATE_REDUPLICATIONS().end() || it->second.empty()) continue;
    out.push_back(make_finding(ErrorCategory::ReduplicationOrthography, 0.99f, spans[i], tokens[i],
                               std::string(it->second), "İkilemeler ayrı yazılır.",
                               "Reduplications must be written separately."));
  }
}

void pass_potential(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                    const TurkishMorphology& morphology, std::vector<GrammarFinding>& out) {
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::string l = to_turkish_lower(tokens[i]);
    const std::string p = to_turkish_lower(tokens[i - 1]);
    if (!starts_with_any(l, kPotentialBeginnings)) continue;
    // The previous word must be at least three bytes long and end in a or e.
    if (p.size() < 3 || !(p.ends_with('a') || p.ends_with('e'))) continue;
    // "bile" is the adverb (bana bile, farkında bile), bilet, bilek and
    // bildirmek begin like the verb, and diye is a word of its own (diye
    // bildiğim): the two words must together spell a potential verb form.
    if (l == "bile" || p == "diye" || !spells_potential(p + l, morphology)) continue;
    // The two tokens are written together with no space, each keeping its own case.
    out.push_back(make_finding(ErrorCategory::CompoundWordOrthography, 0.98f, join(spans[i - 1], spans[i]),
                               tokens[i - 1] + " " + tokens[i], tokens[i - 1] + tokens[i],
                               "Yeterlik fiili (-ebilmek/-abilmek) fiil kök veya gövdesine bitişik yazılır.",
                               "The potential modal verb suffix (-ebilmek/-abilmek) must be written attached."));
  }
}

void pass_indefinite_compounds(const std::vector<std::string>& tokens, const std::vector<TokenSpan>& spans,
                               std::vector<GrammarFinding>& out) {
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::string l = to_turkish_lower(tokens[i]);
    const std::string p = to_turkish_lower(tokens[i - 1]);
    for (const Compound& c : kIndefiniteCompounds) {
      // Only exact lowercase pairs match, and the first match ends the search at this position.
      if (c.prev != p || c.cur != l) continue;
      out.push_back(make_finding(ErrorCategory::CompoundWordOrthography, 0.99f, join(spans[i - 1], spans[i]),
                                 tokens[i - 1] + " " + tokens[i], keep_case(c.joined, tokens[i - 1]),
                                 fill("'{}' belgisiz sözcüğü bitişik yazılır.", c.joined),
                                 fill("'{}' is a compound determiner/pronoun and must be written attached.", c.joined)));
      break;
    }
  }
}

}  // namespace

void OrthographyRuleEngine::check(std::string_view text, const std::vector<std::string>& tokens,
                                  const std::vector<TokenSpan>& spans, const TurkishMorphology& morphology,
                                  std::vector<GrammarFinding>& findings) {
  // Returning on an empty token list lets pass_capital use front(). The pass order fixes the order
  // of findings before the stable sort, and that order decides which of two equal-span findings is
  // kept.
  if (tokens.empty()) return;
  pass_capital(tokens, spans, findings);
  pass_particles(tokens, spans, morphology, findings);
  pass_de_da(tokens, spans, morphology, findings);
  pass_ki(tokens, spans, morphology, findings);
  pass_ordinals(text, findings);
  pass_apostrophes(text, morphology, findings);
  pass_reduplications(tokens, spans, findings);
  pass_potential(tokens, spans, morphology, findings);
  pass_indefinite_compounds(tokens, spans, findings);
}

}  // namespace selvo
