#include "ner/ner.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>

#include "lexicon/person_names.h"
#include "phonology/alphabet.h"
#include "tokenization/tokenizer.h"
#include "util/json_writer.h"
#include "util/resource.h"
#include "util/utf8.h"
#include "util/word_list.h"

namespace selvo {

namespace ner {

namespace {

std::unordered_set<std::string> with_list(std::initializer_list<const char*> words, std::string_view resource = {}) {
  std::unordered_set<std::string> set;
  for (const char* w : words) set.emplace(w);
  for (std::string_view w : word_list_entries(resource)) set.emplace(w);
  return set;
}

}  // namespace

const std::unordered_set<std::string>& TITLE_TRIGGERS() {
  static const std::unordered_set<std::string> set = [] {
    std::unordered_set<std::string> s = with_list(
        {"sayın", "prof.", "dr.", "doç.", "yrd.", "av.", "müh.", "bakan", "başkan", "vali", "kaymakam", "rektör",
         "dekan", "müdür", "öğretmen", "cumhurbaşkanı", "başbakan", "general", "albay", "kaptan", "binbaşı", "bey",
         "hanım", "efendi", "paşa"},
        resources::ner_titles());
    // A dotted title is also written, and compared, without its period.
    std::vector<std::string> undotted;
    for (const std::string& w : s) {
      if (w.size() > 1 && w.back() == '.') undotted.push_back(w.substr(0, w.size() - 1));
    }
    for (std::string& w : undotted) s.insert(std::move(w));
    return s;
  }();
  return set;
}

const std::unordered_set<std::string>& ORG_SUFFIXES() {
  static const std::unordered_set<std::string> set = with_list(
      {"bakanlığı", "müdürlüğü", "kurulu", "vakfı", "derneği", "kulübü", "üniversitesi", "fakültesi", "enstitüsü",
       "bankası", "holding", "şirketi", "partisi", "ajansı", "belediyesi", "federasyonu", "merkezi", "başkanlığı",
       "komisyonu", "hastanesi", "teşkilatı"},
      resources::ner_organisation_heads());
  return set;
}

const std::unordered_set<std::string>& LOC_SUFFIXES() {
  static const std::unordered_set<std::string> set = with_list(
      {"ili", "ilçesi", "köyü", "dağı", "nehri", "gölü", "denizi", "boğazı", "körfezi", "caddesi", "sokağı",
       "mahallesi", "meydanı", "bulvarı", "sarayı", "kalesi", "havalimanı", "havaalanı", "köprüsü"},
      resources::ner_place_heads());
  return set;
}

const std::unordered_set<std::string>& MONTHS() {
  static const std::unordered_set<std::string> set = with_list(
      {"ocak", "şubat", "mart", "nisan", "mayıs", "haziran", "temmuz", "ağustos", "eylül", "ekim", "kasım", "aralık"});
  return set;
}

const std::unordered_set<std::string>& DAYS() {
  static const std::unordered_set<std::string> set =
      with_list({"pazartesi", "salı", "çarşamba", "perşembe", "cuma", "cumartesi", "pazar"});
  return set;
}

const std::unordered_set<std::string>& CURRENCY_KEYWORDS() {
  static const std::unordered_set<std::string> set =
      with_list({"tl", "try", "dolar", "euro", "sterlin", "$", "€", "₺", "£", "lira", "kuruş", "avro"});
  return set;
}

const std::unordered_set<std::string>& PLACES() {
  static const std::unordered_set<std::string> set = with_list({}, resources::ner_places());
  return set;
}

const std::unordered_set<std::string>& ORGANISATIONS() {
  static const std::unordered_set<std::string> set = with_list({}, resources::ner_organisations());
  return set;
}

}  // namespace ner

namespace {

using namespace ner;

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }
bool is_currency_sign(char32_t c) { return c == U'$' || c == U'€' || c == U'₺' || c == U'£'; }

// The range of `s` without the characters at either end for which `keep`
// is false: {offset, length}.
template <class Keep>
std::pair<size_t, size_t> trimmed(std::string_view s, Keep keep) {
  size_t a = 0;
  while (a < s.size()) {
    size_t i = a;
    if (keep(utf8::next(s, i))) break;
    a = i;
  }
  size_t b = s.size();
  while (b > a) {
    size_t i = b;
    if (keep(utf8::prev(s, i))) break;
    b = i;
  }
  return {a, b - a};
}

template <class Keep>
std::string_view trim(std::string_view s, Keep keep) {
  auto [a, len] = trimmed(s, keep);
  return s.substr(a, len);
}

bool letter(char32_t c) { return TurkishTokenizer::is_letter(c); }
bool letter_or_digit(char32_t c) { return letter(c) || is_digit(c); }

// An initial capital: A-Z, or a character from U+00C0 up with the Unicode
// Uppercase property.
bool initial_capital(std::string_view s) {
  if (s.empty()) return false;
  size_t i = 0;
  const char32_t c = utf8::next(s, i);
  return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && u_isUUppercase(static_cast<UChar32>(c)));
}

// At least two letters, all of them capitals ("TBMM", "LONDRA").
bool all_capitals(std::string_view s) {
  size_t letters = 0;
  for (size_t i = 0; i < s.size();) {
    const char32_t c = utf8::next(s, i);
    if (!letter(c)) continue;
    if (!u_isUUppercase(static_cast<UChar32>(c))) return false;
    ++letters;
  }
  return letters >= 2;
}

// Letters, with hyphens or periods between them ("Mil-Ha", "Dr").
bool all_letters(std::string_view s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size();) {
    const char32_t c = utf8::next(s, i);
    if (!letter(c) && c != U'-' && c != U'.') return false;
  }
  return true;
}

// Forms of address written after a name ("Ayşe Hanım", "Ali Bey").
bool is_address_form(std::string_view lower) {
  return lower == "bey" || lower == "hanım" || lower == "paşa" || lower == "efendi" || lower == "beyefendi" ||
         lower == "hanımefendi";
}

bool is_scale_word(std::string_view lower) {
  return lower == "bin" || lower == "milyon" || lower == "milyar" || lower == "trilyon";
}

// One token as the rules see it.
struct Tok {
  const Token* token = nullptr;
  size_t start = 0;      // of the core form
  size_t stem_end = 0;   // end of the stem: before an apostrophe ending, else of the core form
  size_t tight_start = 0, tight_end = 0;  // the token without punctuation at its ends ("TL." -> "TL")
  bool suffix = false;   // an ending follows the stem after an apostrophe
  std::string c;         // core form, lowered
  std::string key;       // the stem's name form (letters and digits), lowered
  std::string word;      // word form (letters only), lowered
  bool number = false;
  bool cap = false;      // the core form has an initial capital
  bool caps = false;     // the stem is written in capitals
  bool letters = false;  // the stem is letters (and inner hyphens)
  bool sentence_start = false;
  uint8_t name = 0;      // NameBits of the key
  bool title = false;
  bool place = false, org = false;          // one-word names of the lists
  bool place_head = false, org_head = false;
  int8_t ordinary = -1;  // an everyday word of the lexicon (computed when asked)
};

bool sentence_final(std::string_view t) {
  return t == "." || t == "!" || t == "?" || t == "…" || t == ":" || t == "...";
}

bool opening_quote(std::string_view t) {
  return t == "\"" || t == "“" || t == "'" || t == "‘" || t == "«" || t == "(" || t == "-" || t == "–" ||
         t == "—";
}

struct Scan {
  std::string_view text;
  const std::vector<Token>& tokens;
  std::vector<Tok> t;
  const TurkishMorphology& morphology;
  std::vector<NamedEntity> out;

  Scan(std::string_view text_, const std::vector<Token>& tokens_, const TurkishMorphology& m)
      : text(text_), tokens(tokens_), t(tokens_.size()), morphology(m) {}

  size_t n() const { return t.size(); }

  void prepare() {
    const auto& titles = TITLE_TRIGGERS();
    const auto& places = PLACES();
    const auto& orgs = ORGANISATIONS();
    const auto& org_heads = ORG_SUFFIXES();
    const auto& loc_heads = LOC_SUFFIXES();
    for (size_t i = 0; i < n(); ++i) {
      const Token& tok = tokens[i];
      Tok& x = t[i];
      x.token = &tok;
      x.number = tok.kind == TokenKind::Number;
      // Core form: letters, digits and apostrophes kept at the ends.
      auto [a, len] = trimmed(tok.text, [](char32_t c) { return letter_or_digit(c) || is_apostrophe(c); });
      const std::string_view core = tok.text.substr(a, len);
      x.start = tok.start + a;
      x.c = to_turkish_lower(core);
      auto [ta, tlen] = trimmed(tok.text, [](char32_t c) { return letter_or_digit(c) || is_currency_sign(c) || c == U'%'; });
      x.tight_start = tlen ? tok.start + ta : tok.start;
      x.tight_end = tlen ? tok.start + ta + tlen : tok.end;
      // The stem: the core form up to an apostrophe inside it.
      std::string_view stem = core;
      for (size_t k = 0; k < core.size();) {
        const size_t at = k;
        if (is_apostrophe(utf8::next(core, k)) && at > 0 && k < core.size()) {
          stem = core.substr(0, at);
          x.suffix = true;
          break;
        }
      }
      x.stem_end = x.start + stem.size();
      x.key = to_turkish_lower(trim(stem, letter_or_digit));
      x.word = to_turkish_lower(trim(tok.text, letter));
      x.cap = initial_capital(core);
      x.caps = all_capitals(stem);
      x.letters = all_letters(stem);
      x.title = titles.contains(x.word) || titles.contains(to_turkish_lower(tok.text));
      if (x.letters) {
        x.name = name_bits(x.key);
        if (has_surname_ending(x.key)) x.name |= kSurname;
      }
      x.place = places.contains(x.key);
      x.org = orgs.contains(x.key);
      x.place_head = loc_heads.contains(x.key);
      x.org_head = org_heads.contains(x.key);
      // A sentence starts at the text's start, after final punctuation
      // (and the quotes or dashes that open the next one), and at a line
      // break.
      if (i == 0) {
        x.sentence_start = true;
      } else {
        const std::string_view gap = text.substr(tokens[i - 1].end, tok.start - tokens[i - 1].end);
        const std::string_view prev = tokens[i - 1].text;
        const bool after_initial = prev == "." && i >= 2 && initial_letter(i - 2);
        x.sentence_start = (sentence_final(prev) && !after_initial) || gap.find('\n') != std::string_view::npos ||
                           (opening_quote(prev) && t[i - 1].sentence_start);
      }
    }
  }

  // A capital letter alone, written right before a period: an initial
  // ("K. Hakan", "Ahmet A. Yılmaz").
  bool initial_letter(size_t k) const {
    if (k + 1 >= n() || tokens[k + 1].text != "." || tokens[k + 1].start != tokens[k].end) return false;
    const std::string_view s = tokens[k].text;
    size_t i = 0;
    const char32_t c = utf8::next(s, i);
    return i == s.size() && letter(c) && u_isUUppercase(static_cast<UChar32>(c));
  }

  bool ordinary(size_t k) {
    Tok& x = t[k];
    if (x.ordinary < 0) {
      x.ordinary = 0;
      for (const MorphParse& p : morphology.analyze(x.key)) {
        if (p.secondary_pos != SecondaryPos::ProperNoun && p.secondary_pos != SecondaryPos::Abbreviation) {
          x.ordinary = 1;
          break;
        }
      }
    }
    return x.ordinary == 1;
  }

  bool person_word(size_t k) const { return (t[k].name & (kGiven | kSurname)) != 0; }
  bool polysemous(size_t k) const { return (t[k].name & kPolysemous) != 0; }
  // A word the lists know as something other than a person's name.
  bool known_other(size_t k) const {
    const Tok& x = t[k];
    return (x.place || x.org || x.place_head || x.org_head || (x.name & (kNonName | kInstitution))) &&
           !person_word(k);
  }
  // A capitalised word of letters that is not a title: what a name is made of.
  bool name_shaped(size_t k) const { return k < n() && t[k].cap && t[k].letters && !t[k].title; }

  // Emits tokens first to last: a name from the first word's core form to
  // the end of the last word's stem, other entities over the tokens without
  // the punctuation at their ends.
  void emit(size_t first, size_t last, std::string_view label, bool to_stem = true) {
    NamedEntity e;
    e.start = to_stem ? t[first].start : t[first].tight_start;
    e.end = to_stem ? t[last].stem_end : t[last].tight_end;
    if (tokens[last].text == ".") e.end = tokens[last].end;  // the period of an initial
    e.text = std::string(text.substr(e.start, e.end - e.start));
    e.label = std::string(label);
    out.push_back(std::move(e));
  }

  // Where a person's name that starts at token i ends: over the next
  // capitalised words (four words at most) unless one is known as a place,
  // an organisation or another non-name, or is an everyday word that no
  // list has as a name; a word with an ending closes the name. A
  // capitalised form of address after it belongs to it ("Ayşe Hanım").
  size_t person_end(size_t i) {
    size_t b = i;
    while (b + 1 < n() && b - i < 4 && !t[b].suffix) {
      // An initial and its period ("Ahmet A. Yılmaz").
      if (initial_letter(b + 1)) {
        b += 2;
        continue;
      }
      if (!name_shaped(b + 1)) break;
      const size_t k = b + 1;
      if (known_other(k) || t[k].place_head || t[k].org_head) break;
      if (!person_word(k) && ordinary(k)) break;
      ++b;
    }
    if (!t[b].suffix && b + 1 < n() && t[b + 1].cap && is_address_form(t[b + 1].word)) ++b;
    return b;
  }

  // --- amounts, percentages, dates (rules 1 to 7) ----------------------

  bool currency_at(size_t k) const {
    if (k >= n()) return false;
    const std::string_view text_k = tokens[k].text;
    auto [a, len] = trimmed(text_k, [](char32_t c) { return letter_or_digit(c) || is_currency_sign(c); });
    std::string form = to_turkish_lower(text_k.substr(a, len));
    // "TL'lik", "dolar'a": the ending after an apostrophe is not part of it.
    const size_t apostrophe = form.find('\'');
    if (apostrophe != std::string::npos && apostrophe > 0) form.resize(apostrophe);
    return CURRENCY_KEYWORDS().contains(form);
  }

  bool amounts_and_dates(size_t& i) {
    const Tok& x = t[i];
    const std::string_view tx = tokens[i].text;
    // 1. An amount before a currency, a scale word between them allowed
    // ("5 milyon dolar").
    if (x.number && i + 1 < n()) {
      if (currency_at(i + 1)) {
        emit(i, i + 1, "MONEY", false);
        i += 2;
        return true;
      }
      if (is_scale_word(t[i + 1].word) && currency_at(i + 2)) {
        emit(i, i + 2, "MONEY", false);
        i += 3;
        return true;
      }
    }
    // 2. A currency sign before an amount ("$100"); a sign alone is no
    // amount.
    if (!x.number && !tx.empty()) {
      size_t k = 0;
      if (is_currency_sign(utf8::next(tx, k)) && k == tx.size() && i + 1 < n() && t[i + 1].number &&
          tokens[i + 1].start == tokens[i].end) {
        emit(i, i + 1, "MONEY", false);
        i += 2;
        return true;
      }
    }
    // 3. "%50" in one token; a number with the sign after it ("50%").
    if (tx.size() >= 2 && tx.front() == '%' &&
        std::any_of(tx.begin() + 1, tx.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      emit(i, i, "PERCENT", false);
      ++i;
      return true;
    }
    if (x.number && tx.size() >= 2 && tx.back() == '%') {
      emit(i, i, "PERCENT", false);
      ++i;
      return true;
    }
    // 4. "%" and a number.
    if (tx == "%" && i + 1 < n() && t[i + 1].number) {
      emit(i, i + 1, "PERCENT", false);
      i += 2;
      return true;
    }
    // 5. "yüzde" and a number.
    if (x.c == "yüzde" && i + 1 < n() && t[i + 1].number) {
      emit(i, i + 1, "PERCENT", false);
      i += 2;
      return true;
    }
    // 6. Day and month, and the year after them ("15 Mayıs 2024").
    if (x.number && i + 1 < n() && MONTHS().contains(t[i + 1].key) && t[i + 1].letters) {
      size_t last = i + 1;
      if (!t[last].suffix && last + 1 < n() && t[last + 1].number) ++last;
      emit(i, last, "DATE", t[last].suffix);
      i = last + 1;
      return true;
    }
    // A month and a year ("Mayıs 2024") and a written date ("15.05.2024").
    if (x.cap && MONTHS().contains(x.key) && !x.suffix && i + 1 < n() && t[i + 1].number &&
        tokens[i + 1].text.size() == 4) {
      emit(i, i + 1, "DATE", false);
      i += 2;
      return true;
    }
    if (tokens[i].kind == TokenKind::Date) {
      emit(i, i, "DATE", false);
      ++i;
      return true;
    }
    // 7. A weekday, with "günü" after it. "pazar" in lower case is also
    // the market: it needs the "günü".
    if (DAYS().contains(x.key) && x.letters) {
      const bool gunu = i + 1 < n() && !x.suffix && to_turkish_lower(tokens[i + 1].text) == "günü";
      if (x.key == "pazar" && !x.cap && !gunu) return false;
      emit(i, gunu ? i + 1 : i, "DATE", !gunu);
      i += gunu ? 2 : 1;
      return true;
    }
    return false;
  }

  // --- names (rule 8) -----------------------------------------------------

  // The first word of a run at the start of a sentence that is a function
  // word or an adverb ("Bu", "Dün", "Ancak") is not part of the name.
  bool leading_function_word(size_t k) {
    if (!t[k].sentence_start || person_word(k) || t[k].place || t[k].org) return false;
    const std::vector<MorphParse> parses = morphology.analyze(t[k].key);
    if (parses.empty()) return false;
    const PrimaryPos pos = parses.front().primary_pos;
    return pos != PrimaryPos::Noun && pos != PrimaryPos::Adj;
  }

  // An organisation or place whose last word is one that ends such names
  // ("Milli Eğitim Bakanlığı", "Bağdat Caddesi", "Ankara ili"): the
  // capitalised words from i on ("ve" and "ile" may join them) up to the
  // first such word.
  bool headed_name(size_t& i) {
    constexpr size_t kMaxWords = 8;
    for (size_t j = i; j < n() && j < i + kMaxWords; ++j) {
      if (j > i && (t[j].org_head || t[j].place_head)) {
        size_t first = i;
        while (first + 1 < j && leading_function_word(first)) ++first;
        emit(first, j, t[j].org_head ? "ORG" : "LOC");
        i = j + 1;
        return true;
      }
      if (t[j].suffix || j + 1 >= n()) return false;
      const Tok& next = t[j + 1];
      if (next.key.empty()) return false;
      const bool conjunction = next.word == "ve" || next.word == "ile";
      if (!next.cap && !conjunction && !next.org_head && !next.place_head) return false;
      // "ve" joins two names into one ("Ankara ve İstanbul Üniversitesi"),
      // but not after a name that stands on its own: an organisation of
      // the list or a person ("IMF ve Dünya Bankası", "Cem Mansur ve Akbank
      // Oda Orkestrası").
      if (conjunction && (listed_as(i, j, ORGANISATIONS()) || (person_word(i) && !t[i].place))) return false;
    }
    return false;
  }

  // Whether tokens first to last, their keys joined by spaces, are in `list`.
  bool listed_as(size_t first, size_t last, const std::unordered_set<std::string>& list) const {
    std::string key = t[first].key;
    for (size_t k = first + 1; k <= last; ++k) {
      key += ' ';
      key += t[k].key;
    }
    return list.contains(key);
  }

  // The longest run of words from i that the place or organisation list
  // holds as one name.
  bool listed_name(size_t& i, size_t min_words) {
    constexpr size_t kMaxWords = 6;
    const auto& places = PLACES();
    const auto& orgs = ORGANISATIONS();
    std::string key = t[i].key;
    std::optional<std::pair<size_t, bool>> found;  // last token, is a place
    if (t[i].place || t[i].org) found = {i, t[i].place};
    for (size_t j = i + 1; j < n() && j < i + kMaxWords && !t[j - 1].suffix && !t[j].key.empty(); ++j) {
      key += ' ';
      key += t[j].key;
      if (places.contains(key)) {
        found = {j, true};
      } else if (orgs.contains(key)) {
        found = {j, false};
      }
    }
    if (!found || found->first + 1 - i < min_words) return false;
    emit(i, found->first, found->second ? "LOC" : "ORG");
    i = found->first + 1;
    return true;
  }

  bool person(size_t& i) {
    const Tok& x = t[i];
    const bool prev_title = i > 0 && t[i - 1].title && !t[i - 1].suffix;
    const bool next_title = i + 1 < n() && !x.suffix && is_address_form(t[i + 1].word);
    auto take = [&] {
      const size_t b = person_end(i);
      emit(i, b, "PER");
      i = b + 1;
      return true;
    };
    if (!x.letters) return false;
    // Initials before a name ("K. Hakan", "M. A. Birand").
    if (initial_letter(i)) {
      size_t k = i;
      while (k + 2 < n() && initial_letter(k)) k += 2;
      if (k == i || !name_shaped(k) || !person_word(k) || known_other(k)) return false;
      const size_t b = person_end(k);
      emit(i, b, "PER");
      i = b + 1;
      return true;
    }
    if (prev_title || next_title) {
      if ((x.place || x.org) && !person_word(i)) return false;
      return take();
    }
    // A name and a capitalised word after it that is a name too, or no
    // word the lists or the lexicon know otherwise ("Aydın Doğan").
    // (At the start of a sentence an everyday word that the lists have only
    // as a surname is the word: "Seçmen Kohl'e ...".)
    const bool everyday_opening = x.sentence_start && !(x.name & (kGiven | kWellKnown)) && ordinary(i);
    if (person_word(i) && !x.suffix && !everyday_opening && name_shaped(i + 1) && !known_other(i + 1) &&
        !t[i + 1].place_head && !t[i + 1].org_head && (person_word(i + 1) || !ordinary(i + 1))) {
      if (!(polysemous(i) && x.sentence_start && !person_word(i + 1))) return take();
    }
    return false;
  }

  bool lone_person(size_t& i) {
    const Tok& x = t[i];
    if (!x.letters || !person_word(i) || x.place || x.org) return false;
    if (polysemous(i)) {
      // Inside a sentence an ending after an apostrophe marks the proper
      // name ("yarın Umut'un doğum günü").
      if (!(x.suffix && !x.sentence_start && !(x.name & kNonName))) return false;
    } else if (x.sentence_start && ordinary(i) && !(x.name & kWellKnown)) {
      return false;
    }
    const size_t b = person_end(i);
    emit(i, b, "PER");
    i = b + 1;
    return true;
  }

  void run() {
    prepare();
    for (size_t i = 0; i < n();) {
      if (amounts_and_dates(i)) continue;
      const Tok& x = t[i];
      if (x.c.empty() || !x.cap || x.key.empty()) {
        ++i;
        continue;
      }
      if (x.title && !person_word(i)) {
        ++i;
        continue;
      }
      if (headed_name(i) || listed_name(i, 2) || person(i) || listed_name(i, 1) || lone_person(i)) continue;
      ++i;
    }
    std::stable_sort(out.begin(), out.end(), [](const NamedEntity& a, const NamedEntity& b) { return a.start < b.start; });
    std::vector<NamedEntity> kept;
    for (NamedEntity& e : out) {
      if (!kept.empty() && kept.back().start == e.start && kept.back().end == e.end) continue;
      kept.push_back(std::move(e));
    }
    out.swap(kept);
  }
};

}  // namespace

std::vector<NamedEntity> TurkishNER::extract_entities(std::string_view text) const {
  const std::vector<Token> tokens = TurkishTokenizer::tokenize(text);
  Scan scan(text, tokens, morphology_);
  scan.run();
  return std::move(scan.out);
}

Result<std::string> entities_to_json(const std::vector<NamedEntity>& entities) {
  JsonWriter w;
  w.begin_array();
  for (const NamedEntity& e : entities) {
    w.begin_object();
    w.key("text").value(e.text);
    w.key("label").value(e.label);
    w.key("start").value(static_cast<uint64_t>(e.start));
    w.key("end").value(static_cast<uint64_t>(e.end));
    w.end_object();
  }
  w.end_array();
  return std::move(w).finish();
}

}  // namespace selvo
