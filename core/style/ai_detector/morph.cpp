/*
 * Rule-based word analysis for the detector: dictionary lookups, suffix segmentation and ending
 * patterns for tense and voice. A lazily built WordSets is shared by every lookup. It holds the
 * roots and verb roots from the root lexicon resource, plus every surface form of the suffix
 * templates. in_roots, in_verbs and in_suffixes query it, and is_known combines them to accept a
 * root followed by a chain of suffixes. The tense and voice tests work on lowercase words and
 * code-point arrays, and label_colon_counts uses the sentence segmenter and scan_tokens to count
 * colons that close a short label.
 */
#include "style/ai_detector/morph.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

#include "phonology/alphabet.h"
#include "style/ai_detector/text.h"
#include "tokenization/sentence_segmenter.h"
#include "util/resource.h"
#include "util/utf8.h"


namespace selvo::ai_detector {

namespace {

// A transparent hash together with std::equal_to<> lets contains() take a string_view without
// building a std::string.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

constexpr std::array<std::string_view, 94> kSuffixTemplates = {
    "lAr",  "lArI", "Im",    "m",     "In",     "n",     "I",     "sI",    "ImIz",  "mIz",   "InIz",  "nIz",
    "yI",   "nI",   "A",     "yA",    "nA",     "DA",    "nDA",   "DAn",   "nDAn",  "nIn",   "lA",    "ylA",
    "CA",   "ki",   "ken",   "yken",  "DIr",    "yIm",   "sIn",   "Iz",    "yIz",   "sInIz", "k",     "lAr",
    "DI",   "mIş",  "Ar",    "Ir",    "r",      "AcAK",  "yAcAK", "Iyor",  "yor",   "mAktA", "mAlI",  "sA",
    "ysA",  "mA",   "mAz",   "mAm",   "mI",     "yAbil", "Abil",  "yA",    "Il",    "l",     "Iş",    "t",
    "It",   "DIr",  "Ar",    "mAK",   "yIş",    "An",    "yAn",   "DIK",   "Ip",    "yIp",   "ArAk",  "yArAk",
    "IncA", "yIncA", "mAdAn", "DIkçA", "CAsInA", "lIK",  "lI",    "sIz",   "CI",    "sAl",   "lAş",   "lAn",
    "CIK",  "gI",   "gIn",   "IcI",   "yIcI",   "IntI",  "Im",    "ImsI",  "DAş",   "lAt"};

// Built once by sets() and only read afterwards.
struct WordSets {
  StringSet roots;
  StringSet verbs;
  StringSet suffixes;
  size_t longest_suffix = 0;

  // Each line is split on spaces and tabs into at most three fields. The first field always goes
  // into roots. The second also goes into roots, and into verbs when the third field is exactly
  // "Verb". Both are lowered with to_turkish_lower, and empty lines are skipped.
  WordSets() {
    roots.reserve(120000);
    verbs.reserve(8000);
    std::string_view text = resources::root_lexicon();
    size_t start = 0;
    while (start < text.size()) {
      size_t nl = text.find('\n', start);
      if (nl == std::string_view::npos) nl = text.size();
      std::string_view line = text.substr(start, nl - start);
      if (line.ends_with('\r')) line.remove_suffix(1);
      start = nl + 1;
      std::array<std::string_view, 3> fields{};
      size_t nfields = 0;
      size_t k = 0;
      while (k < line.size() && nfields < 3) {
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        const size_t b = k;
        while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
        if (k > b) fields[nfields++] = line.substr(b, k - b);
      }
      if (nfields == 0) continue;
      roots.insert(to_turkish_lower(fields[0]));
      if (nfields >= 2) {
        std::string root = to_turkish_lower(fields[1]);
        if (nfields >= 3 && fields[2] == "Verb") verbs.insert(root);
        roots.insert(std::move(root));
      }
    }
    for (std::string_view t : kSuffixTemplates) {
      for (std::string& s : expand_template(t)) {
        // longest_suffix counts characters, not bytes, because is_known steps over character
        // boundaries.
        longest_suffix = std::max(longest_suffix, utf8::count(s));
        suffixes.insert(std::move(s));
      }
    }
  }
};

const WordSets& sets() {
  static const WordSets s;
  return s;
}

// Lower-case only, unlike is_full_vowel, which also accepts capitals and circumflex vowels.
bool is_high_vowel(char32_t c) { return c == U'ı' || c == U'i' || c == U'u' || c == U'ü'; }

bool is_full_vowel(char32_t c) {
  switch (c) {
    case U'a': case U'e': case U'ı': case U'i': case U'o': case U'ö': case U'u': case U'ü': case U'â': case U'î':
    case U'û': case U'A': case U'E': case U'I': case U'İ': case U'O': case U'Ö': case U'U': case U'Ü': case U'Â':
    case U'Î': case U'Û':
      return true;
    default:
      return false;
  }
}

// Capitals count too ("KİTAPTA").
bool is_voiceless(char32_t c) {
  return is_voiceless_consonant(c) ||
         is_voiceless_consonant(static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
}

std::u32string to_chars(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out += utf8::next(s, i);
  return out;
}

// The last character of s, or 0.
char32_t last_char(std::string_view s) { return char_before(s, s.size()); }

// Words that end like an aorist; predicate_tense rejects them both as the whole word and as the
// stem left after an ending.
constexpr std::array<std::string_view, 40> kAoristLookAlikes = {
    "ağır", "anahtar", "bahar", "beraber", "biber", "diğer", "fakir", "fikir", "haber", "hamam",
    "hayir", "hayır", "hazır", "huzur", "kadar", "karar", "misafir", "miktar", "naber", "namaz",
    "pazar", "pekmez", "peynir", "rehber", "sabır", "sefer", "selamlar", "sıfır", "şair", "şehir",
    "şeker", "şiir", "şükür", "tamam", "tasar", "tekrar", "tesekkur", "teşekkür", "zafer", "zarar"};
// The empty ending comes first, so the bare form is tried before any suffixed reading.
constexpr std::array<std::string_view, 19> kAoristEndings = {
    "", "ım", "im", "um", "üm", "sın", "sin", "sun", "sün", "ız", "iz", "uz", "üz",
    "sınız", "siniz", "sunuz", "sünüz", "lar", "ler"};
constexpr std::array<std::string_view, 6> kProgressiveEndings = {"", "um", "sun", "uz", "sunuz", "lar"};
constexpr std::array<std::string_view, 22> kMaktaEndings = {
    "", "dır", "dir", "yım", "yim", "sın", "sin", "yız", "yiz", "sınız", "siniz",
    "lar", "ler", "dırlar", "dirler", "ydı", "ydi", "ymış", "ymiş", "yken", "ysa", "yse"};
constexpr std::array<std::string_view, 34> kMisEndings = {
    "", "tır", "tir", "tur", "tür", "tı", "ti", "tu", "tü", "sın", "sin", "sun", "sün", "ım", "im", "um", "üm",
    "ız", "iz", "uz", "üz", "sınız", "siniz", "sunuz", "sünüz", "lar", "ler", "lardır", "lerdir", "sa", "se",
    "ken", "çasına", "çesine"};
constexpr std::array<std::string_view, 6> kMisLookAlikes = {"yemiş", "yetmiş", "kamış", "altmış", "gümüş", "dümüş"};
constexpr std::array<std::u32string_view, 46> kPassiveTails = {
    U"mış", U"miş", U"muş", U"müş", U"dı", U"di", U"du", U"dü", U"ır", U"ir", U"ur", U"ür",
    U"acak", U"ecek", U"acağ", U"eceğ", U"makta", U"mekte", U"mak", U"mek", U"ma", U"me", U"abil", U"ebil",
    U"dığ", U"diğ", U"duğ", U"düğ", U"dık", U"dik", U"duk", U"dük", U"ıp", U"ip", U"up", U"üp",
    U"arak", U"erek", U"ınca", U"ince", U"unca", U"ünce", U"malı", U"meli", U"sa", U"se"};
constexpr std::array<std::u32string_view, 15> kParticipleRemainders = {
    U"", U"i", U"a", U"e", U"ı", U"da", U"de", U"in", U"la", U"le", U"lar", U"ler", U"dan", U"den", U"ın"};
constexpr std::array<std::string_view, 38> kCliticEndings = {
    "", "sın", "sin", "sun", "sün", "sınız", "siniz", "sunuz", "sünüz", "yım", "yim", "yum", "yüm",
    "yız", "yiz", "yuz", "yüz", "ydı", "ydi", "ydu", "ydü", "ydım", "ydim", "ydum", "ydüm", "ydın",
    "ydin", "ydun", "ydün", "ydık", "ydik", "yduk", "ydük", "ymış", "ymiş", "ymuş", "ymüş", "yken"};
constexpr std::array<std::string_view, 10> kPastEndings = {"", "m", "n", "k", "nız", "niz", "nuz", "nüz", "lar", "ler"};
constexpr std::array<std::string_view, 21> kCataphoric = {
    "ki", "şu", "işte", "şuna", "şunu", "şudur", "şunda", "şunun", "şuydu", "şundan", "şunlar",
    "şöyle", "şunlara", "şunları", "şöyledir", "şöyleydi", "şunlardır", "aşağıdaki", "aşağıdakiler",
    "aşağıdakileri", "aşağıdakilerdir"};

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

}  // namespace

bool in_roots(std::string_view word) { return sets().roots.contains(word); }
bool in_verbs(std::string_view word) { return sets().verbs.contains(word); }
bool in_suffixes(std::string_view piece) { return sets().suffixes.contains(piece); }
size_t longest_suffix_chars() { return sets().longest_suffix; }

// Builds the product of the alternatives, each placeholder multiplying the number of outputs by
// its choice count. For example, "DAn" gives "dan", "den", "tan" and "ten", and "IncA" gives 4 × 2
// = 8 forms.
std::vector<std::string> expand_template(std::string_view tmpl) {
  std::vector<std::string> out{""};
  for (size_t i = 0; i < tmpl.size();) {
    const char32_t c = utf8::next(tmpl, i);
    std::u32string_view choices;
    switch (c) {
      case U'A': choices = U"ae"; break;
      case U'C': choices = U"cç"; break;
      case U'D': choices = U"dt"; break;
      case U'I': choices = U"ıiuü"; break;
      case U'K': choices = U"kğ"; break;
      default: break;
    }
    if (choices.empty()) {
      for (std::string& s : out) utf8::append(s, c);
      continue;
    }
    std::vector<std::string> next;
    next.reserve(out.size() * choices.size());
    for (const std::string& s : out) {
      for (char32_t ch : choices) {
        std::string t = s;
        utf8::append(t, ch);
        next.push_back(std::move(t));
      }
    }
    out = std::move(next);
  }
  return out;
}

// A final b, c, d, g or ğ is replaced by p, ç, t, k (k for both g and ğ), so "kitab" becomes
// "kitap". Any other final character, or an empty stem, gives nullopt.
std::optional<std::string> unsoften(std::string_view stem) {
  if (stem.empty()) return std::nullopt;
  size_t i = stem.size();
  const char32_t c = utf8::prev(stem, i);
  char32_t hard = 0;
  switch (c) {
    case U'b': hard = U'p'; break;
    case U'c': hard = U'ç'; break;
    case U'd': hard = U't'; break;
    case U'g': case U'ğ': hard = U'k'; break;
    default: return std::nullopt;
  }
  std::string out(stem.substr(0, i));
  utf8::append(out, hard);
  return out;
}

bool has_verb_stem(std::string_view stem) {
  if (in_verbs(stem)) return true;
  const auto hard = unsoften(stem);
  return hard && in_verbs(*hard);
}

bool is_known(std::string_view word) {
  if (in_roots(word)) return true;
  // Byte offsets of the character boundaries.
  std::vector<size_t> at;
  at.reserve(word.size() + 1);
  for (size_t i = 0; i < word.size();) {
    at.push_back(i);
    utf8::next(word, i);
  }
  const size_t n = at.size();
  at.push_back(word.size());
  // Words of at most two characters are known only as whole roots. This check also makes n - 1 >=
  // 2, so both downward loops start in range and stop at 2 without wrapping.
  if (n <= 2) return false;
  const size_t longest = longest_suffix_chars();
  // reachable[k] is set when the characters from k to the end split into known suffixes, each at
  // most `longest` characters. For example, in "evlerde", "e", "de" and "lerde" make positions 6,
  // 5 and 2 reachable.
  std::vector<char> reachable(n + 1, 0);
  reachable[n] = 1;
  for (size_t k = n - 1; k >= 2; --k) {
    for (size_t j = 1; j <= longest && k + j <= n; ++j) {
      if (reachable[k + j] && in_suffixes(word.substr(at[k], at[k + j] - at[k]))) {
        reachable[k] = 1;
        break;
      }
    }
  }
  // Stems are tried longest first, at least two characters long, against the roots both directly
  // and after unsoften. "evlerde" is accepted as soon as some reachable cut leaves a root, such as
  // "ev".
  for (size_t i = n - 1; i >= 2; --i) {
    if (!reachable[i]) continue;
    const std::string_view stem = word.substr(0, at[i]);
    if (in_roots(stem)) return true;
    const auto hard = unsoften(stem);
    if (hard && in_roots(*hard)) return true;
  }
  return false;
}

// Accepts "yor" plus one of kProgressiveEndings when at least two characters precede it and the
// last of them is a high vowel. For example, "geliyorum" has the front "geli".
bool is_iyor(std::string_view word) {
  if (word.find("yor") == std::string_view::npos) return false;
  for (std::string_view e : kProgressiveEndings) {
    const std::string tail = "yor" + std::string(e);
    if (!word.ends_with(tail)) continue;
    const std::string_view front = word.substr(0, word.size() - tail.size());
    if (utf8::count(front) >= 2 && is_high_vowel(last_char(front))) return true;
  }
  return false;
}

// Needs at least two characters before makta/mekte, as in "gelmektedir" with "gel".
bool is_makta(std::string_view word) {
  if (word.find("makta") == std::string_view::npos && word.find("mekte") == std::string_view::npos) return false;
  for (std::string_view e : kMaktaEndings) {
    for (std::string_view base : {"makta", "mekte"}) {
      const std::string tail = std::string(base) + std::string(e);
      if (word.ends_with(tail) && utf8::count(word.substr(0, word.size() - tail.size())) >= 2) return true;
    }
  }
  return false;
}

// Each ending, the empty one included, is removed in turn. The rest must end in mış, miş, muş or
// müş after at least two characters and not be a look-alike. For example, "gelmişti" matches
// through the ending "ti", the base "gelmiş" and the front "gel".
bool is_mis(std::string_view word) {
  if (word.find("ş") == std::string_view::npos) return false;
  for (std::string_view e : kMisEndings) {
    if (!word.ends_with(e)) continue;
    const std::string_view base = word.substr(0, word.size() - e.size());
    bool syllable = false;
    for (std::string_view s : {"mış", "miş", "muş", "müş"}) {
      if (base.ends_with(s)) {
        syllable = utf8::count(base.substr(0, base.size() - s.size())) >= 2;
        break;
      }
    }
    if (syllable && !listed(kMisLookAlikes, base)) return true;
  }
  return false;
}

// From index 2 on, it looks for d/t plus a high vowel followed by k and then "ça"/"çe" or
// lar/ler/tan/ten, or by ğ and any vowel. For example, "geldiğimiz" matches at the 'd' with
// "diği".
bool is_dik(const std::u32string& c) {
  const size_t n = c.size();
  for (size_t i = 2; i + 2 < n; ++i) {
    if ((c[i] != U'd' && c[i] != U't') || !is_high_vowel(c[i + 1])) continue;
    if (c[i + 2] == U'k') {
      if (i + 4 < n && c[i + 3] == U'ç' && (c[i + 4] == U'a' || c[i + 4] == U'e')) return true;
      if (i + 5 < n) {
        const std::u32string_view three(c.data() + i + 3, 3);
        if (three == U"lar" || three == U"ler" || three == U"tan" || three == U"ten") return true;
      }
    } else if (c[i + 2] == U'ğ') {
      if (i + 3 < n && is_full_vowel(c[i + 3])) return true;
    }
  }
  return false;
}

// Either the rest begins with a kPassiveTails entry, or it is an/en followed by exactly one
// kParticipleRemainders entry as the whole remainder. An empty rest (i == size) matches nothing.
bool passive_tail_at(const std::u32string& c, size_t i) {
  if (i > c.size()) return false;
  const std::u32string_view rest(c.data() + i, c.size() - i);
  for (std::u32string_view t : kPassiveTails) {
    if (rest.starts_with(t)) return true;
  }
  if (rest.size() >= 2 && (rest.starts_with(U"an") || rest.starts_with(U"en"))) {
    const std::u32string_view remainder = rest.substr(2);
    return std::find(kParticipleRemainders.begin(), kParticipleRemainders.end(), remainder) !=
           kParticipleRemainders.end();
  }
  return false;
}

// Three shapes are tested, each needing a tail right after. The first is a high vowel at k >= 2
// followed by 'l', with a consonant before it ("yapıldı"). The second is 'l' + high vowel + 'n'
// ("bilinmiş"). The third is 'l' + a/e + 'n', unless the text up to the a/e ends in "kulla".
bool is_passive(const std::u32string& c) {
  const size_t n = c.size();
  if (n < 3) return false;
  for (size_t k = 1; k + 1 < n; ++k) {
    if (k >= 2 && is_high_vowel(c[k])) {
      if (c[k + 1] == U'l' && !is_full_vowel(c[k - 1]) && passive_tail_at(c, k + 2)) return true;
      if (c[k + 1] == U'n' && c[k - 1] == U'l' && passive_tail_at(c, k + 2)) return true;
    }
    if (c[k] == U'l' && k + 2 < n && (c[k + 1] == U'a' || c[k + 1] == U'e') && c[k + 2] == U'n' &&
        passive_tail_at(c, k + 3)) {
      const std::u32string_view head(c.data(), k + 2);
      if (!head.ends_with(U"kulla")) return true;
    }
  }
  return false;
}

bool is_question_clitic(std::string_view word) {
  size_t i = 0;
  if (word.empty() || word[0] != 'm') return false;
  i = 1;
  // The high vowel may be two bytes (ı, ü), hence utf8::next. "mi", "misin" and "miydi" all match.
  if (i >= word.size() || !is_high_vowel(utf8::next(word, i))) return false;
  return listed(kCliticEndings, word.substr(i));
}

namespace {

// The stem itself, or the stem before a "-(y)abil"/"-(y)ebil" ability suffix, must be a verb root.
bool verb_like(std::string_view x) {
  if (has_verb_stem(x)) return true;
  if ((x.ends_with("yabil") || x.ends_with("yebil")) && has_verb_stem(x.substr(0, x.size() - 5))) return true;
  if ((x.ends_with("abil") || x.ends_with("ebil")) && has_verb_stem(x.substr(0, x.size() - 4))) return true;
  return false;
}

bool negative_aorist(std::string_view w) {
  // Built once: maz/mez with person and plural endings, plus four first-person forms. For example,
  // "gelmez" and "yapmayız" match.
  static const std::vector<std::string> endings = [] {
    std::vector<std::string> e;
    for (std::string_view neg : {"maz", "mez"}) {
      for (std::string_view tail : {"", "sın", "sin", "sınız", "sıniz", "sinız", "siniz", "lar", "ler"}) {
        e.push_back(std::string(neg) + std::string(tail));
      }
    }
    for (std::string_view s : {"mam", "mem", "mayız", "meyiz"}) e.emplace_back(s);
    return e;
  }();
  for (const std::string& e : endings) {
    if (w.ends_with(e) && utf8::count(w.substr(0, w.size() - e.size())) >= 2) return true;
  }
  return false;
}

}  // namespace

int predicate_tense(std::optional<std::string_view> last, std::optional<std::string_view> previous) {
  // When the last word is a question clitic, the word before it is tested instead, so in "gelir
  // mi" the word "gelir" is checked.
  if (!last) return kNoTense;
  std::string w = lower_text(*last);
  if (is_question_clitic(w)) {
    if (!previous) return kNoTense;
    w = lower_text(*previous);
  }
  if (listed(kAoristLookAlikes, w)) return kNoTense;
  if (is_iyor(w)) return kProgressive;
  if (negative_aorist(w)) return kAorist;
  // Each ending is removed in turn. The stem must have at least four characters, end in a plain
  // vowel + 'r', and not be a look-alike. For example, "gelirim" with the ending "im" leaves
  // "gelir" and returns kAorist.
  for (std::string_view e : kAoristEndings) {
    if (!w.ends_with(e)) continue;
    const std::string_view stem = std::string_view(w).substr(0, w.size() - e.size());
    const std::u32string sc = to_chars(stem);
    const size_t n = sc.size();
    if (n < 4 || sc[n - 1] != U'r') continue;
    const char32_t v = sc[n - 2];
    if (v != U'a' && v != U'e' && v != U'ı' && v != U'i' && v != U'u' && v != U'ü') continue;
    if (listed(kAoristLookAlikes, stem)) continue;
    // After a high vowel, a 'd' before it, or a 't' after a voiceless consonant, rejects the
    // reading. So "kitaptır" does not count.
    if (is_high_vowel(v)) {
      const char32_t before = sc[n - 3];
      if (before == U'd') continue;
      if (before == U't' && n >= 4 && is_voiceless(sc[n - 4])) continue;
    }
    // Plural forms also end in vowel + 'r', so they count only if the stem without its 'r', or
    // without its vowel and 'r', passes verb_like. For example, "gelirler" counts through the
    // ending "ler" if "gel" is a verb root.
    if (stem.ends_with("lar") || stem.ends_with("ler") || e == "lar" || e == "ler") {
      const std::string_view without_r = stem.substr(0, stem.size() - 1);
      size_t cut = without_r.size();
      utf8::prev(without_r, cut);
      const std::string_view without_vowel_r = without_r.substr(0, cut);
      if (verb_like(without_r) || verb_like(without_vowel_r)) return kAorist;
      continue;
    }
    return kAorist;
  }
  return kNoTense;
}

namespace {

// Placeholder tokens in both cases. scan_tokens skips them along with any apostrophe suffix and
// forgets the last word, so a lead ending in one has no word to test.
constexpr std::array<std::string_view, 10> kMasks = {"<YIL>", "<yıl>", "<SAYI>", "<sayı>", "<ÖZEL>",
                                                      "<özel>", "<URL>", "<url>", "<EPOSTA>", "<eposta>"};

// Whether the last word of a label lead reads as a finite verb (then the
// colon after it does not close a label).
bool finite_verb(const std::string& w) {
  // A word outside the roots counts when, after removing one of kPastEndings, it ends in d/t +
  // high vowel with at least four characters. The part up to and including the d/t must not be a
  // non-verb root, either as it stands or after unsoften. For example, "geldim" gives the front
  // "geldi" and the checked part "geld". Every word is also tried with is_iyor and is_makta.
  if (!in_roots(w)) {
    for (std::string_view e : kPastEndings) {
      if (w.size() <= e.size() || !w.ends_with(e)) continue;
      const std::string_view front = std::string_view(w).substr(0, w.size() - e.size());
      size_t k = front.size();
      const char32_t vowel = utf8::prev(front, k);
      if (!is_high_vowel(vowel) || k == 0) continue;
      size_t m = k;
      const char32_t dt = utf8::prev(front, m);
      if (dt != U'd' && dt != U't') continue;
      if (utf8::count(front) < 4) continue;
      const std::string_view s = front.substr(0, k);
      if (in_roots(s) && !in_verbs(s)) continue;
      const auto hard = unsoften(s);
      if (!hard || !in_roots(*hard) || in_verbs(*hard)) return true;
    }
  }
  return is_iyor(w) || is_makta(w);
}

}  // namespace

// Words are maximal runs of letters and combining marks, and skip_apostrophe_suffix moves past any
// apostrophe suffix after a word or mask. Any other character is stepped over one code point at a
// time. The result tells whether a kCataphoric word occurred, along with the last word seen.
std::pair<bool, std::optional<std::string>> scan_tokens(std::string_view lead) {
  bool found = false;
  std::optional<std::string> last;
  size_t i = 0;
  while (i < lead.size()) {
    if (lead[i] == '<') {
      bool hit = false;
      for (std::string_view m : kMasks) {
        if (lead.substr(i).starts_with(m)) {
          i = skip_apostrophe_suffix(lead, i + m.size());
          last.reset();
          hit = true;
          break;
        }
      }
      if (hit) continue;
    }
    size_t j = i;
    const char32_t c = utf8::next(lead, j);
    if (is_letter(c) || is_mark(c)) {
      size_t end = j;
      while (end < lead.size()) {
        size_t m = end;
        const char32_t d = utf8::next(lead, m);
        if (!is_letter(d) && !is_mark(d)) break;
        end = m;
      }
      const std::string_view word = lead.substr(i, end - i);
      if (listed(kCataphoric, word)) found = true;
      last = std::string(word);
      i = skip_apostrophe_suffix(lead, end);
      continue;
    }
    i = j;
  }
  return {found, last};
}

std::pair<size_t, size_t> label_colon_counts(std::string_view text) {
  size_t colons = 0, labels = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view line = text.substr(start, nl - start);
    start = nl + 1;
    std::vector<size_t> counted;
    for (size_t k = 0; k < line.size(); ++k) {
      if (line[k] != ':') continue;
      size_t m = k + 1;
      // Only a colon followed by white space or the end of the line counts, so "12:30" is ignored.
      if (m == line.size() || is_space(utf8::next(line, m))) counted.push_back(k);
    }
    if (counted.empty()) continue;
    colons += counted.size();
    std::vector<size_t> starts;
    // Sentence starts are byte offsets within the line; the lead of a colon runs from the last
    // start at or before the colon.
    for (const Sentence& s : SentenceSegmenter::segment(line)) starts.push_back(s.start);
    size_t last_examined_sentence = SIZE_MAX;
    for (size_t colon : counted) {
      size_t lead_start = 0;
      size_t sentence = SIZE_MAX;  // the line start when no sentence starts before the colon
      for (size_t s = 0; s < starts.size() && starts[s] <= colon; ++s) {
        lead_start = starts[s];
        sentence = s;
      }
      // Only the first counted colon of each sentence is examined, so two such colons in one
      // sentence add two to colons and at most one to labels.
      if (sentence == last_examined_sentence) continue;
      last_examined_sentence = sentence;
      const std::string_view lead = line.substr(lead_start, colon - lead_start);
      // 1 to 4 words, something alphanumeric.
      size_t words = 0;
      bool in_word = false, alnum = false;
      for (size_t i = 0; i < lead.size();) {
        const char32_t c = utf8::next(lead, i);
        const bool space = is_space(c);
        // A word is a run of non-space code points. For example, "Note: this" has the one-word
        // lead "Note" and counts as a label unless that word fails the checks below.
        if (!space && !in_word) ++words;
        in_word = !space;
        alnum = alnum || is_alnum(c);
      }
      if (words < 1 || words > 4 || !alnum) continue;
      const auto [cataphoric, last] = scan_tokens(lower_text(lead));
      // A cataphoric word, or a finite verb as the last word, means the colon introduces what
      // follows rather than closing a label.
      if (cataphoric) continue;
      if (last && finite_verb(*last)) continue;
      ++labels;
    }
  }
  return {colons, labels};
}

}  // namespace selvo::ai_detector
