#include "pii/names.h"

#include <unicode/uchar.h>

#include <optional>
#include <unordered_map>

#include "normalization/asciifier.h"
#include "phonology/alphabet.h"
#include "morphology/analyzer.h"
#include "pii/engine.h"
#include "pii/scorer.h"
#include "pii/suffix.h"
#include "pii/text.h"
#include "tokenization/tokenizer.h"
#include "util/utf8.h"

namespace selvo {

const std::unordered_set<std::string>& TITLE_TRIGGERS() {
  static const std::unordered_set<std::string> set = [] {
    std::unordered_set<std::string> set;
    insert_with_ascii(set, {"bey", "hanım", "sayın", "prof.", "prof", "dr.", "dr", "doç.", "doç", "yrd.", "yrd", "av.", "av", "müh.", "müh", "bakan", "bakanı", "başkan", "başkanı", "vali", "valisi", "kaymakam", "kaymakamı", "rektör", "rektörü", "dekan", "dekanı", "müdür", "müdürü", "öğretmen", "öğretmeni", "cumhurbaşkanı", "başbakan", "general", "albay", "kaptan", "binbaşı", "teğmen", "astsubay", "çavuş", "bey", "hanım", "efendi", "paşa", "hoca", "hocam", "uzm.", "uzm", "uzman", "uzmanı", "milletvekili", "hakim", "savcı", "komiser", "başkomiser", "mimar", "eczacı", "doktor", "tabip", "hemşire", "ebe", "psikolog", "sosyolog", "prof. dr.", "prof dr", "doç. dr.", "doç dr", "uzm. dr.", "uzm dr", "avukat", "stajyer", "müfettiş", "uzman yardımcısı", "başkan yardımcısı", "müşteri", "müşterisi", "müşterimiz", "kullanıcı", "kullanıcısı", "kullanıcımız", "hasta", "hastası", "hastamız", "çalışan", "çalışanı", "çalışanımız", "personel", "personeli", "personelimiz", "yetkili", "yetkilisi", "yetkilimiz", "müvekkil", "müvekkili", "müvekkilimiz", "davacı", "davalı", "sigortalı", "abone", "abonesi", "abonemiz", "üye", "üyesi", "üyemiz", "yolcu", "yolcusu", "öğrenci", "öğrencisi", "veli", "velisi", "borçlu", "alacaklı"});
    return set;
  }();
  return set;
}

namespace {

bool is_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

// `s` without leading and trailing characters for which `drop` holds.
std::string_view strip(std::string_view s, bool (*drop)(char32_t)) {
  size_t a = 0;
  while (a < s.size()) {
    size_t i = a;
    if (!drop(utf8::next(s, i))) break;
    a = i;
  }
  size_t b = s.size();
  while (b > a) {
    size_t i = b;
    if (!drop(utf8::prev(s, i))) break;
    b = i;
  }
  return s.substr(a, b - a);
}

bool not_word_char(char32_t c) { return !pii::is_alphabetic(c) && !is_apostrophe(c); }
bool not_alphabetic(char32_t c) { return !pii::is_alphabetic(c); }

bool is_capitalised(std::string_view s) {
  if (s.empty()) return false;
  size_t i = 0;
  char32_t c = utf8::next(s, i);
  if (c >= U'A' && c <= U'Z') return true;
  return c >= 0xC0 && u_isupper(static_cast<UChar32>(c));
}

bool is_all_letters(std::string_view s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size();) {
    if (!pii::is_alphabetic(utf8::next(s, i))) return false;
  }
  return true;
}

// The title key of a token: its text up to an apostrophe (the ending is not
// part of the title: "Bey'e" is "bey"), without leading and trailing
// non-letters, in the Turkish lowercase.
std::string title_key(std::string_view token) {
  return to_turkish_lower(strip(split_stem_suffix(token, 0).stem, &not_alphabetic));
}

// Words after which a person's name follows. A strong cue announces a name
// ("ad soyad", "alıcı", "kiracı"); after it the next words are the name
// whatever list they are in. After a relation word ("eşim", "oğlum") a
// capitalised word, or a lower-case word that is a known name, is the name.
// A weak cue ("ben", "sahibi") needs a word known as a name.
enum class Cue : uint8_t { None, Weak, Relation, Role, Strong };

struct CueWord {
  std::string_view words;  // one or two words, lower case, diacritic-free
  Cue cue;
};

constexpr CueWord kCues[] = {
    {"ad soyad", Cue::Strong},     {"ad soyadi", Cue::Strong},    {"adi soyadi", Cue::Strong},
    {"isim soyisim", Cue::Strong}, {"isim soyad", Cue::Strong},   {"adim", Cue::Strong},
    {"ismim", Cue::Strong},        {"adi", Cue::Strong},          {"ismi", Cue::Strong},
    {"soyadi", Cue::Strong},       {"soyad", Cue::Strong},        {"soyadim", Cue::Strong},
    {"alici", Cue::Role},        {"gonderen", Cue::Role},     {"gonderici", Cue::Role},
    {"kiraci", Cue::Role},       {"kiracim", Cue::Role},      {"kiraya veren", Cue::Role},
    {"hat sahibi", Cue::Role},   {"hesap sahibi", Cue::Role}, {"kart sahibi", Cue::Role},
    {"ev sahibi", Cue::Role},    {"basvuran", Cue::Role},     {"basvuru sahibi", Cue::Role},
    {"vekil eden", Cue::Role},   {"tanik", Cue::Role},        {"tanigim", Cue::Role},
    {"sikayetci", Cue::Role},    {"teslim alan", Cue::Role},  {"refakatci", Cue::Role},
    {"sahibi", Cue::Weak},         {"ben", Cue::Weak},            {"imza", Cue::Weak},
    {"aday", Cue::Weak},           {"adayi", Cue::Weak},          {"esim", Cue::Relation},
    {"esi", Cue::Relation},        {"arkadasi", Cue::Relation},   {"doktorum", Cue::Relation},
    {"avukatim", Cue::Relation},   {"psikologum", Cue::Relation}, {"terapistim", Cue::Relation},
    {"psikiyatristim", Cue::Relation}, {"ogretmenim", Cue::Relation}, {"hekimim", Cue::Relation},        {"oglum", Cue::Relation},      {"oglu", Cue::Relation},
    {"oglumuz", Cue::Relation},    {"kizim", Cue::Relation},      {"kizi", Cue::Relation},
    {"kizimiz", Cue::Relation},    {"annem", Cue::Relation},      {"annesi", Cue::Relation},
    {"babam", Cue::Relation},      {"babasi", Cue::Relation},     {"kardesim", Cue::Relation},
    {"kardesi", Cue::Relation},    {"abim", Cue::Relation},       {"ablam", Cue::Relation},
    {"agabeyim", Cue::Relation},   {"dedem", Cue::Relation},      {"ninem", Cue::Relation},
    {"anneannem", Cue::Relation},  {"babaannem", Cue::Relation},  {"amcam", Cue::Relation},
    {"dayim", Cue::Relation},      {"teyzem", Cue::Relation},     {"halam", Cue::Relation},
    {"kuzenim", Cue::Relation},    {"yegenim", Cue::Relation},    {"torunum", Cue::Relation},
    {"nisanlim", Cue::Relation},   {"sevgilim", Cue::Relation},   {"arkadasim", Cue::Relation},
    {"arkadasimiz", Cue::Relation}, {"komsum", Cue::Relation},    {"mudurum", Cue::Relation},
    {"muduru", Cue::Relation},     {"mudurumuz", Cue::Relation},  {"yoneticim", Cue::Relation},
    {"yoneticisi", Cue::Relation}, {"yoneticimiz", Cue::Relation}, {"patronum", Cue::Relation},
    {"amirim", Cue::Relation},     {"cocuk", Cue::Relation},      {"cocugum", Cue::Relation},
    {"cocugumuz", Cue::Relation},  {"bebegim", Cue::Relation},    {"es", Cue::Relation},
};

// Forms of address written after a name ("Ali Bey", "gamze hanım").
bool is_address_form(std::string_view lower) {
  static constexpr std::string_view kForms[] = {"bey",  "beye", "hanım", "hanim", "hoca", "hocam", "abi",
                                                "abla", "amca", "teyze", "efendi", "usta", "hanımefendi"};
  return std::find(std::begin(kForms), std::end(kForms), lower) != std::end(kForms);
}

// Tokens followed by a name when a name stands before them: "… adına",
// "… namına".
bool is_on_behalf_word(std::string_view folded) {
  return folded == "adina" || folded == "namina" || folded == "adinda" || folded == "isimli" ||
         folded == "adli";
}


PiiEntity name_entity(std::string_view text, size_t start, size_t end, std::optional<std::string_view> suffix) {
  PiiEntity e;
  e.text = std::string(text.substr(start, end - start));
  e.stem = e.text;
  e.label = "AD";
  e.pii_type = PiiType::Ad;
  e.start = start;
  e.end = end;
  e.confidence = 0.95f;
  if (suffix) e.suffix = std::string(*suffix);
  return e;
}

// Whether a lower-case word is an everyday word of the lexicon (it has an
// analysis from a root that is not a proper name).
bool is_ordinary_word(const std::string& lower) {
  static const TurkishMorphology morphology;
  for (const MorphParse& p : morphology.analyze(lower)) {
    if (p.secondary_pos != SecondaryPos::ProperNoun) return true;
  }
  return false;
}

// One token as the name detector sees it.
struct NameToken {
  const Token* token = nullptr;
  std::string_view word;   // text without leading/trailing non-letters (apostrophes kept)
  StemSuffix split;        // the word cut at its apostrophe
  std::string key;         // the stem, Turkish lowercase
  std::string folded;      // the key without diacritics
  bool capitalised = false;
  bool letters = false;    // the stem is letters only
  bool given = false, surname = false, polysemous = false, non_name = false, title = false;
  bool sentence_start = false;
  bool abbreviation = false;  // a short word in capitals ("TL", "RAM")
  bool ascii = false;         // the stem has no letter beyond ASCII
  bool institution = false;   // "Üniversitesi", "Havalimanı", "Caddesi"
  bool well_known = false;    // in the lists written in this file
  bool has_suffix() const { return split.apostrophe.has_value(); }
  bool name_listed() const { return given || surname || polysemous; }
};

}  // namespace

void detect_names_and_persons(const TurkishPiiEngine& engine, std::string_view text, std::vector<PiiEntity>& out) {
  const std::vector<Token> tokens = TurkishTokenizer::tokenize(text);
  const size_t n = tokens.size();
  const auto& titles = TITLE_TRIGGERS();

  // Everything a rule asks about a token, computed once.
  std::vector<NameToken> t(n);
  // A word written with Turkish letters is looked up as written; one typed
  // without them ("Ayse", "Ismail") also by its diacritic-free form, so that
  // "Şu" is not taken for "Su".
  const auto& name_bits = NAME_BITS();
  auto bits_of = [&](const NameToken& x) -> uint8_t {
    uint8_t b = 0;
    if (auto it = name_bits.find(x.key); it != name_bits.end()) b = it->second;
    if (x.ascii && x.folded != x.key) {
      if (auto it = name_bits.find(x.folded); it != name_bits.end()) b |= it->second & ~kInstitution;
    }
    return b;
  };
  const RootLexicon& lexicon = RootLexicon::shared();
  for (size_t i = 0; i < n; ++i) {
    NameToken& x = t[i];
    x.token = &tokens[i];
    x.word = strip(tokens[i].text, &not_word_char);
    size_t word_start = tokens[i].start + static_cast<size_t>(x.word.data() - tokens[i].text.data());
    x.split = split_stem_suffix(x.word, word_start);
    x.key = to_turkish_lower(x.split.stem);
    x.folded = TurkishAsciifier::asciify(x.key);
    x.capitalised = is_capitalised(x.split.stem);
    x.letters = is_all_letters(x.split.stem);
    const bool after_stop = i > 0 && (tokens[i - 1].text == "." || tokens[i - 1].text == "!" ||
                                      tokens[i - 1].text == "?" || tokens[i - 1].text == "…" ||
                                      tokens[i - 1].text == "\"" || tokens[i - 1].text == "“");
    const bool sentence_start =
        i == 0 || after_stop ||
        text.substr(tokens[i - 1].end, tokens[i].start - tokens[i - 1].end).find('\n') != std::string_view::npos;
    x.sentence_start = sentence_start;
    x.ascii = std::all_of(x.split.stem.begin(), x.split.stem.end(), [](char c) { return (c & 0x80) == 0; });
    if (x.letters) {
      const uint8_t b = bits_of(x);
      x.given = b & kGiven;
      x.surname = (b & kSurname) || has_surname_ending(x.key);
      x.polysemous = b & kPolysemous;
      x.non_name = b & kNonName;
      x.institution = b & kInstitution;
      x.well_known = b & kWellKnown;
      // A name that is also a month or a place ("Kasım", "Ceylan") needs
      // the same evidence as a name that is an everyday word; so does a
      // name of the word lists that the lexicon knows as an everyday word
      // ("Acil") at the start of a sentence, where its capital says nothing,
      // unless every engine knows it as a name.
      x.polysemous = x.polysemous || (x.non_name && (x.given || x.surname));
      if ((x.given || x.surname) && !x.polysemous && x.capitalised && sentence_start &&
          !x.well_known) {
        for (const DictionaryItem& item : lexicon.lookup(x.key)) {
          if (item.secondary_pos != SecondaryPos::ProperNoun) x.polysemous = true;
        }
      }
      // Short words in capitals are mostly abbreviations ("RAM", "TL"): they
      // need evidence too, unless they are a given name written in a line of
      // capitals ("ALİ EMRE YILMAZ").
      x.abbreviation = utf8::count(x.split.stem) <= 3 && pii::is_all_upper(x.split.stem);
    }
    x.title = titles.contains(title_key(tokens[i].text));
    // A word glued to "_", "/", "@", "=" is part of an identifier, a
    // path or an address in code or configuration ("SMTP_USER"), not a name.
    if (i > 0 && tokens[i - 1].end == tokens[i].start) {
      std::string_view p = tokens[i - 1].text;
      if (p == "_" || p == "/" || p == "\\" || p == "@" || p == "=" || p == "$") x.letters = false;
    }
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    if (t[i].abbreviation && t[i].given && t[i + 1].letters && pii::is_all_upper(t[i + 1].split.stem) &&
        utf8::count(t[i + 1].split.stem) > 1) {
      t[i].abbreviation = false;
    }
  }
  // Whether token a has a next token; tokens cover every character that is
  // not white space, so only white space stands between the two.
  auto adjacent = [&](size_t a) { return a + 1 < n; };
  // Whether token k can continue a name: a capitalised word of letters that
  // is not a title.
  auto name_shaped = [&](size_t k) {
    return k < n && t[k].capitalised && t[k].letters && !t[k].title;
  };
  // Emits tokens [a, b] as one name: from the start of a's word to the end
  // of b's stem; the ending after b's apostrophe stays outside.
  auto emit = [&](size_t a, size_t b) {
    out.push_back(name_entity(text, t[a].split.stem_start, t[b].split.stem_end, t[b].split.suffix));
  };
  // The cue that ends at token i, if any, and where it starts.
  // The cues by their last word.
  static const std::unordered_multimap<std::string_view, const CueWord*> kCuesByLastWord = [] {
    std::unordered_multimap<std::string_view, const CueWord*> m;
    for (const CueWord& c : kCues) {
      size_t space = c.words.find(' ');
      m.emplace(space == std::string_view::npos ? c.words : c.words.substr(space + 1), &c);
    }
    return m;
  }();
  auto cue_at = [&](size_t i) -> Cue {
    if (!t[i].letters) return Cue::None;
    auto [from, to] = kCuesByLastWord.equal_range(t[i].folded);
    Cue found = Cue::None;
    for (auto it = from; it != to; ++it) {
      const CueWord& c = *it->second;
      size_t space = c.words.find(' ');
      if (space == std::string_view::npos) {
        if (found == Cue::None) found = c.cue;
      } else if (i > 0 && t[i - 1].folded == c.words.substr(0, space)) {
        return c.cue;  // a two-word cue wins over its last word alone
      }
    }
    return found;
  };
  // How far a name that ends at token b extends over the capitalised words
  // that follow it: the first one unless it is a known non-name, further
  // ones (to four words in all) when they are known names or no everyday
  // word. A word with an ending after an apostrophe ends the name.
  auto extend = [&](size_t a, size_t b, bool announced) {
    while (b + 1 < n && b - a < 3 && !t[b].has_suffix() && adjacent(b) && name_shaped(b + 1)) {
      const NameToken& next = t[b + 1];
      // A word followed by a colon is a label ("Alıcı:"), not a surname; so
      // is a cue word.
      if ((b + 2 < n && tokens[b + 2].text == ":") || cue_at(b + 1) != Cue::None) break;
      const bool known = next.given || next.surname;
      if (next.institution) break;
      if (b == a) {
        if (!announced && next.non_name && !known) break;
      } else if (!known && (next.non_name || (!t[b].given && is_ordinary_word(next.key)))) {
        // (After two given names the next word is the surname, whatever
        // else it means: "Fatma Zehra Üçüncü".)
        break;
      }
      ++b;
    }
    return b;
  };
  // Whether the name ending at token b is the start of an institution's,
  // street's or place's name ("Mehmet Akif Ersoy Üniversitesi", "Sabiha
  // Gökçen Havalimanı").
  auto before_institution = [&](size_t b) { return b + 1 < n && !t[b].has_suffix() && t[b + 1].institution; };
  // The name in the capitalised words from token i on that stand right
  // before "adına" / "namına" ("Rezervasyon Serkan Ateş adına"): its first
  // and last token.
  auto on_behalf_name = [&](size_t i) -> std::optional<std::pair<size_t, size_t>> {
    size_t b = i;
    while (b < i + 3 && !t[b].has_suffix() && adjacent(b) && name_shaped(b + 1)) ++b;
    for (size_t e = i; e <= b; ++e) {
      if (e + 1 >= n || t[e].has_suffix() || !is_on_behalf_word(t[e + 1].folded)) continue;
      // Leading everyday words ("Rezervasyon", "Sipariş") are not part of
      // the name.
      size_t a = i;
      while (e - a >= 2 && !t[a].name_listed() && is_ordinary_word(t[a].key)) ++a;
      if (a == e && !t[a].name_listed() && (t[a].non_name || is_ordinary_word(t[a].key))) return std::nullopt;
      return std::make_pair(a, e);
    }
    return std::nullopt;
  };
  // A lower-case word that a cue may take as the first word of a name: a
  // known name; after a cue weaker than "ad soyad" not one that is also an
  // everyday word.
  auto lower_first = [&](size_t k, Cue cue) {
    const NameToken& x = t[k];
    if (!x.letters || x.capitalised || x.title || x.non_name || !(x.given || x.surname)) return false;
    if (cue == Cue::Strong) return true;
    if (x.polysemous) return false;
    return (x.well_known && x.given) ||
           !is_ordinary_word(x.key);
  };
  // A lower-case word after the first word of such a name: a known name.
  auto lower_next = [&](size_t k) {
    const NameToken& x = t[k];
    return x.letters && !x.capitalised && !x.title && !x.non_name && (x.given || x.surname) &&
           cue_at(k) == Cue::None;
  };
  // The name announced by the cue ending at token i: its first and last
  // token, or nothing.
  auto after_cue = [&](size_t i, Cue cue, size_t& first, size_t& last) {
    size_t k = i + 1;
    while (k < n && k <= i + 2 && (tokens[k].text == ":" || tokens[k].text == "-" || tokens[k].text == "," ||
                                   tokens[k].text == "=")) {
      ++k;
    }
    if (k >= n) return false;
    const NameToken& x = t[k];
    if (name_shaped(k)) {
      // A word before a colon is a label ("Alıcı IBAN:"); a short word in
      // capitals an abbreviation.
      if ((k + 1 < n && tokens[k + 1].text == ":") || (x.abbreviation && !x.given)) return false;
      if (cue == Cue::Weak && !x.name_listed() && !name_shaped(k + 1)) return false;
      if (cue != Cue::Strong && cue != Cue::Role && x.non_name && !(x.given || x.surname)) return false;
      first = k;
      // After a cue, a known name's next capitalised word is its surname.
      last = extend(k, k, cue != Cue::Weak || x.given);
      return true;
    }
    if (!lower_first(k, cue)) return false;
    first = k;
    last = k;
    while (last - first < 2 && !t[last].has_suffix() && last + 1 < n && lower_next(last + 1)) ++last;
    return true;
  };

  for (size_t i = 0; i < n;) {
    const NameToken& x = t[i];
    if (x.word.empty()) {
      ++i;
      continue;
    }
    const bool prev_title = i > 0 && t[i - 1].title;
    const bool next_title = i + 1 < n && t[i + 1].title;

    // A title or role word: the capitalised words after it (a colon may
    // stand between) are a name.
    if (x.title && i + 1 < n) {
      size_t k = i + 1;
      if (tokens[k].text == ":" && k + 1 < n) ++k;
      StemSuffix first = t[k].split;
      if (t[k].word.empty() || !is_capitalised(first.stem) || (t[k].non_name && !t[k].given && !t[k].surname)) {
        if (Cue cue = cue_at(i); cue != Cue::None) {
          size_t a = 0, b = 0;
          if (after_cue(i, cue, a, b)) {
            emit(a, b);
            i = b + 1;
            continue;
          }
        }
        ++i;
        continue;
      }
      size_t last = k;
      if (!t[k].has_suffix() && adjacent(k) && k + 1 < n && !t[k + 1].word.empty() &&
          is_capitalised(tokens[k + 1].text) && !t[k + 1].title) {
        last = k + 1;
      }
      last = extend(k, last, true);
      emit(k, last);
      i = last + 1;
      continue;
    }
    // A cue word: the name it announces. A weak cue followed by a colon is
    // a form's label ("Sahibi: …").
    if (Cue cue = cue_at(i); cue != Cue::None) {
      if (cue == Cue::Weak && i + 1 < n && tokens[i + 1].text == ":") cue = Cue::Strong;
      size_t a = 0, b = 0;
      if (after_cue(i, cue, a, b)) {
        emit(a, b);
        i = b + 1;
        continue;
      }
    }
    // A known given name in lower case before a form of address
    // ("serdar bey", "gamze hanım").
    if (!x.capitalised && x.letters && x.given && !x.has_suffix() && i + 1 < n && is_address_form(t[i + 1].key)) {
      emit(i, i);
      i += 2;
      continue;
    }
    if (!x.capitalised || !x.letters || x.abbreviation) {
      ++i;
      continue;
    }
    // Capitalised words right before "adına": a name.
    if (auto named = on_behalf_name(i)) {
      emit(named->first, named->second);
      i = named->second + 1;
      continue;
    }
    if (!x.polysemous && x.given) {
      // A given name, with the capitalised word after it unless that word
      // is a known non-name.
      size_t last = extend(i, i, false);
      if (!before_institution(last)) emit(i, last);
      i = last + 1;
      continue;
    }
    if (!x.polysemous) {
      // Another capitalised word before a surname: the two are a name;
      // not an everyday word whose capital only starts the sentence
      // ("Cihazın MAC adresi").
      if (name_shaped(i + 1) && adjacent(i) && !x.has_suffix() && t[i + 1].surname && !x.non_name &&
          !(x.sentence_start && is_ordinary_word(x.key))) {
        size_t last = extend(i, i + 1, false);
        if (!before_institution(last)) emit(i, last);
        i = last + 1;
        continue;
      }
      ++i;
      continue;
    }
    // A polysemous name.
    // Inside a sentence, an ending after an apostrophe marks a proper name
    // ("yarın Mert'in doğum günü").
    if (x.has_suffix() && x.split.suffix && !x.sentence_start && !x.non_name) {
      emit(i, i);
      ++i;
      continue;
    }
    if (prev_title || next_title) {
      emit(i, i);
      ++i;
      continue;
    }
    if (i + 1 < n && !x.has_suffix() && adjacent(i) && is_capitalised(tokens[i + 1].text)) {
      if (t[i + 1].letters && (t[i + 1].surname || t[i + 1].given)) {
        size_t last = extend(i, i + 1, false);
        if (before_institution(last)) {
          i = last + 1;
          continue;
        }
        emit(i, last);
        i = last + 1;
        continue;
      }
      // Inside a sentence, a given name that is also an everyday word before
      // a capitalised word that no list holds and that is no everyday word
      // either: a surname the lists do not know ("imzalayan: Levent
      // Baykara").
      if (x.given && !x.non_name && !x.sentence_start && name_shaped(i + 1) && !t[i + 1].non_name &&
          !t[i + 1].institution && !t[i + 1].abbreviation && !is_ordinary_word(t[i + 1].key)) {
        size_t last = extend(i, i + 1, false);
        if (!before_institution(last)) emit(i, last);
        i = last + 1;
        continue;
      }
      ++i;
      continue;
    }
    // Without a neighbour to decide, the embedding scorer judges the 40
    // bytes on each side of the word (bounds moved inward to character
    // boundaries); an engine without one reports nothing. It is asked only
    // about a given name inside a sentence: at the start of a sentence a
    // capital says nothing ("Umut verici…", "Bahar kampanyamız…"), and a
    // month or a place is no person.
    if (const PiiEmbeddingScorer* scorer = engine.embedding_scorer();
        scorer && !x.sentence_start && x.given && !x.non_name && !x.abbreviation) {
      auto is_cont = [&](size_t k) { return (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
      size_t start = tokens[i].start;
      size_t from = start >= 40 ? start - 40 : 0;
      while (from < start && is_cont(from)) ++from;
      size_t to = std::min(text.size(), x.split.stem_end + 40);
      while (to > x.split.stem_end && to < text.size() && is_cont(to)) --to;
      std::string context(text.substr(from, start - from));
      context += ' ';
      context += text.substr(x.split.stem_end, to - x.split.stem_end);
      if (scorer->is_person_context(pii::trim_space(context))) emit(i, i);
    }
    ++i;
  }
}

}  // namespace selvo
