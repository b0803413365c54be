// The analyser. For a word it runs, in order:
//  1. trimming and normalisation (Turkish lowercase, â î û to a i u, the
//     typographic apostrophe ’ to ');
//  2. for a word with an inner apostrophe (Ankara'da), the analysis of the
//     joined word restricted to noun readings of the part before the
//     apostrophe, or failing that a temporary proper noun for that part;
//  3. otherwise whole-word entries, then every split into stem and remainder
//     with seven stem lookups, each followed by a depth-first suffix search;
//  4. a stable sort by score (highest first) and formatted string, and the
//     removal of repeated (formatted, secondary part of speech) pairs.
#include "morphology/analyzer.h"

#include "util/json_writer.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "morphology/root_frequency.h"
#include "phonology/alphabet.h"
#include "util/utf8.h"

namespace selvo {

namespace {

constexpr size_t kMaxSuffixes = 10;

bool is_proper_or_abbreviation(SecondaryPos pos) {
  return pos == SecondaryPos::ProperNoun || pos == SecondaryPos::Abbreviation;
}

bool is_uppercase_char(char32_t c) {
  return (c >= U'A' && c <= U'Z') || u_isUUppercase(static_cast<UChar32>(c));
}

std::string normalize(std::string_view trimmed) {
  std::string lower = to_turkish_lower(trimmed);
  std::string out;
  out.reserve(lower.size());
  for (size_t i = 0; i < lower.size();) {
    char32_t c = utf8::next(lower, i);
    switch (c) {
      case U'â': out += 'a'; break;
      case U'î': out += 'i'; break;
      case U'û': out += 'u'; break;
      case U'\u2019': out += '\''; break;
      default: utf8::append(out, c);
    }
  }
  return out;
}

char32_t last_char(std::string_view s) {
  if (s.empty()) return 0;
  size_t i = s.size();
  return utf8::prev(s, i);
}

bool has_apostrophe(std::string_view s) {
  return s.find('\'') != std::string_view::npos || s.find("\u2019") != std::string_view::npos;
}

std::vector<std::string> tags_of(const std::vector<std::string_view>& tags) {
  return std::vector<std::string>(tags.begin(), tags.end());
}

// Suffixes that derive a new word (a new part of speech, voice or verb from
// a noun) rather than inflect one.
bool is_derivation(std::string_view tag) {
  static const std::unordered_set<std::string_view> kDerivations = {
      "Dim", "Ness", "With", "Without", "Agt", "NounToVerb", "BecomeVerb", "CausVerb", "Inf", "ActN",
      "Manner", "DevN", "DevGi", "DevGin", "DevGen", "PresPart", "PastPart", "FutPart", "Caus", "Pass",
      "Ly", "Related", "RelClitic", "While", "SinceDoingSo", "WithoutHavingDoneSo", "AdvErek", "AdvInce", "AdvIp",
  };
  return kDerivations.contains(tag);
}

// How a root was found in the word: as written, or through one of the
// regular stem changes undone (kitab -> kitap, burn -> burun, hakk -> hak),
// or through another rewriting (a verb's narrowed vowel, the k before -ce).
enum class RootShape : uint8_t { Plain, Softened, VowelDropped, Doubled, Narrowed, Other };

// What the previous written suffix form leaves for the next one to match.
enum class FormEnd : uint8_t {
  Other,
  SoftK,       // a final k whose transition also has the ğ spelling (-cek, -lik)
  G,           // a final ğ (-eceğ, -liğ): a vowel must follow
  Possessive,  // a third-person possessive: a case ending takes the pronominal n
};

// What the path so far leaves for the next suffix: how the last written
// form ended and which suffix was taken last (written or not).
struct Previous {
  FormEnd end = FormEnd::Other;
  uint8_t suffix = 0;  // the SuffixType of the last suffix + 1; 0 at the root

  bool after(SuffixType type) const { return suffix == static_cast<uint8_t>(type) + 1; }
  uint64_t bits() const { return (static_cast<uint64_t>(end) << 7) | suffix; }  // 9 bits
};

bool offers(const SuffixTransition& t, std::string_view form) {
  for (const std::string& f : t.surfaces) {
    if (f == form) return true;
  }
  return false;
}

// `form` with the character at byte offset `at` (of `old_len` bytes)
// replaced by `c`.
std::string with_char(std::string_view form, size_t at, size_t old_len, char32_t c) {
  std::string out(form.substr(0, at));
  utf8::append(out, c);
  out.append(form.substr(at + old_len));
  return out;
}

// The first vowel of a form, or 0.
char32_t first_vowel_of(std::string_view form) {
  for (size_t i = 0; i < form.size();) {
    const char32_t c = utf8::next(form, i);
    if (is_vowel(c)) return c;
  }
  return 0;
}

// The vowel that harmony puts in place of `v` (a two-way or four-way
// vowel) after a vowel of the given backness and rounding; other vowels
// stay.
char32_t harmonious(char32_t v, bool back, bool round) {
  if (v == U'a' || v == U'e') return back ? U'a' : U'e';
  if (v == U'ı' || v == U'i' || v == U'u' || v == U'ü') return back ? (round ? U'u' : U'ı') : (round ? U'ü' : U'i');
  return v;
}

// Whether two forms differ at most in their vowels.
bool same_consonants(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = utf8::next(a, i), y = utf8::next(b, j);
    if (is_vowel(x) != is_vowel(y) || (!is_vowel(x) && x != y)) return false;
  }
  return i == a.size() && j == b.size();
}

// The root and the path so far, for the spelling checks of a strict search.
struct SpellingContext {
  std::string_view word;  // the whole normalised word
  size_t root_end = 0;    // bytes of the word spelled by the root
  RootShape shape = RootShape::Plain;
  const DictionaryItem* item = nullptr;
  bool apostrophe = false;  // the word was written with one (TBMM'ye)
};

// Whether `form`, a written form of transition `t` that the word spells at
// byte `at`, is the form Turkish spelling calls for there, among the forms
// the transition offers: the vowel that harmony gives after the last vowel
// before it (front vowels after a root marked InverseHarmony), t for d, ç
// for c and k for g after a voiceless consonant, the buffer letter or the
// linking vowel that the preceding letter asks for, the pronominal n after
// a third-person possessive, ğ rather than k before a vowel, and the root's
// softening, vowel drop or doubling exactly before a vowel. A form is
// rejected only when the transition offers the spelling that should have
// been used instead, so suffixes that do not alternate are never rejected.
// The narrowed negatives (mi, yemi, ...) are only written before -yor.
bool well_formed(const SuffixTransition& t, std::string_view form, size_t at, Previous previous,
                 const SpellingContext& ctx) {
  if (form.empty()) return true;
  const std::string_view before = ctx.word.substr(0, at);
  size_t i = 0;
  const char32_t first = utf8::next(form, i);
  const size_t first_len = i;
  const bool starts_vowel = is_vowel(first);
  char32_t last = 0;
  if (!before.empty()) {
    size_t j = before.size();
    last = utf8::prev(before, j);
  }

  // The root's own sound changes.
  if (at == ctx.root_end) {
    switch (ctx.shape) {
      case RootShape::Softened: {
        // k softens to ğ after a vowel and to g after n (hendeği, rengi).
        if (!starts_vowel || before.size() < 2) return false;
        size_t k = before.size();
        const char32_t soft = utf8::prev(before, k);
        const char32_t ahead = utf8::prev(before, k);
        if ((soft == U'g' && is_vowel(ahead)) || (soft == U'ğ' && !is_vowel(ahead))) return false;
        break;
      }
      case RootShape::VowelDropped:
      case RootShape::Doubled:
        if (!starts_vowel) return false;
        break;
      case RootShape::Plain:
        // A root that must soften or lose a vowel before a vowel (kitap,
        // burun, git) cannot take one unchanged. Doubling is not enforced:
        // its mark often belongs to a homograph (ad "name" is not add, hal
        // "state" is not hall).
        if (starts_vowel && (ctx.item->has(RootAttribute::VowelDrop) || ctx.item->has(RootAttribute::Voicing))) {
          return false;
        }
        break;
      case RootShape::Narrowed:
      case RootShape::Other:
        break;
    }
  }

  // The previous form's ending.
  if (previous.end == FormEnd::SoftK && starts_vowel) return false;
  if (previous.end == FormEnd::G && !starts_vowel) return false;
  if (previous.end == FormEnd::Possessive && offers(t, "n" + std::string(form))) return false;
  if (previous.end != FormEnd::Possessive && first == U'n' && form.size() > 1 && !is_vowel(static_cast<unsigned char>(form[1])) &&
      offers(t, form.substr(1))) {
    return false;  // kitabımnda for kitabımda
  }

  // A name or an abbreviation takes its inflections after an apostrophe
  // (Ankara'da, not ankarada); derivations are written on (Ankaralı).
  if (at == ctx.root_end && !ctx.apostrophe && is_proper_or_abbreviation(ctx.item->secondary_pos) &&
      !is_derivation(tag(t.suffix))) {
    return false;
  }

  // Derivations that only some stems take (bilim, sevgi, durgun, yorgan,
  // korkut) are left to the lexicon's own entries for the derived words:
  // written on any stem they make words no one writes (kalkım, gelit).
  if (t.suffix == SuffixType::DevN || t.suffix == SuffixType::DevGi || t.suffix == SuffixType::DevGin ||
      t.suffix == SuffixType::DevGen || (t.suffix == SuffixType::Caus && form.size() > 1 && form.back() == 't')) {
    return false;
  }

  // The short persons (geldim, gelsen, geldik, geldiniz) only after the
  // past and the conditional.
  if ((t.from == MorphState::AfterTense || t.from == MorphState::AfterCopula) &&
      (t.suffix == SuffixType::A1sg || t.suffix == SuffixType::A2sg || t.suffix == SuffixType::A1pl ||
       t.suffix == SuffixType::A2pl) &&
      (form == "m" || form == "k" || first == U'n') &&
      !(previous.after(SuffixType::Past) || previous.after(SuffixType::Cond) || previous.after(SuffixType::CopPast) ||
        previous.after(SuffixType::CopCond))) {
    return false;
  }

  // The optative's first person plural only after the optative, and a
  // verbal plural after a case only after the locative or değil.
  if (t.suffix == SuffixType::A1pl && (form == "lım" || form == "lim") && !previous.after(SuffixType::Opt)) return false;
  if (t.from == MorphState::AfterCase && t.suffix == SuffixType::VA3pl && !previous.after(SuffixType::Loc) &&
      previous.suffix != 0) {
    return false;
  }

  // Narrowed negatives only before -yor.
  if (t.suffix == SuffixType::Neg || t.suffix == SuffixType::NegAbil) {
    size_t k = form.size();
    const char32_t end = utf8::prev(form, k);
    if ((end == U'ı' || end == U'i' || end == U'u' || end == U'ü') &&
        !ctx.word.substr(at + form.size()).starts_with("yor")) {
      return false;
    }
  }

  // Vowel harmony of the form's first vowel.
  std::optional<char32_t> harmony;
  size_t harmony_at = std::string_view::npos;
  for (size_t k = before.size(); k > 0;) {
    const char32_t c = utf8::prev(before, k);
    if (is_vowel(c)) {
      harmony = c;
      harmony_at = k;
      break;
    }
  }
  if (!harmony) {
    // A root without a vowel (a letter, an abbreviation) takes its endings
    // after an apostrophe, by the name of its letters; written on, a suffix
    // whose vowels alternate has nothing to agree with.
    if (!ctx.apostrophe) {
      for (const std::string& other : t.surfaces) {
        if (other != form && same_consonants(other, form)) return false;
      }
    }
  } else {
    if (harmony_at < ctx.root_end && ctx.shape == RootShape::VowelDropped) {
      // burn-u, vakt-i: the dropped vowel still sets the harmony.
      if (std::optional<char32_t> v = last_vowel(ctx.item->root)) harmony = v;
    }
    bool back = is_back_vowel(*harmony);
    bool round = is_rounded_vowel(*harmony);
    if (at == ctx.root_end && ctx.shape == RootShape::Narrowed) {
      // The verb's final a or e narrowed before -iyor takes the backness of
      // that vowel and the rounding of the one before it: başl-ıyor,
      // oyn-uyor, hayall-iyor, söyl-üyor.
      std::string_view root = ctx.item->root;
      size_t k = root.size();
      const char32_t final_vowel = k > 0 ? utf8::prev(root, k) : 0;
      back = final_vowel == U'a';
      std::optional<char32_t> before_final = last_vowel(root.substr(0, k));
      round = before_final && is_rounded_vowel(*before_final);
    }
    // The form is wrong when the transition has another spelling of it
    // (the same consonants) whose first vowel is the one harmony wants;
    // later vowels follow within the form (ımız, imiz; ebil, abil).
    const char32_t vowel = first_vowel_of(form);
    const char32_t wanted = harmonious(vowel, back, round);
    if (vowel != wanted) {
      bool offered = false;
      for (const std::string& other : t.surfaces) {
        offered = offered || (first_vowel_of(other) == wanted && same_consonants(other, form));
      }
      // After a root marked InverseHarmony the front vowel is expected, but
      // the regular one is accepted too: the mark often belongs to a
      // homograph (sol the note, solü; sol "left", solda).
      const bool inverse = harmony_at < ctx.root_end && ctx.item->has(RootAttribute::InverseHarmony);
      if (offered && !(inverse && vowel == harmonious(vowel, false, round))) return false;
    }
  }

  // Voicing of the first consonant.
  char32_t pair = 0;
  switch (first) {
    case U'd': pair = U't'; break;
    case U't': pair = U'd'; break;
    case U'c': pair = U'ç'; break;
    case U'ç': pair = U'c'; break;
    case U'g': pair = U'k'; break;
    case U'k': pair = U'g'; break;
    default: break;
  }
  if (pair != 0 && last != 0) {
    const bool voiceless_form = first == U't' || first == U'ç' || first == U'k';
    if (voiceless_form != is_voiceless_consonant(last) && offers(t, with_char(form, 0, first_len, pair))) return false;
  }

  // Buffer letters and linking vowels.
  if (last != 0) {
    if (is_vowel(last)) {
      if (starts_vowel) {
        if (form.size() > first_len && offers(t, form.substr(first_len))) return false;  // okuar, arabaım
        for (std::string_view buffer : {"y", "n", "s", "ş"}) {
          if (offers(t, std::string(buffer) + std::string(form))) return false;  // arabaı
        }
      }
    } else if (!starts_vowel) {
      if ((first == U'y' || first == U'n' || first == U's' || first == U'ş') && form.size() > first_len) {
        size_t k = first_len;
        if (is_vowel(utf8::next(form, k)) && offers(t, form.substr(first_len))) return false;  // kitapyı
      }
      // The causative is -t after l and r of a longer stem as after a vowel
      // (bayılt, delirt; but öl-dür).
      size_t vowels = 0;
      for (size_t k = 0; k < before.size();) vowels += is_vowel(utf8::next(before, k)) ? 1 : 0;
      const bool causative_t = t.suffix == SuffixType::Caus && (last == U'l' || last == U'r') && vowels >= 2;
      // Both az-cık and az-ıcık are diminutives.
      const bool free_link = causative_t || t.suffix == SuffixType::Dim;
      for (char32_t v : {U'a', U'e', U'ı', U'i', U'u', U'ü'}) {
        if (free_link) break;
        std::string linked = utf8::encode(v);
        linked.append(form);
        if (offers(t, linked)) return false;  // kitapm, gelr
      }
    }
  }
  return true;
}

// What a written form leaves for the next one.
FormEnd form_end(const SuffixTransition& t, std::string_view form) {
  if (t.suffix == SuffixType::P3sg || t.suffix == SuffixType::P3pl) return FormEnd::Possessive;
  if (form.ends_with("ğ")) return FormEnd::G;
  if (form.ends_with("k")) {
    std::string soft(form.substr(0, form.size() - 1));
    soft += "ğ";
    if (offers(t, soft)) return FormEnd::SoftK;
  }
  return FormEnd::Other;
}

// The depth-first suffix search from one root entry.
//
// Two transitions can carry the same suffix type and forms (the causative
// and the passive appear twice), so the same chain of tags can reach the
// same point of the word along several paths, and a word like gel+dir+dir+...
// would otherwise cost 2^depth. Two memos keep the search linear in
// practice without changing what it returns:
//  - a point (state, part of speech, class of the last letter, position,
//    depth) from which the search once emitted nothing never emits anything,
//    so it is not searched again;
//  - when the caller deduplicates anyway (`collapse_repeats`), a point
//    reached again with the same chain of tags would only emit copies of
//    analyses already emitted, so it is skipped as well.
class SuffixSearch {
 public:
  SuffixSearch(const TurkishMorphotactics& graph, const DictionaryItem& item, std::string_view surface,
               float score, bool collapse_repeats, std::vector<MorphParse>& out)
      : graph_(graph), item_(item), surface_(surface), score_(score), collapse_(collapse_repeats), out_(out) {
    tags_.reserve(kMaxSuffixes + 1);
  }

  // Makes the search strict: every form must pass well_formed() for the
  // word `word`, whose suffixes start after its first `root_end` bytes,
  // spelled by a root found in this shape.
  void spell_strictly(std::string_view word, size_t root_end, RootShape shape, bool apostrophe) {
    strict_ = true;
    spelling_.apostrophe = apostrophe;
    spelling_.word = word;
    spelling_.root_end = root_end;
    spelling_.shape = shape;
    spelling_.item = &item_;
  }

  void run(MorphState state, PrimaryPos pos, char32_t last_letter, std::string_view rest) {
    tags_.assign(1, short_tag(item_.primary_pos));
    chain_ = 0;
    total_ = rest.size();
    step(state, pos, last_letter, rest, 0, Previous{});
  }

 private:
  // What the passive's form conditions look at.
  static uint64_t letter_class(char32_t c) { return is_vowel(c) ? 0 : c == U'l' ? 1 : 2; }

  // Below this depth a point can be reached along few paths; the memos
  // only pay for themselves deeper down.
  static constexpr size_t kMemoDepth = 3;
  // Positions are packed into 24 bits; longer words go without memos (the
  // depth limit still bounds their search).
  static constexpr size_t kMemoMaxText = size_t{1} << 24;

  struct Key128Hash {
    size_t operator()(unsigned __int128 k) const noexcept {
      uint64_t lo = static_cast<uint64_t>(k), hi = static_cast<uint64_t>(k >> 64);
      return std::hash<uint64_t>{}(lo ^ (hi * 0x9E3779B97F4A7C15ull));
    }
  };

  void step(MorphState state, PrimaryPos pos, char32_t last_letter, std::string_view rest, size_t depth,
            Previous previous) {
    if (depth > kMaxSuffixes) return;
    if (rest.empty()) {
      if (strict_ && previous.end == FormEnd::G) return;  // geleceğ
      emit(pos);
      return;
    }
    const bool memo = depth >= kMemoDepth && total_ < kMemoMaxText;
    // The point: what the previous suffix left (9 bits, only a strict
    // search looks at it), position (24), depth (4), state (5), part of
    // speech (4), letter class (2). Within one word the text before a
    // position is fixed, so nothing else decides what a strict search
    // accepts from here.
    uint64_t point = 0;
    unsigned __int128 seen = 0;
    if (memo) {
      point = (previous.bits() << 40) | (static_cast<uint64_t>(total_ - rest.size()) << 16) |
              (static_cast<uint64_t>(depth) << 12) | (static_cast<uint64_t>(state) << 6) |
              (static_cast<uint64_t>(pos) << 2) | letter_class(last_letter);
      if (dead_.contains(point)) return;
      if (collapse_) {
        // The chain of suffix types (7 bits each, at most 10) and the point
        // (49 bits).
        seen = (chain_ << 49) | point;
        auto it = visited_.find(seen);
        if (it != visited_.end()) {
          // The earlier visit is complete (every step consumes text, so it
          // is not an ancestor); count what it emitted for the dead memo.
          if (it->second) ++emitted_;
          return;
        }
      }
    }
    const size_t emitted_before = emitted_;
    const auto& table = graph_.table();
    const unsigned char first_byte = static_cast<unsigned char>(rest[0]);
    for (uint16_t index : graph_.leaving(state)) {
      if (!graph_.may_start(index, first_byte)) continue;
      const SuffixTransition& t = table[index];
      if (!suffix_allowed(t.suffix, pos, depth)) continue;
      const PrimaryPos next_pos = pos_after(t.suffix, pos);
      for (const std::string& form : t.surfaces) {
        if (!form.empty() && static_cast<unsigned char>(form[0]) != first_byte) continue;
        if (!rest.starts_with(form)) continue;
        if (!surface_allowed(t.suffix, form, last_letter)) continue;
        Previous next = previous;
        if (strict_) {
          const size_t at = spelling_.word.size() - rest.size();
          if (!well_formed(t, form, at, previous, spelling_)) continue;
          if (!form.empty()) next.end = form_end(t, form);
          next.suffix = static_cast<uint8_t>(static_cast<uint8_t>(t.suffix) + 1);
        }
        tags_.push_back(tag(t.suffix));
        const unsigned __int128 saved = chain_;
        chain_ = (chain_ << 7) | static_cast<unsigned __int128>(static_cast<uint8_t>(t.suffix) + 1);
        // An unwritten morpheme leaves the last letter as it was.
        step(t.to, next_pos, form.empty() ? last_letter : last_char(form), rest.substr(form.size()), depth + 1,
             next);
        chain_ = saved;
        tags_.pop_back();
      }
    }
    if (memo) {
      const bool productive = emitted_ != emitted_before;
      if (!productive) dead_.insert(point);
      if (collapse_) visited_.emplace(seen, productive);
    }
  }

  void emit(PrimaryPos pos) {
    ++emitted_;
    MorphParse p;
    p.surface = std::string(surface_);
    p.lemma = item_.lemma;
    p.root = item_.root;
    p.primary_pos = item_.primary_pos;
    p.pos = pos;
    p.secondary_pos = item_.secondary_pos;
    p.morpheme_tags = tags_of(tags_);
    p.formatted = format_parse(p.lemma, p.primary_pos, p.root, p.morpheme_tags);
    p.score = score_;
    out_.push_back(std::move(p));
  }

  const TurkishMorphotactics& graph_;
  const DictionaryItem& item_;
  std::string_view surface_;
  float score_;
  bool collapse_;
  std::vector<MorphParse>& out_;
  std::vector<std::string_view> tags_;
  bool strict_ = false;
  SpellingContext spelling_;
  unsigned __int128 chain_ = 0;  // suffix types taken so far, 7 bits each (type + 1)
  size_t total_ = 0;
  size_t emitted_ = 0;
  std::unordered_set<uint64_t> dead_;
  std::unordered_map<unsigned __int128, bool, Key128Hash> visited_;  // chain + point -> emitted anything
};

enum class Guess { None, Number, Word };

// Signs written for a word: percent, per mille, currencies, the ampersand.
bool is_word_sign(std::string_view s) {
  static constexpr std::string_view kSigns[] = {"%", "‰", "$", "€", "£", "₺", "¥", "&"};
  for (std::string_view k : kSigns) {
    if (s == k) return true;
  }
  return false;
}

// What a word without analysis looks like: a number (ASCII digits and the
// separators . , : / - + %, at least one digit), a word (letters, digits and
// inner hyphens or periods, at least one vowel or digit; an abbreviation,
// such a run ending in a period; or a sign read as a word, % $ € ...), or
// neither.
Guess guess_kind(std::string_view s) {
  if (s.empty()) return Guess::None;
  if (is_word_sign(s)) return Guess::Word;
  bool digit = false, number = true;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (!(c == '.' || c == ',' || c == ':' || c == '/' || c == '-' || c == '+' || c == '%')) {
      number = false;
      break;
    }
  }
  if (number) return digit ? Guess::Number : Guess::None;
  bool vowel_or_digit = false;
  char32_t prev = 0;
  for (size_t i = 0; i < s.size();) {
    const bool at_start = i == 0;
    const char32_t c = utf8::next(s, i);
    if (c == U'.' && i == s.size() && !at_start && prev != U'-' && prev != U'.') {
      return Guess::Word;  // an abbreviation: St., Co.
    }
    if (c == U'-' || c == U'.') {
      if (at_start || i == s.size() || prev == U'-' || prev == U'.') return Guess::None;
    } else if (c >= U'0' && c <= U'9') {
      vowel_or_digit = true;
    } else if (u_isalpha(static_cast<UChar32>(c))) {
      vowel_or_digit = vowel_or_digit || is_vowel(c);
    } else {
      return Guess::None;
    }
    prev = c;
  }
  return vowel_or_digit ? Guess::Word : Guess::None;
}

float suffixed_score(const DictionaryItem& item, bool apostrophe) {
  if (is_proper_or_abbreviation(item.secondary_pos)) return apostrophe ? 0.98f : 0.6f;
  return 0.95f;
}


// How plausible an analysis is, for ordering analyses of equal score;
// higher is better. Weighs how often the root is a lemma in annotated text
// (in total and with this part of speech), the number of derivations and of
// suffixes, and the length of the root. The weights were fitted on the
// treebank training splits the frequencies come from.
double plausibility(const MorphParse& p) {
  // Fitted with tools/fit_analysis_order.py (first-analysis lemma on the
  // training splits, each token's own use left out: 81.6 % with the
  // formatted order alone, 94.6 % with these weights, on ambiguous tokens).
  constexpr double kTotalWeight = 1.0;
  constexpr double kPosWeight = 0.25;
  constexpr double kDerivationWeight = 3.0;
  constexpr double kSuffixWeight = 1.5;
  constexpr double kRootCharWeight = 0.2;
  const RootFrequency& freq = RootFrequency::shared();
  const std::string_view key = p.primary_pos == PrimaryPos::Verb ? std::string_view(p.root) : std::string_view(p.lemma);
  double derivations = 0, suffixes = 0;
  for (size_t i = 1; i < p.morpheme_tags.size(); ++i) {
    const std::string& t = p.morpheme_tags[i];
    if (t == "A3sg" || t == "Nom") continue;
    ++suffixes;
    if (is_derivation(t)) ++derivations;
  }
  return kTotalWeight * std::log1p(freq.total(key)) + kPosWeight * std::log1p(freq.count(key, p.primary_pos)) -
         kDerivationWeight * derivations - kSuffixWeight * suffixes +
         kRootCharWeight * static_cast<double>(utf8::count(p.root));
}

// Analyses by score (highest first), then by plausibility, then by the
// formatted string, so the order is deterministic; repeated (formatted,
// secondary) pairs are dropped after the first.
void sort_and_dedupe(std::vector<MorphParse>& parses) {
  if (parses.size() < 2) return;
  std::vector<std::pair<double, size_t>> keys;
  keys.reserve(parses.size());
  for (size_t i = 0; i < parses.size(); ++i) keys.emplace_back(plausibility(parses[i]), i);
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
    const MorphParse& a = parses[x.second];
    const MorphParse& b = parses[y.second];
    if (a.score != b.score) return a.score > b.score;
    if (x.first != y.first) return x.first > y.first;
    return a.formatted < b.formatted;
  });
  std::vector<MorphParse> sorted;
  sorted.reserve(parses.size());
  for (const auto& k : keys) sorted.push_back(std::move(parses[k.second]));
  parses = std::move(sorted);
  std::unordered_set<std::string> seen;
  std::vector<MorphParse> kept;
  kept.reserve(parses.size());
  for (MorphParse& p : parses) {
    std::string key = p.formatted;
    key += '\0';
    key += static_cast<char>(p.secondary_pos);
    if (seen.insert(std::move(key)).second) kept.push_back(std::move(p));
  }
  parses = std::move(kept);
}

size_t longest_root(const RootLexicon& lex) {
  size_t n = 0;
  for (const DictionaryItem& item : lex.items()) n = std::max(n, item.root.size());
  return n;
}

}  // namespace

std::string_view secondary_short_code(SecondaryPos pos) noexcept {
  static constexpr std::string_view kCodes[kSecondaryPosCount] = {
      "", "Prop", "Time", "Ord", "Card", "Dist", "Percent", "Demons", "Pers", "Reflex", "Recip",
      "Quant", "Ques", "Rel", "Abbrv",
  };
  auto i = static_cast<size_t>(pos);
  return i < kSecondaryPosCount ? kCodes[i] : std::string_view();
}

std::string format_parse(std::string_view lemma, PrimaryPos primary_pos, std::string_view root,
                         const std::vector<std::string>& morpheme_tags) {
  std::string s;
  s.reserve(lemma.size() + root.size() + 16 + morpheme_tags.size() * 6);
  s += '[';
  s += lemma;
  s += ':';
  s += short_tag(primary_pos);
  s += "] ";
  s += root;
  s += ':';
  for (size_t i = 0; i < morpheme_tags.size(); ++i) {
    if (i) s += '+';
    s += morpheme_tags[i];
  }
  return s;
}

void MorphParse::write_json(JsonWriter& w) const {
  w.begin_object();
  w.key("surface").value(surface);
  w.key("lemma").value(lemma);
  w.key("root").value(root);
  w.key("primary_pos").value(name(primary_pos));
  w.key("pos").value(name(pos));
  w.key("secondary_pos").value(name(secondary_pos));
  w.key("morpheme_tags").begin_array();
  for (const std::string& tag : morpheme_tags) w.value(tag);
  w.end_array();
  w.key("formatted").value(formatted);
  w.key("score").value(score);
  w.end_object();
}

Result<std::string> MorphParse::to_json() const {
  JsonWriter w;
  write_json(w);
  return std::move(w).finish();
}

// ---------------------------------------------------------------------------

TurkishMorphology::TurkishMorphology()
    : graph_(&TurkishMorphotactics::shared()), lexicon_(&RootLexicon::shared()) {
  static const size_t shared_longest = longest_root(RootLexicon::shared());
  longest_root_ = shared_longest;
}

TurkishMorphology::TurkishMorphology(RootLexicon lexicon)
    : graph_(&TurkishMorphotactics::shared()),
      owned_(std::make_unique<RootLexicon>(std::move(lexicon))),
      lexicon_(owned_.get()),
      longest_root_(longest_root(*owned_)) {}

TurkishMorphology::TurkishMorphology(const TurkishMorphology& other)
    : graph_(other.graph_),
      owned_(other.owned_ ? std::make_unique<RootLexicon>(*other.owned_) : nullptr),
      lexicon_(owned_ ? owned_.get() : other.lexicon_),
      longest_root_(other.longest_root_) {}

TurkishMorphology& TurkishMorphology::operator=(const TurkishMorphology& other) {
  if (this != &other) {
    TurkishMorphology copy(other);
    *this = std::move(copy);
  }
  return *this;
}

size_t TurkishMorphology::max_suffix_bytes() const noexcept {
  static const size_t bound = [] {
    size_t longest_form = 0;
    for (const SuffixTransition& t : TurkishMorphotactics::shared().transitions()) {
      for (const std::string& form : t.surfaces) longest_form = std::max(longest_form, form.size());
    }
    return 10 * longest_form;  // at most ten suffixes
  }();
  return bound;
}

size_t TurkishMorphology::max_plain_bytes() const noexcept { return longest_root_ + 4 + max_suffix_bytes(); }

RootLexicon& TurkishMorphology::own_lexicon() {
  if (!owned_) {
    owned_ = std::make_unique<RootLexicon>(*lexicon_);
    lexicon_ = owned_.get();
  }
  return *owned_;
}

void TurkishMorphology::load_dictionary_str(std::string_view text) {
  own_lexicon().load_from_str(text);
  longest_root_ = longest_root(*owned_);
}

Result<void> TurkishMorphology::load_dictionary_file(const std::string& path) {
  if (owned_) {
    Result<void> r = owned_->load_from_file(path);
    longest_root_ = longest_root(*owned_);
    return r;
  }
  // Load into a copy first, so that a file that cannot be opened leaves
  // this instance reading the shared lexicon.
  auto copy = std::make_unique<RootLexicon>(*lexicon_);
  size_t before = copy->item_count();
  Result<void> r = copy->load_from_file(path);
  if (r.ok() || copy->item_count() != before) {
    owned_ = std::move(copy);
    lexicon_ = owned_.get();
    longest_root_ = longest_root(*owned_);
  }
  return r;
}

void TurkishMorphology::analyze_plain(std::string_view word, std::string_view surface, bool capitalized,
                                      bool apostrophe, bool strict, std::vector<MorphParse>& out) const {
  const RootLexicon& lex = *lexicon_;

  // Whole-word entries.
  for (const DictionaryItem& item : lex.lookup(word)) {
    MorphParse p;
    p.surface = std::string(surface);
    p.lemma = item.lemma;
    p.root = item.root;
    p.primary_pos = item.primary_pos;
    p.pos = item.primary_pos;
    p.secondary_pos = item.secondary_pos;
    switch (item.primary_pos) {
      case PrimaryPos::Pron: p.morpheme_tags = {"Pron", "A3sg", "Nom"}; break;
      case PrimaryPos::Verb: p.morpheme_tags = {"Verb", "Imp", "A2sg"}; break;
      case PrimaryPos::Adj: case PrimaryPos::Adv: case PrimaryPos::Num: case PrimaryPos::Conj:
      case PrimaryPos::Postp: case PrimaryPos::Interj: case PrimaryPos::Q: case PrimaryPos::Punc:
      case PrimaryPos::Dup: case PrimaryPos::Unknown: case PrimaryPos::Det:
        p.morpheme_tags = {std::string(short_tag(item.primary_pos))};
        break;
      default: p.morpheme_tags = {"Noun", "A3sg", "Nom"}; break;
    }
    p.formatted = format_parse(p.lemma, p.primary_pos, p.root, p.morpheme_tags);
    if (!capitalized && is_proper_or_abbreviation(item.secondary_pos)) {
      p.score = 0.65f;
    } else if (item.primary_pos == PrimaryPos::Verb) {
      p.score = 0.95f;
    } else {
      p.score = 1.0f;
    }
    out.push_back(std::move(p));
  }

  // Character boundaries of the word.
  std::vector<size_t> bounds;
  bounds.reserve(word.size() + 1);
  for (size_t i = 0; i < word.size();) {
    bounds.push_back(i);
    utf8::next(word, i);
  }
  bounds.push_back(word.size());
  const size_t n = bounds.size() - 1;

  enum class Need { Any, Voicing, VowelDrop, Doubling, Verb, Pron };
  std::string variant;
  variant.reserve(word.size() + 4);

  for (size_t k = 1; k < n; ++k) {
    // No stem variant is more than 4 bytes shorter than the stem (undoubling
    // drops one character), so beyond this no lookup can find a root.
    if (bounds[k] > longest_root_ + 4) break;
    const std::string_view stem = word.substr(0, bounds[k]);
    const std::string_view rest = word.substr(bounds[k]);

    auto search = [&](std::string_view s, Need need, RootShape shape) {
      for (const DictionaryItem& item : lex.lookup(s)) {
        switch (need) {
          case Need::Any: break;
          case Need::Voicing: if (!item.has(RootAttribute::Voicing)) continue; break;
          case Need::VowelDrop: if (!item.has(RootAttribute::VowelDrop)) continue; break;
          case Need::Doubling: if (!item.has(RootAttribute::Doubling)) continue; break;
          case Need::Verb: if (item.primary_pos != PrimaryPos::Verb) continue; break;
          case Need::Pron: if (item.primary_pos != PrimaryPos::Pron) continue; break;
        }
        StartState start = start_state(item.primary_pos, item.root);
        if (!start.searches) continue;

        SuffixSearch walk(*graph_, item, surface, suffixed_score(item, apostrophe), true, out);
        if (strict) walk.spell_strictly(word, stem.size(), shape, apostrophe);
        walk.run(start.state, item.primary_pos, last_char(s), rest);
        // Pronouns with paradigms of their own search a second time.
        StartState extra = extra_start_state(item.primary_pos, item.root);
        if (extra.searches) {
          SuffixSearch second(*graph_, item, surface, suffixed_score(item, apostrophe), true, out);
          if (strict) second.spell_strictly(word, stem.size(), shape, apostrophe);
          second.run(extra.state, item.primary_pos, last_char(s), rest);
        }
      }
    };

    // a. The stem itself.
    search(stem, Need::Any, RootShape::Plain);

    const size_t last_start = bounds[k - 1];
    const std::string_view head = stem.substr(0, last_start);
    size_t tmp = last_start;
    const char32_t last = utf8::next(stem, tmp);

    // b. A softened final consonant restored.
    char32_t hard = 0;
    switch (last) {
      case U'b': hard = U'p'; break;
      case U'c': hard = U'ç'; break;
      case U'd': hard = U't'; break;
      case U'g': case U'ğ': hard = U'k'; break;
      default: break;
    }
    if (hard) {
      variant.assign(head);
      utf8::append(variant, hard);
      search(variant, Need::Voicing, RootShape::Softened);
    }

    // c. A dropped vowel restored before the last consonant.
    if (k >= 2) {
      size_t t2 = bounds[k - 2];
      const char32_t before_last = utf8::next(stem, t2);
      if (!is_vowel(last) && !is_vowel(before_last)) {
        for (char32_t v : {U'ı', U'i', U'u', U'ü'}) {
          variant.assign(head);
          utf8::append(variant, v);
          utf8::append(variant, last);
          search(variant, Need::VowelDrop, RootShape::VowelDropped);
        }
      }
      // d. A doubled final consonant undone.
      if (k >= 3 && last == before_last && !is_vowel(last)) search(head, Need::Doubling, RootShape::Doubled);
    }

    // e. A final k softened to c/ç before the remainder (the remainder keeps it).
    if (rest.starts_with("c") || rest.starts_with("ç")) {
      variant.assign(stem);
      variant += 'k';
      search(variant, Need::Any, RootShape::Other);
    }

    // f. ye/de written yi/di before y (yiyor, diyor).
    if ((stem == "yi" || stem == "di") && rest.starts_with("y")) {
      search(stem == "yi" ? "ye" : "de", Need::Verb, RootShape::Other);
    }

    // h. The dative of ben and sen: bana, sana.
    if ((stem == "ban" || stem == "san") && rest.starts_with("a")) {
      search(stem == "ban" ? "ben" : "sen", Need::Pron, RootShape::Other);
    }

    // g. A stem-final a/e narrowed before the progressive (başlıyor).
    if (rest.starts_with("iyor") || rest.starts_with("ıyor") || rest.starts_with("uyor") ||
        rest.starts_with("üyor")) {
      variant.assign(stem);
      variant += 'a';
      search(variant, Need::Verb, RootShape::Narrowed);
      variant.assign(stem);
      variant += 'e';
      search(variant, Need::Verb, RootShape::Narrowed);
    }
  }
}

std::vector<MorphParse> TurkishMorphology::analyze_or_guess(std::string_view word) const {
  std::vector<MorphParse> out = analyze(word);
  if (!out.empty()) return out;
  const std::string_view surface = utf8::trim_space(word);
  if (surface.empty()) return out;
  const std::string normalized = normalize(surface);
  size_t first = 0;
  const bool capitalized = is_uppercase_char(utf8::next(surface, first));
  size_t mark = normalized.find('\'');
  if (mark == 0 || mark + 1 == normalized.size()) return out;  // apostrophe at an edge: no word
  const std::string base = normalized.substr(0, mark);
  const std::string_view suffixes =
      mark == std::string::npos ? std::string_view() : std::string_view(normalized).substr(mark + 1);

  switch (guess_kind(base)) {
    case Guess::Number: {
      const DictionaryItem number(base, base, PrimaryPos::Num, SecondaryPos::Cardinal, RootAttributes());
      if (suffixes.empty()) {
        MorphParse p;
        p.surface = std::string(surface);
        p.lemma = p.root = base;
        p.primary_pos = p.pos = PrimaryPos::Num;
        p.secondary_pos = SecondaryPos::Cardinal;
        p.morpheme_tags = {"Num"};
        p.formatted = format_parse(p.lemma, p.primary_pos, p.root, p.morpheme_tags);
        p.score = 1.0f;
        out.push_back(std::move(p));
      } else {
        SuffixSearch walk(*graph_, number, surface, 0.95f, true, out);
        walk.run(MorphState::NominalRoot, PrimaryPos::Num, last_char(base), suffixes);
        sort_and_dedupe(out);
      }
      break;
    }
    case Guess::Word: {
      if (!suffixes.empty()) break;  // the proper-noun fallback already had its chance
      MorphParse p;
      p.surface = std::string(surface);
      p.lemma = p.root = base;
      p.primary_pos = p.pos = PrimaryPos::Noun;
      p.secondary_pos = capitalized ? SecondaryPos::ProperNoun : SecondaryPos::None;
      p.morpheme_tags = {"Noun", "A3sg", "Nom"};
      p.formatted = format_parse(p.lemma, p.primary_pos, p.root, p.morpheme_tags);
      p.score = 0.5f;
      out.push_back(std::move(p));
      break;
    }
    case Guess::None: break;
  }
  return out;
}

std::vector<MorphParse> TurkishMorphology::analyze(std::string_view word) const { return analyze_with(word, false); }

std::vector<MorphParse> TurkishMorphology::analyze_well_formed(std::string_view word) const {
  return analyze_with(word, true);
}

std::vector<MorphParse> TurkishMorphology::analyze_with(std::string_view word, bool strict) const {
  std::vector<MorphParse> out;
  const std::string_view surface = utf8::trim_space(word);
  if (surface.empty()) return out;
  const std::string normalized = normalize(surface);
  size_t first = 0;
  const bool capitalized = is_uppercase_char(utf8::next(surface, first));
  const bool apostrophe = has_apostrophe(surface);

  const size_t mark = normalized.find('\'');
  if (mark == std::string::npos || mark == 0 || mark + 1 == normalized.size()) {
    analyze_plain(normalized, surface, capitalized, apostrophe, strict, out);
    sort_and_dedupe(out);
    return out;
  }

  // An inner apostrophe: a name with its suffixes (Ankara'da).
  const std::string stem = normalized.substr(0, mark);
  const std::string_view suffixes = std::string_view(normalized).substr(mark + 1);
  std::string joined = stem;
  joined += suffixes;
  analyze_plain(joined, surface, capitalized, apostrophe, strict, out);
  sort_and_dedupe(out);
  std::erase_if(out, [&](const MorphParse& p) { return p.primary_pos != PrimaryPos::Noun || p.root != stem; });
  if (!out.empty()) return out;

  const DictionaryItem temporary(stem, stem, PrimaryPos::Noun, SecondaryPos::ProperNoun,
                                 RootAttributes(RootAttribute::ProperNoun));
  SuffixSearch walk(*graph_, temporary, surface, suffixed_score(temporary, apostrophe), false, out);
  if (strict) walk.spell_strictly(joined, stem.size(), RootShape::Plain, true);
  walk.run(MorphState::NominalRoot, PrimaryPos::Noun, last_char(stem), suffixes);
  return out;
}

}  // namespace selvo
