#include "pii/suffix.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "morphology/analyzer.h"
#include "morphology/root_lexicon.h"
#include "phonology/alphabet.h"
#include "pii/text.h"
#include "util/resource.h"
#include "util/word_list.h"
#include "util/utf8.h"

namespace selvo {

namespace {

bool is_plain_vowel(char32_t c) {
  switch (c) {
    case U'a': case U'e': case U'ı': case U'i': case U'o': case U'ö': case U'u': case U'ü': return true;
    default: return false;
  }
}

bool is_front(char32_t c) { return c == U'e' || c == U'i' || c == U'ö' || c == U'ü'; }

}  // namespace

StemSuffix split_stem_suffix(std::string_view token, size_t offset) {
  StemSuffix out;
  size_t cut = std::string_view::npos;
  size_t cut_len = 0;
  for (size_t i = 0; i < token.size();) {
    size_t start = i;
    char32_t c = utf8::next(token, i);
    if (c == U'\'' || c == U'\u2019' || c == U'\u00B4') {
      cut = start;
      cut_len = i - start;
      out.apostrophe = c;
      break;
    }
  }
  if (cut == std::string_view::npos) {
    out.stem = token;
  } else {
    out.stem = token.substr(0, cut);
    std::string_view rest = token.substr(cut + cut_len);
    if (!rest.empty()) out.suffix = rest;
  }
  out.stem_start = offset;
  out.stem_end = offset + out.stem.size();
  return out;
}

std::optional<SuffixCase> detect_suffix_case(std::string_view suffix) {
  size_t a = 0;
  while (a < suffix.size()) {
    size_t i = a;
    if (pii::is_alphabetic(utf8::next(suffix, i))) break;
    a = i;
  }
  size_t b = suffix.size();
  while (b > a) {
    size_t i = b;
    if (pii::is_alphabetic(utf8::prev(suffix, i))) break;
    b = i;
  }
  std::string l = to_turkish_lower(suffix.substr(a, b - a));
  struct Ending {
    std::string_view text;
    SuffixCase c;
  };
  static constexpr Ending kEndings[] = {
      {"a", SuffixCase::Dative},         {"e", SuffixCase::Dative},         {"ya", SuffixCase::Dative},
      {"ye", SuffixCase::Dative},        {"in", SuffixCase::Genitive},      {"un", SuffixCase::Genitive},
      {"ın", SuffixCase::Genitive},      {"ün", SuffixCase::Genitive},      {"nin", SuffixCase::Genitive},
      {"nun", SuffixCase::Genitive},     {"nın", SuffixCase::Genitive},     {"nün", SuffixCase::Genitive},
      {"i", SuffixCase::Accusative},     {"u", SuffixCase::Accusative},     {"ı", SuffixCase::Accusative},
      {"ü", SuffixCase::Accusative},     {"yi", SuffixCase::Accusative},    {"yu", SuffixCase::Accusative},
      {"yı", SuffixCase::Accusative},    {"yü", SuffixCase::Accusative},    {"de", SuffixCase::Locative},
      {"da", SuffixCase::Locative},      {"te", SuffixCase::Locative},      {"ta", SuffixCase::Locative},
      {"den", SuffixCase::Ablative},     {"dan", SuffixCase::Ablative},     {"ten", SuffixCase::Ablative},
      {"tan", SuffixCase::Ablative},     {"le", SuffixCase::Instrumental},  {"la", SuffixCase::Instrumental},
      {"yle", SuffixCase::Instrumental}, {"yla", SuffixCase::Instrumental}, {"ler", SuffixCase::Plural},
      {"lar", SuffixCase::Plural},
      // The same cases after the pronominal n of a possessive compound
      // (Kulesi'ne, Caddesi'nde), which a model may write as well.
      {"na", SuffixCase::Dative},        {"ne", SuffixCase::Dative},        {"nı", SuffixCase::Accusative},
      {"ni", SuffixCase::Accusative},    {"nu", SuffixCase::Accusative},    {"nü", SuffixCase::Accusative},
      {"nda", SuffixCase::Locative},     {"nde", SuffixCase::Locative},     {"ndan", SuffixCase::Ablative},
      {"nden", SuffixCase::Ablative},
  };
  for (const Ending& e : kEndings) {
    if (e.text == l) return e.c;
  }
  return std::nullopt;
}

namespace {

// The last word of the Turkish reading of a run of ASCII digits: "67" is
// read "altmış yedi", "1990" "bin dokuz yüz doksan", "10000" "on bin",
// "2000000" "iki milyon". Leading zeros are read one by one, so a run of
// zeros is "sıfır".
std::string_view last_number_word(std::string_view digits) {
  static constexpr std::string_view kOnes[] = {"", "bir", "iki", "üç", "dört", "beş", "altı", "yedi", "sekiz", "dokuz"};
  static constexpr std::string_view kTens[] = {"", "on", "yirmi", "otuz", "kırk", "elli", "altmış", "yetmiş", "seksen", "doksan"};
  size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return "sıfır";
  digits = digits.substr(first);
  // Groups of three digits from the right: units, thousands, millions, ...
  for (size_t group = 0; group * 3 < digits.size(); ++group) {
    size_t end = digits.size() - group * 3;
    size_t begin = end >= 3 ? end - 3 : 0;
    int value = 0;
    for (size_t i = begin; i < end; ++i) value = value * 10 + (digits[i] - '0');
    if (value == 0) continue;
    if (group == 0) {
      if (value % 10) return kOnes[value % 10];
      if (value / 10 % 10) return kTens[value / 10 % 10];
      return "yüz";
    }
    switch (group) {
      case 1: return "bin";
      case 2: return "milyon";
      case 3: return "milyar";
      default: return "trilyon";  // every larger scale word ends in -yon as well
    }
  }
  return "sıfır";
}

// The name of a letter as it is spelled out in an abbreviation ("THY" is
// read te-ha-ye, "SGK" se-ge-ka).
std::string_view letter_name(char32_t c) {
  switch (c) {
    case U'b': return "be";
    case U'c': return "ce";
    case U'ç': return "çe";
    case U'd': return "de";
    case U'f': return "fe";
    case U'g': return "ge";
    case U'ğ': return "ge";
    case U'h': return "he";
    case U'j': return "je";
    case U'k': return "ka";
    case U'l': return "le";
    case U'm': return "me";
    case U'n': return "ne";
    case U'p': return "pe";
    case U'q': return "kü";
    case U'r': return "re";
    case U's': return "se";
    case U'ş': return "şe";
    case U't': return "te";
    case U'v': return "ve";
    case U'w': return "ve";
    case U'x': return "iks";
    case U'y': return "ye";
    case U'z': return "ze";
    default: return {};
  }
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_reading_vowel(char32_t c) {
  return is_plain_vowel(c) || c == U'â' || c == U'î' || c == U'û';
}

// What decides the ending of a restored value: the Turkish lowercase word
// the value ends with as it is read aloud, whether that word takes front
// endings against its vowels (saat'e, Kemal'in), and whether the value ends
// in a possessive compound that takes the pronominal n (Saat Kulesi'nde).
struct Reading {
  std::string word;
  bool inverse_harmony = false;
  bool possessive = false;
};

// Whether `word` (lowercase letters) is a noun in the third-person
// possessive, the head of a compound such as "saat kulesi", "bağdat
// caddesi", "lale sokağı".
bool is_possessive_head(const std::string& word) {
  static const TurkishMorphology morphology;
  for (const MorphParse& p : morphology.analyze(word)) {
    if (p.primary_pos != PrimaryPos::Noun || p.secondary_pos != SecondaryPos::None) continue;
    if (p.root.size() < 3) continue;
    // The root's tag, then the suffixes: only an optional A3sg and P3sg.
    std::vector<std::string_view> tags(p.morpheme_tags.begin() + (p.morpheme_tags.empty() ? 0 : 1),
                                       p.morpheme_tags.end());
    std::erase(tags, std::string_view("A3sg"));
    if (tags.size() == 1 && tags[0] == "P3sg") return true;
  }
  return false;
}

bool has_inverse_harmony(const std::string& word) {
  static const std::unordered_set<std::string> kSeenInWriting = word_list_set(resources::pii_inverse_harmony());
  if (kSeenInWriting.contains(word)) return true;
  for (const DictionaryItem& item : RootLexicon::shared().lookup(word)) {
    if (item.has(RootAttribute::InverseHarmony)) return true;
  }
  return false;
}

// The digit run that ends at byte `end` of `s` starts at the returned
// offset.
size_t digit_run_start(std::string_view s, size_t end) {
  size_t begin = end;
  while (begin > 0 && is_ascii_digit(static_cast<unsigned char>(s[begin - 1]))) --begin;
  return begin;
}

// The number that a run of digits ending at `end` stands for, as the
// digits it is read by: "1.000" and "250.000" are thousands written with
// separators, "14.00" and "09:00" are full hours read without their
// minutes, and anything else is read as its last run of digits.
std::string number_digits(std::string_view s, size_t end) {
  size_t begin = digit_run_start(s, end);
  std::string_view run = s.substr(begin, end - begin);
  if (run.find_first_not_of('0') != std::string_view::npos) return std::string(run);
  if (begin < 2 || (s[begin - 1] != '.' && s[begin - 1] != ',' && s[begin - 1] != ':')) return std::string(run);
  const char sep = s[begin - 1];
  size_t prev_end = begin - 1;
  size_t prev_begin = digit_run_start(s, prev_end);
  if (prev_begin == prev_end) return std::string(run);
  if (run.size() == 3 && sep != ':') {
    // Thousands separators: join the groups of the whole number.
    std::string digits(run);
    size_t group_end = prev_end;
    for (;;) {
      size_t group_begin = digit_run_start(s, group_end);
      std::string_view group = s.substr(group_begin, group_end - group_begin);
      digits.insert(0, group);
      if (group.size() != 3 || group_begin < 2 || s[group_begin - 1] != sep ||
          digit_run_start(s, group_begin - 1) == group_begin - 1) {
        break;
      }
      group_end = group_begin - 1;
    }
    return digits;
  }
  if (run.size() == 2) return std::string(s.substr(prev_begin, prev_end - prev_begin));  // an hour
  return std::string(run);
}

// Whether an upper-case abbreviation with vowels is said as a word (NATO,
// TÜBİTAK, ODTÜ, YÖK) rather than letter by letter (ABD, ATM, EKG, İBB):
// as a word it must be syllables Turkish can pronounce, with no consonant
// cluster at its start, none of three consonants, and at its end only the
// clusters Turkish words end in.
bool said_as_word(std::string_view lower_word) {
  std::u32string w;
  for (size_t i = 0; i < lower_word.size();) w.push_back(utf8::next(lower_word, i));
  if (w.size() < 3) return false;
  auto consonant = [](char32_t c) { return !is_reading_vowel(c); };
  size_t run = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    run = consonant(w[i]) ? run + 1 : 0;
    if (run >= 3) return false;
    if (run == 2 && i == 1) return false;
  }
  if (run == 2) {
    static constexpr std::u32string_view kFinalClusters[] = {U"lç", U"lk", U"lp", U"lt", U"nç", U"nk", U"nt",
                                                             U"rç", U"rk", U"rp", U"rs", U"rt", U"st", U"şt",
                                                             U"ft", U"ks", U"ns", U"rz", U"rm", U"rn"};
    std::u32string_view end(w.data() + w.size() - 2, 2);
    return std::find(std::begin(kFinalClusters), std::end(kFinalClusters), end) != std::end(kFinalClusters);
  }
  return true;
}

Reading reading_of(std::string_view stem) {
  Reading r;
  // The last letter or digit, and what stands after it.
  size_t end = stem.size();
  std::string_view sign;
  while (end > 0) {
    size_t i = end;
    char32_t c = utf8::prev(stem, i);
    if (is_ascii_digit(c) || pii::is_alphabetic(c)) break;
    // A currency sign at the end is read as its name.
    switch (c) {
      case U'₺': sign = "lira"; break;
      case U'$': sign = "dolar"; break;
      case U'€': sign = "avro"; break;
      case U'£': sign = "sterlin"; break;
      default: break;
    }
    if (!sign.empty()) {
      r.word = std::string(sign);
      return r;
    }
    end = i;
  }
  if (end == 0) {
    r.word = to_turkish_lower(stem);  // nothing readable: judged by its letters as written
    return r;
  }
  if (is_ascii_digit(static_cast<unsigned char>(stem[end - 1]))) {
    r.word = std::string(last_number_word(number_digits(stem, end)));
    return r;
  }
  size_t begin = end;
  while (begin > 0) {
    size_t k = begin;
    if (!pii::is_alphabetic(utf8::prev(stem, k))) break;
    begin = k;
  }
  const std::string_view written = stem.substr(begin, end - begin);
  std::string word = to_turkish_lower(written);
  bool has_vowel = false;
  char32_t last = 0;
  for (size_t i = 0; i < word.size();) {
    last = utf8::next(word, i);
    has_vowel = has_vowel || is_reading_vowel(last);
  }
  // Short upper-case words that cannot be said as a word are read letter
  // by letter too; longer ones are names written in capitals.
  const bool spelled_out = pii::is_all_upper(written) && utf8::count(word) <= 4 && !said_as_word(word);
  if (!has_vowel || spelled_out) {
    // An abbreviation read letter by letter ends in the name of its last
    // letter (a vowel is its own name).
    std::string_view name = letter_name(last);
    r.word = name.empty() ? word.substr(word.size() - utf8::length(last)) : std::string(name);
    return r;
  }
  r.inverse_harmony = has_inverse_harmony(word);
  // Only the last word of a value of several words can head a compound.
  bool several_words = false;
  for (size_t i = 0; i < begin && !several_words;) several_words = utf8::is_space(utf8::next(stem, i));
  r.possessive = several_words && is_possessive_head(word);
  r.word = std::move(word);
  return r;
}

char32_t front_of(char32_t v) {
  switch (v) {
    case U'a': return U'e';
    case U'ı': return U'i';
    case U'o': return U'ö';
    case U'u': return U'ü';
    default: return v;
  }
}

}  // namespace

std::string harmonize_suffix(std::string_view stem, SuffixCase c) {
  const Reading r = reading_of(stem);
  const std::string& l = r.word;
  char32_t last = U'a';
  if (!l.empty()) {
    size_t i = l.size();
    last = utf8::prev(l, i);
    if (last == U'â') last = U'a';
    if (last == U'î') last = U'i';
    if (last == U'û') last = U'u';
  }
  char32_t v = U'e';
  for (size_t i = l.size(); i > 0;) {
    char32_t ch = utf8::prev(l, i);
    if (ch == U'â') ch = U'a';
    if (ch == U'î') ch = U'i';
    if (ch == U'û') ch = U'u';
    if (is_plain_vowel(ch)) {
      v = ch;
      break;
    }
  }
  if (r.inverse_harmony) v = front_of(v);
  const bool vowel_final = is_plain_vowel(last);
  const bool front = is_front(v);
  const bool voiceless = is_voiceless_consonant(last);
  auto four_way = [&]() -> std::string_view {
    switch (v) {
      case U'a': case U'ı': return "ı";
      case U'o': case U'u': return "u";
      case U'ö': case U'ü': return "ü";
      default: return "i";
    }
  };
  std::string ending;
  switch (c) {
    case SuffixCase::Dative:
      if (r.possessive) {
        ending += 'n';
      } else if (vowel_final) {
        ending += 'y';
      }
      ending += front ? "e" : "a";
      break;
    case SuffixCase::Genitive:
      if (vowel_final) ending += 'n';
      ending += four_way();
      ending += 'n';
      break;
    case SuffixCase::Accusative:
      if (r.possessive) {
        ending += 'n';
      } else if (vowel_final) {
        ending += 'y';
      }
      ending += four_way();
      break;
    case SuffixCase::Locative:
    case SuffixCase::Ablative:
      if (r.possessive) {
        ending += "nd";
      } else {
        ending += voiceless ? 't' : 'd';
      }
      ending += front ? "e" : "a";
      if (c == SuffixCase::Ablative) ending += 'n';
      break;
    case SuffixCase::Instrumental:
      if (vowel_final) ending += 'y';
      ending += front ? "le" : "la";
      break;
    case SuffixCase::Plural:
      ending += front ? "ler" : "lar";
      break;
  }
  std::string out(stem);
  out += '\'';
  out += ending;
  return out;
}

std::optional<SuffixCase> suffix_case_from_name(std::string_view name) {
  std::string key = pii::unicode_lower(name);
  struct Name {
    std::string_view text;
    SuffixCase c;
  };
  static constexpr Name kNames[] = {
      {"dat", SuffixCase::Dative},       {"dative", SuffixCase::Dative},
      {"yonelme", SuffixCase::Dative},   {"gen", SuffixCase::Genitive},
      {"genitive", SuffixCase::Genitive}, {"ilgi", SuffixCase::Genitive},
      {"tamlayan", SuffixCase::Genitive}, {"acc", SuffixCase::Accusative},
      {"accusative", SuffixCase::Accusative}, {"belirtme", SuffixCase::Accusative},
      {"loc", SuffixCase::Locative},     {"locative", SuffixCase::Locative},
      {"bulunma", SuffixCase::Locative}, {"abl", SuffixCase::Ablative},
      {"ablative", SuffixCase::Ablative}, {"ayrilma", SuffixCase::Ablative},
      {"ins", SuffixCase::Instrumental}, {"instrumental", SuffixCase::Instrumental},
      {"vasita", SuffixCase::Instrumental}, {"plu", SuffixCase::Plural},
      {"plural", SuffixCase::Plural},    {"cogul", SuffixCase::Plural},
  };
  for (const Name& n : kNames) {
    if (n.text == key) return n.c;
  }
  return std::nullopt;
}

}  // namespace selvo
