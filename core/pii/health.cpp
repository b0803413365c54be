#include "pii/health.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "morphology/analyzer.h"
#include "morphology/stopwords.h"
#include "normalization/asciifier.h"
#include "phonology/alphabet.h"
#include "pii/engine.h"
#include "pii/names.h"
#include "pii/text.h"
#include "util/regex.h"
#include "util/resource.h"
#include "util/utf8.h"
#include "util/word_list.h"

namespace selvo {

namespace {

// A word of the text: a run of letters or a run of digits.
struct Word {
  size_t start = 0;
  size_t end = 0;
  std::string lower;   // Turkish lowercase
  std::string folded;  // the same without diacritics
  bool digits = false;
  bool capitalised = false;
  size_t sentence = 0;
  bool ending_after = false;  // an apostrophe and an ending follow it
  // The analyses of `lower`, worked out when first needed.
  mutable std::optional<std::vector<MorphParse>> parses;
};

// A term of the lists, as its words.
// A word of a term, with the forms an inflected word may start with: the
// word itself and its final stop softened ("fıtık" → "fıtığ"), each also
// without diacritics.
struct TermWord {
  std::string text;
  std::string soft;         // empty when the word ends in no softening stop
  std::string soft_folded;  // `soft` without diacritics
  bool operator==(const TermWord& o) const { return text == o.text; }
};

struct Term {
  std::vector<TermWord> words;
  bool medicine = false;
};

// The final stop of a word softened before a vowel (fıtık → fıtığı,
// kalp → kalbi): the form an inflected word starts with.
std::string softened(const std::string& w) {
  if (w.empty()) return w;
  size_t i = w.size();
  char32_t last = utf8::prev(w, i);
  char32_t soft = 0;
  switch (last) {
    case U'p': soft = U'b'; break;
    case U'ç': soft = U'c'; break;
    case U't': soft = U'd'; break;
    case U'k': soft = U'ğ'; break;
    default: return {};
  }
  std::string out = w.substr(0, i);
  utf8::append(out, soft);
  return out;
}

class TermIndex {
 public:
  TermIndex() {
    add_list(resources::pii_health_terms(), false);
    add_list(resources::pii_drug_names(), true);
    for (const std::string& t : HEALTH_TERMS()) add(t, false);
  }
  const std::vector<Term>* starting_with(std::string_view word) const {
    auto it = by_first_.find(word);
    return it == by_first_.end() ? nullptr : &it->second;
  }
  size_t longest_first_word() const { return longest_; }
  // Whether some term's first word starts with the first four bytes of
  // `word`: most words of a text share no such start with any term, and
  // need no further lookup.
  bool may_start_a_term(std::string_view word) const {
    return word.size() >= 4 && starts_.contains(start_key(word));
  }

 private:
  void add_list(std::string_view resource, bool medicine) {
    for (std::string_view entry : word_list_entries(resource)) add(entry, medicine);
  }
  void add(std::string_view entry, bool medicine) {
    for (const std::string& form : {std::string(entry), TurkishAsciifier::asciify(entry)}) {
      Term t;
      t.medicine = medicine;
      size_t pos = 0;
      while (pos <= form.size()) {
        size_t space = form.find(' ', pos);
        if (space == std::string::npos) space = form.size();
        if (space > pos) {
          TermWord w;
          w.text = form.substr(pos, space - pos);
          w.soft = softened(w.text);
          w.soft_folded = TurkishAsciifier::asciify(w.soft);
          t.words.push_back(std::move(w));
        }
        pos = space + 1;
      }
      if (t.words.empty()) continue;
      longest_ = std::max(longest_, t.words[0].text.size());
      if (t.words[0].text.size() >= 4) starts_.insert(start_key(t.words[0].text));
      auto& list = by_first_[t.words[0].text];
      if (std::none_of(list.begin(), list.end(), [&](const Term& o) { return o.words == t.words; })) {
        list.push_back(std::move(t));
      }
    }
  }
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  static uint32_t start_key(std::string_view w) {
    return static_cast<uint32_t>(static_cast<unsigned char>(w[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(w[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(w[2])) << 8 | static_cast<unsigned char>(w[3]);
  }
  std::unordered_map<std::string, std::vector<Term>, Hash, std::equal_to<>> by_first_;
  std::unordered_set<uint32_t> starts_;
  size_t longest_ = 0;
};

const TermIndex& term_index() {
  static const TermIndex index;
  return index;
}

bool is_letter(char32_t c) { return pii::is_alphabetic(c); }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

std::vector<Word> words_of(std::string_view text) {
  std::vector<Word> words;
  size_t sentence = 0;
  for (size_t i = 0; i < text.size();) {
    size_t at = i;
    char32_t c = utf8::next(text, i);
    if (is_letter(c) || is_digit(c)) {
      const bool digits = is_digit(c);
      size_t end = i;
      while (end < text.size()) {
        size_t k = end;
        char32_t d = utf8::next(text, k);
        if (digits ? !is_digit(d) : !is_letter(d)) break;
        end = k;
      }
      Word w;
      w.start = at;
      w.end = end;
      w.digits = digits;
      std::string_view s = text.substr(at, end - at);
      w.lower = to_turkish_lower(s);
      w.folded = TurkishAsciifier::asciify(w.lower);
      w.capitalised = !digits && u_isupper(static_cast<UChar32>(c));
      w.sentence = sentence;
      // An ending after an apostrophe belongs to this word.
      if (end < text.size() && (text[end] == '\'' || text.substr(end, 3) == "\u2019")) {
        size_t k = end + (text[end] == '\'' ? 1 : 3);
        size_t e = k;
        while (e < text.size()) {
          size_t n = e;
          if (!is_letter(utf8::next(text, n))) break;
          e = n;
        }
        if (e > k) {
          w.ending_after = true;
          i = e;
          words.push_back(std::move(w));
          continue;
        }
      }
      words.push_back(std::move(w));
      i = end;
      continue;
    }
    // Sentence ends; a dot between digits is part of a number.
    if (c == U'!' || c == U'?' || c == U'\n' || c == U';') {
      ++sentence;
    } else if (c == U'.') {
      const bool in_number = at > 0 && i < text.size() && is_digit(static_cast<unsigned char>(text[at - 1])) &&
                             is_digit(static_cast<unsigned char>(text[i]));
      if (!in_number) ++sentence;
    }
  }
  return words;
}

const std::vector<MorphParse>& parses_of(const Word& w) {
  static const TurkishMorphology morphology;
  if (!w.parses) w.parses = morphology.analyze(w.lower);
  return *w.parses;
}

bool term_with_ending(std::string_view word, std::string_view term, const std::vector<MorphParse>& parses);

// Whether text word `w` is the term word `t`, or `t` with an ending ("migren"
// in "migrenim", "fıtık" in "fıtığı"). Short term words must match whole.
bool word_matches(const Word& w, const TermWord& t, bool allow_ending) {
  if (w.lower == t.text || w.folded == t.text) return true;
  if (!allow_ending || t.text.size() < 4 || utf8::count(t.text) < 4) return false;
  auto has_ending = [&](const std::string& word, const std::string& stem) {
    return !stem.empty() && word.size() > stem.size() && word.size() - stem.size() <= 14 && word.starts_with(stem);
  };
  const bool prefix = has_ending(w.lower, t.text) || has_ending(w.folded, t.text) || has_ending(w.lower, t.soft) ||
                      has_ending(w.folded, t.soft_folded);
  return prefix && term_with_ending(w.lower, t.text, parses_of(w));
}

// Words that qualify a diagnosis before it ("akut miyokard enfarktüsü",
// "kronik böbrek yetmezliği", "majör depresyon").
bool is_modifier(const Word& w) {
  static const std::unordered_set<std::string> kModifiers = {
      "akut",   "kronik",   "major",  "majör",  "minör",  "minor", "hafif",  "ağır",   "agir",  "şiddetli",
      "siddetli", "ileri",  "erken",  "geç",    "gec",    "evre",  "derece", "primer", "sekonder", "yaygın",
      "yaygin", "tekrarlayan", "kalıtsal", "kalitsal", "doğuştan", "dogustan", "sol", "sağ", "sag", "bilateral"};
  return kModifiers.contains(w.lower) || kModifiers.contains(w.folded);
}

// Heads that name a diagnosis after another word ("Hashimoto tiroiditi",
// "Crohn hastalığı", "fıstık alerjisi", "menisküs yırtığı"), with their
// endings.
bool is_generic_head(const Word& w) {
  // The heads by every form a word can begin with: the head itself and its
  // softened form (looked up among the prefixes of the lower-case word), the
  // head and its softened form without diacritics (among the prefixes of
  // the folded word). word_matches decides; the index only finds the heads
  // worth asking, so that a word costs a few lookups, not one per head.
  struct HeadIndex {
    std::vector<TermWord> heads;
    std::unordered_map<std::string, std::vector<size_t>> by_lower_prefix;
    std::unordered_map<std::string, std::vector<size_t>> by_folded_prefix;
  };
  static const HeadIndex kIndex = [] {
    HeadIndex index;
    for (std::string_view h : word_list_entries(resources::pii_health_heads())) {
      for (std::string form : {std::string(h), TurkishAsciifier::asciify(h)}) {
        TermWord t;
        t.text = form;
        t.soft = softened(t.text);
        t.soft_folded = TurkishAsciifier::asciify(t.soft);
        if (std::find(index.heads.begin(), index.heads.end(), t) == index.heads.end()) {
          index.heads.push_back(std::move(t));
        }
      }
    }
    auto add = [](std::unordered_map<std::string, std::vector<size_t>>& map, const std::string& key, size_t i) {
      if (key.empty()) return;
      std::vector<size_t>& v = map[key];
      if (std::find(v.begin(), v.end(), i) == v.end()) v.push_back(i);
    };
    for (size_t i = 0; i < index.heads.size(); ++i) {
      const TermWord& t = index.heads[i];
      add(index.by_lower_prefix, t.text, i);
      add(index.by_lower_prefix, t.soft, i);
      add(index.by_folded_prefix, t.text, i);
      add(index.by_folded_prefix, t.soft_folded, i);
    }
    return index;
  }();
  // A whole word, or a word that begins with a head's form.
  std::vector<size_t> candidates;
  auto collect = [&](const std::string& word, const std::unordered_map<std::string, std::vector<size_t>>& map) {
    for (size_t i = 0; i < word.size();) {
      utf8::next(word, i);
      auto it = map.find(word.substr(0, i));
      if (it == map.end()) continue;
      for (size_t h : it->second) {
        if (std::find(candidates.begin(), candidates.end(), h) == candidates.end()) candidates.push_back(h);
      }
    }
  };
  collect(w.lower, kIndex.by_lower_prefix);
  if (w.folded != w.lower) collect(w.folded, kIndex.by_folded_prefix);
  else collect(w.lower, kIndex.by_folded_prefix);
  return std::any_of(candidates.begin(), candidates.end(),
                     [&](size_t h) { return word_matches(w, kIndex.heads[h], true); });
}

bool is_all_capitals(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t c = utf8::next(s, i);
    if (pii::is_alphabetic(c) && !u_isupper(static_cast<UChar32>(c))) return false;
  }
  return true;
}

// A word that ends like the second word of a noun compound ("fıstığı",
// "sütü", "tozu").
bool is_possessive_compound_word(const std::string& lower) {
  for (std::string_view e : {"sı", "si", "su", "sü", "ı", "i", "u", "ü"}) {
    if (lower.size() > e.size() + 2 && lower.ends_with(e)) return true;
  }
  return false;
}

bool is_stopword(const Word& w) { return DEFAULT_STOPWORDS().contains(w.lower); }

// Whether a lower-case word is an everyday word of the lexicon.
bool is_ordinary_word(const std::string& lower) {
  static const TurkishMorphology morphology;
  for (const MorphParse& p : morphology.analyze(lower)) {
    if (p.secondary_pos != SecondaryPos::ProperNoun) return true;
  }
  return false;
}

// Whether a lower-case word can be a noun or an adjective (a word that
// names an allergen or a body part, or qualifies, before a diagnosis:
// "fıstık alerjisi", "depresif bozukluk").
bool is_noun(const std::string& lower) {
  static const TurkishMorphology morphology;
  for (const MorphParse& p : morphology.analyze(lower)) {
    if ((p.primary_pos == PrimaryPos::Noun || p.primary_pos == PrimaryPos::Adj) && p.morpheme_tags.size() <= 3) {
      return true;
    }
  }
  return false;
}

// How much the words of one sentence talk about someone's health.
// 3: the sentence names a diagnosis, treatment, doctor, hospital or dose;
// 2: someone takes or lives with something; 1: only a relative or the
// writer; 0: none of these.
int health_sentence_level(std::string_view sentence_folded) {
  static const Regex PERSON(
      R"re(\b(?:annem[a-z]*|babam[a-z]*|esim[a-z]*|oglum[a-z]*|kizim[a-z]*|kardesim[a-z]*|dedem[a-z]*|ninem[a-z]*|cocugum[a-z]*|benim|bende|ben)\b)re");
  // Taking or living with something: health only with a medical word or
  // a person beside it ("AWS provider 5.40 kullanıyorum" is not).
  static const Regex USE(
      R"re(\b(?:kullan(?:[ıi]yor|[ıi]yo|d[ıi]g|d[ıi]|[ıi]r|mak|maya|acag|[ıi]yorum|[ıi]yoruz)[a-z]*|basla(?:nd|d|y|yacak|mis)[a-z]*|yat[ıi]r[ıi]l[a-z]*|muzdarip|sikayet[a-z]*|gecir(?:d|iy|mis)[a-z]*|yas[ıi]yor[a-z]*)\b)re");
  static const Regex MEDICAL(
      R"re(\b(?:hasta[a-z]*|tan[ıi][a-z]*|tesh[ıi]s[a-z]*|tedavi[a-z]*|ilac[a-z]*|doz[a-z]*|mg|mcg|ml|rapor[a-z]*|ameliyat[a-z]*|doktor[a-z]*|hekim[a-z]*|epikriz|alerji[a-z]*|recete[a-z]*|taburcu[a-z]*|muayene[a-z]*|randevu[a-z]*|terapi[a-z]*|psikiyatr[a-z]*|psikolog[a-z]*|ortoped[a-z]*|kardiyolog[a-z]*|norolog[a-z]*|dermatolog[a-z]*|jinekolog[a-z]*|urolog[a-z]*|onkolog[a-z]*|endokrinolog[a-z]*|dahiliye[a-z]*|eczac[a-z]*|eczane[a-z]*|hastane[a-z]*|klinik[a-z]*|poliklinik[a-z]*|ambulans[a-z]*)\b)re");
  if (MEDICAL.contains(sentence_folded)) return 3;
  if (USE.contains(sentence_folded)) return 2;
  return PERSON.contains(sentence_folded) ? 1 : 0;
}

// Forms a medicine is taken in, written after its name.
bool is_medicine_form(const Word& w) {
  static const std::unordered_set<std::string> kForms = {
      "tablet", "tableti", "inhaler", "inhaleri", "surup", "şurup", "şurubu", "surubu", "sprey", "spreyi",
      "kapsul", "kapsül", "kapsülü", "kapsulu", "ampul", "ampulu", "ampulü", "igne", "iğne", "merhem",
      "merhemi", "damla", "damlası", "damlasi", "fitil", "flakon", "hap", "hapı", "hapi", "draje", "jel"};
  if (kForms.contains(w.lower)) return true;
  // Inflected forms: "iğnelerine", "tabletleri", "damlasını".
  for (std::string_view f : {"iğne", "igne", "tablet", "kapsül", "kapsul", "ampul", "şurub", "surub", "damla"}) {
    if (w.lower.starts_with(f)) return true;
  }
  return false;
}

bool is_dose_unit(const Word& w) {
  static const std::unordered_set<std::string> kUnits = {"mg", "mcg", "µg", "ml", "iu", "ünite", "unite", "gr", "g"};
  return kUnits.contains(w.lower);
}

// The longest term that starts at word i: the index of its last word, or
// nothing.
std::optional<std::pair<size_t, bool>> term_at(const std::vector<Word>& words, size_t i) {
  const TermIndex& index = term_index();
  const Word& w = words[i];
  if (w.digits) return std::nullopt;
  std::optional<std::pair<size_t, bool>> best;
  auto try_terms = [&](std::string_view key, bool whole_first) {
    const std::vector<Term>* terms = index.starting_with(key);
    if (!terms) return;
    for (const Term& t : *terms) {
      const size_t k = t.words.size();
      if (i + k > words.size()) continue;
      if (k == 1) {
        if (!word_matches(w, t.words[0], true)) continue;
      } else {
        if (!whole_first) continue;
        bool ok = true;
        for (size_t j = 1; j < k && ok; ++j) {
          const Word& next = words[i + j];
          if (next.sentence != w.sentence || words[i + j - 1].ending_after) ok = false;
          else ok = word_matches(next, t.words[j], j + 1 == k);
        }
        if (!ok) continue;
      }
      if (!best || i + k - 1 > best->first) best = std::make_pair(i + k - 1, t.medicine);
    }
  };
  try_terms(w.lower, true);
  if (w.folded != w.lower) try_terms(w.folded, true);
  // A one-word term with an ending: the prefixes of the word.
  for (const std::string* form : {&w.lower, &w.folded}) {
    const std::string& s = *form;
    if (!index.may_start_a_term(s)) continue;
    size_t i8 = 0;
    size_t chars = 0;
    while (i8 < s.size()) {
      utf8::next(s, i8);
      ++chars;
      if (chars < 4 || i8 == s.size() || i8 > index.longest_first_word() + 2) continue;
      std::string_view prefix = std::string_view(s).substr(0, i8);
      try_terms(prefix, false);
      // The prefix may be the softened form of a term ("fıtığ" of "fıtık").
      size_t p = prefix.size();
      char32_t last = utf8::prev(prefix, p);
      char32_t hard = 0;
      switch (last) {
        case U'b': hard = U'p'; break;
        case U'c': hard = U'ç'; break;
        case U'd': hard = U't'; break;
        case U'ğ': hard = U'k'; break;
        default: break;
      }
      if (hard) {
        std::string h(prefix.substr(0, p));
        utf8::append(h, hard);
        try_terms(h, false);
      }
    }
  }
  return best;
}

PiiEntity health_entity(std::string_view text, size_t start, size_t end) {
  PiiEntity e;
  e.text = std::string(text.substr(start, end - start));
  e.stem = e.text;
  e.label = "SAGLIK";
  e.pii_type = PiiType::Saglik;
  e.start = start;
  e.end = end;
  e.confidence = 0.95f;
  return e;
}

}  // namespace

bool is_term_with_ending(std::string_view word, std::string_view term) {
  if (word == term) return true;
  static const TurkishMorphology morphology;
  return term_with_ending(word, term, morphology.analyze(word));
}

namespace {

bool term_with_ending(std::string_view word, std::string_view term, const std::vector<MorphParse>& parses) {
  if (word == term) return true;
  if (parses.empty()) {
    // Unknown to the analyser: an ending starts with a vowel or one of the
    // consonants endings start with, and has more than one letter unless
    // it is a vowel ("astımı", "koahım"; not "sara" in "saraç").
    if (word.size() <= term.size()) return false;
    std::string_view rest = word.substr(term.size());
    size_t i = 0;
    const char32_t first = utf8::next(rest, i);
    const bool vowel = is_vowel(first);
    if (i == rest.size()) return vowel;
    static constexpr std::u32string_view kEndingStarts = U"dtlnmsyğcçk";
    return vowel || kEndingStarts.find(first) != std::u32string_view::npos;
  }
  // The analyser reads the word otherwise; that tells only when it could
  // have read the term, i.e. when the lexicon has it as a root.
  if (RootLexicon::shared().lookup(term).empty()) {
    std::string_view rest = word.size() > term.size() ? word.substr(term.size()) : std::string_view();
    if (rest.empty()) return false;
    size_t i = 0;
    const char32_t first = utf8::next(rest, i);
    static constexpr std::u32string_view kEndingStarts = U"dtlnmsyğcçk";
    return is_vowel(first) || (i < rest.size() && kEndingStarts.find(first) != std::u32string_view::npos);
  }
  std::string term_ascii = TurkishAsciifier::asciify(term);
  for (const MorphParse& p : parses) {
    if (p.root == term || p.lemma == term || TurkishAsciifier::asciify(p.root) == term_ascii) return true;
    // The root softened before a vowel ("fıtık" → "fıtığ").
    std::string soft = softened(std::string(term));
    if (!soft.empty() && p.root == soft) return true;
  }
  return false;
}

}  // namespace

void detect_health_mentions(std::string_view text, std::vector<PiiEntity>& out) {
  const std::vector<Word> words = words_of(text);
  if (words.empty()) return;
  // Which sentences talk about someone's health (worked out when first
  // asked, from the words of the sentence).
  const size_t sentences = words.back().sentence + 1;
  std::vector<int> health_sentence(sentences, -1);  // level, or -1 when not worked out yet
  std::vector<size_t> first_word(sentences + 1, words.size());
  for (size_t k = words.size(); k-- > 0;) first_word[words[k].sentence] = k;
  for (size_t s = sentences; s-- > 0;) first_word[s] = std::min(first_word[s], first_word[s + 1]);
  auto health_level = [&](size_t s) {
    if (health_sentence[s] < 0) {
      std::string folded;
      for (size_t k = first_word[s]; k < words.size() && words[k].sentence == s; ++k) {
        folded += words[k].folded;
        folded += ' ';
      }
      health_sentence[s] = health_sentence_level(folded);
    }
    return health_sentence[s];
  };
  auto sentence_is_health = [&](size_t s) { return health_level(s) > 0; };
  // Words of taking a medicine right around word k: "ilacı", "reçetedeki"
  // before it, "kullanıyor", "ilacını" after it.
  auto medicine_word_around = [&](size_t k) {
    if (k > 0 && words[k - 1].sentence == words[k].sentence && !words[k - 1].ending_after) {
      const std::string& p = words[k - 1].folded;
      if (p.starts_with("ilac") || p.starts_with("recete")) return true;
    }
    if (k + 1 < words.size() && words[k + 1].sentence == words[k].sentence) {
      const std::string& n = words[k + 1].folded;
      if (n.starts_with("ilac") || n.starts_with("kullan") || n.starts_with("hap") || n == "iciyor" ||
          n == "iciyorum" || n.starts_with("basla") || n.starts_with("yazd") || n.starts_with("yazm") ||
          n.starts_with("verd") || n.starts_with("verm") || n.starts_with("recete")) {
        return true;
      }
    }
    return false;
  };

  // A diagnosis with a first-person ending: "hamileyim", "diyabetim",
  // "astımım var".
  auto first_person_ending = [&](const Word& w) {
    for (std::string_view e : {"yım", "yim", "yum", "yüm", "ım", "im", "um", "üm"}) {
      if (w.lower.size() > e.size() + 3 && w.lower.ends_with(e)) return true;
    }
    return false;
  };
  // A number right after word k, where a dose is written without its unit
  // ("lustral 50 yazdı", "xanax 0.25 verdi").
  auto bare_dose_after = [&](size_t k) {
    if (k + 1 >= words.size() || words[k + 1].sentence != words[k].sentence || !words[k + 1].digits ||
        words[k].ending_after) {
      return false;
    }
    size_t j = k + 2;
    if (j < words.size() && words[j].digits && words[j].sentence == words[k].sentence) ++j;  // "0.25"
    if (j >= words.size() || words[j].sentence != words[k].sentence) return false;
    const std::string& v = words[j].folded;
    return v.starts_with("yaz") || v.starts_with("ver") || v.starts_with("kullan") || v.starts_with("iciyor") ||
           v.starts_with("aliyor") || v.starts_with("basla");
  };
  // A dose ("75 mg") or a form ("inhaler") after word k.
  auto dose_or_form_after = [&](size_t k) {
    if (k + 1 >= words.size() || words[k + 1].sentence != words[k].sentence || words[k].ending_after) return false;
    const Word& next = words[k + 1];
    return (next.digits && k + 2 < words.size() && is_dose_unit(words[k + 2])) || is_medicine_form(next);
  };

  size_t last_emitted = 0;  // words before this one belong to an entity already
  for (size_t i = 0; i < words.size(); ++i) {
    const Word& w = words[i];
    size_t first = i, last = i;
    bool found = false;
    if (auto term = term_at(words, i)) {
      last = term->first;
      // A term of one to three letters ("MS", "DM", "KAH") is also an
      // everyday word or unit: only in capitals, in a sentence about a
      // diagnosis or treatment.
      const bool short_term = i == last && utf8::count(w.lower) <= 3;
      if (short_term) {
        found = !w.digits && is_all_capitals(text.substr(w.start, w.end - w.start)) && health_level(w.sentence) == 3;
      } else {
        found = sentence_is_health(w.sentence) || dose_or_form_after(last) || first_person_ending(words[last]);
      }
      // "Grip aşısı": a vaccine, not a diagnosis.
      if (last + 1 < words.size() && (words[last + 1].folded.starts_with("asi") || words[last + 1].folded == "asilari")) {
        found = false;
      }
    } else if (i > 0 && i > last_emitted && is_generic_head(w) && words[i - 1].sentence == w.sentence &&
               !words[i - 1].digits && !words[i - 1].ending_after && !is_stopword(words[i - 1]) &&
               (words[i - 1].capitalised || is_noun(words[i - 1].lower)) && health_level(w.sentence) >= 2) {
      // A head after a noun, as in "Crohn hastalığı" or "menisküs yırtığı",
      // where the sentence is about a diagnosis.
      first = i - 1;
      found = true;
    } else if (!w.digits && !w.ending_after && utf8::count(w.lower) >= 4 &&
               ((w.capitalised && (dose_or_form_after(i) || (medicine_word_around(i) && sentence_is_health(w.sentence)))) ||
                (!w.capitalised && bare_dose_after(i) &&
                 (health_level(w.sentence) == 3 || (w.sentence > 0 && health_level(w.sentence - 1) == 3))))) {
      // A medicine no list names, known by the dose or form after it
      // ("Klopidogrel 75 mg", "Ventolin inhaler") or by the words of taking
      // medicine around it ("Concerta kullanıyor", "reçetedeki Levotiron"),
      // when it is no everyday word, place or name.
      found = !is_ordinary_word(w.lower) && !NON_NAME_WORDS().contains(w.lower) &&
              !GIVEN_NAMES().contains(w.lower) && !SURNAMES().contains(w.lower);
    }
    if (!found) continue;
    // Words of one phrase stand side by side, with nothing but spaces
    // between them: a comma ends the phrase ("evre 3, Allopurinol").
    auto adjacent = [&](size_t k) {  // words[k] and words[k + 1]
      for (size_t b = words[k].end; b < words[k + 1].start; ++b) {
        if (text[b] != ' ' && text[b] != '\t') return false;
      }
      return true;
    };
    // A head after the term names the diagnosis with it ("menisküs
    // yırtığı", "böbrek taşı").
    if (last + 1 < words.size() && words[last + 1].sentence == w.sentence && !words[last].ending_after &&
        adjacent(last) && is_generic_head(words[last + 1])) {
      ++last;
    }
    // Modifiers before the term ("akut", "kronik", "tip 2").
    while (first > 0 && words[first - 1].sentence == w.sentence && !words[first - 1].ending_after &&
           adjacent(first - 1)) {
      const Word& prev = words[first - 1];
      if (is_modifier(prev)) {
        --first;
      } else if (prev.digits && first >= 2 && adjacent(first - 2) &&
                 (words[first - 2].lower == "tip" || words[first - 2].lower == "evre")) {
        first -= 2;
      } else {
        break;
      }
    }
    // The word before a generic head ("fıstık alerjisi", "Crohn hastalığı"),
    // and the one before it when the two are a compound ("yer fıstığı
    // alerjisi", "inek sütü alerjisi").
    auto qualifies = [&](size_t k) {
      return words[k].sentence == w.sentence && !words[k].digits && !words[k].ending_after && !is_stopword(words[k]) &&
             (words[k].capitalised || is_noun(words[k].lower));
    };
    if (first == i && first == last && first > 0 && is_generic_head(words[last]) && qualifies(first - 1)) {
      --first;
    }
    if (first + 1 == last && first > 0 && is_generic_head(words[last]) && qualifies(first - 1) &&
        is_possessive_compound_word(words[first].lower) && is_noun(words[first - 1].lower)) {
      --first;
    }
    out.push_back(health_entity(text, words[first].start, words[last].end));
    last_emitted = last + 1;
    i = last;
  }
}

}  // namespace selvo
