/*
 * Spells the word by appending one suffix per tag to a growing string, each chosen from the text
 * built so far: its vowel from the last vowel (two_way, four_way), its first consonant from the
 * last letter (start_consonant), a buffer letter from whether the text ends in a vowel. The
 * lexicon is read once, for the root's first item and its attribute flags. Between tags the loop
 * carries whether the stem change is done, whether a case ending takes the pronominal n, whether
 * anything was appended yet, and whether the last tag was A3pl.
 */
#include "morphology/generator.h"

#include "phonology/alphabet.h"
#include "phonology/harmony.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// Steps back one UTF-8 code point from the end; an empty text gives 0, which is no vowel and no
// voiceless consonant, so callers fall back to their defaults (no buffer letter, d).
char32_t last_char(std::string_view s) {
  if (s.empty()) return 0;
  size_t i = s.size();
  return utf8::prev(s, i);
}

bool vowel_final(std::string_view s) { return !s.empty() && is_vowel(last_char(s)); }

// "e" or "a".
std::string_view two_way(std::string_view text, bool front_override) {
  // front_override carries the root's InverseHarmony flag; a text without any vowel gets e.
  // Example: kitap gives a, ev gives e.
  if (front_override) return "e";
  std::optional<char32_t> v = last_vowel(text);
  if (!v) return "e";
  switch (*v) {
    case U'e': case U'i': case U'ö': case U'ü': case U'î':
    case U'E': case U'İ': case U'Ö': case U'Ü': case U'Î':
      return "e";
    default:
      return "a";
  }
}

// "ı", "i", "u" or "ü".
std::string_view four_way(std::string_view text, bool front_override) {
  // a ı â give ı, o u û give u, ö ü give ü, and anything else gives i: kitap gives ı, okul u, göz
  // ü, ev i.
  if (front_override) return "i";
  std::optional<char32_t> v = last_vowel(text);
  if (!v) return "i";
  switch (*v) {
    case U'a': case U'ı': case U'â': case U'A': case U'I': case U'Â':
      return "ı";
    case U'o': case U'u': case U'û': case U'O': case U'U': case U'Û':
      return "u";
    case U'ö': case U'ü': case U'Ö': case U'Ü':
      return "ü";
    default:
      return "i";
  }
}

// "t" after a voiceless consonant, otherwise "d".
std::string_view start_consonant(std::string_view text) {
  // Only the final letter counts: kitap gives t (kitapta), ev gives d (evde).
  switch (last_char(text)) {
    case U'f': case U'h': case U'k': case U'p': case U's': case U't': case U'ç': case U'ş':
    case U'F': case U'H': case U'K': case U'P': case U'S': case U'T': case U'Ç': case U'Ş':
      return "t";
    default:
      return "d";
  }
}

}  // namespace

TurkishGenerator::TurkishGenerator() : lexicon_(&RootLexicon::shared()) {}

std::string TurkishGenerator::apply_stem_mutation(std::string_view stem, bool soften, bool drop_vowel,
                                                  bool double_consonant) {
  // Qualified so the call reaches the namespace function; unqualified lookup inside the class
  // would find this member and recurse.
  return selvo::apply_stem_mutation(stem, soften, drop_vowel, double_consonant);
}

std::optional<std::string> TurkishGenerator::generate(std::string_view root,
                                                      const std::vector<std::string>& tags) const {
  // A root with several entries is spelled with the attributes of the first one only.
  RootLexicon::Items items = lexicon_->lookup(root);
  if (items.empty()) return std::nullopt;
  const DictionaryItem& item = items.front();
  const bool voicing = item.has(RootAttribute::Voicing);
  const bool drop = item.has(RootAttribute::VowelDrop);
  const bool doubling = item.has(RootAttribute::Doubling);
  const bool inverse = item.has(RootAttribute::InverseHarmony);

  // The pronouns whose case forms insert n (bunu, onu, ona, onlar) and the
  // personal pronouns with an irregular dative (bana, sana) or genitive
  // (benim, bizim).
  const bool pronoun = item.primary_pos == PrimaryPos::Pron;
  const bool demonstrative = pronoun && (item.root == "bu" || item.root == "şu" || item.root == "o");
  std::string text = item.root;
  bool mutated = false;
  // After a third-person possessive (and in a demonstrative's own forms) a
  // case ending starts with the pronominal n: kitabını, kitabına,
  // kitabında, kitabından, bunu, onda.
  bool pronominal_n = demonstrative;
  bool bare = true;     // nothing appended to the root yet
  bool plural = false;  // the previous tag was A3pl
  // Applies softening, vowel drop and doubling together, once: the vowel-initial branches call it
  // and then set mutated. kitap + P3sg gives kitab, then kitabı; a following Acc skips the change
  // and takes the n branch, giving kitabını.
  auto mutate = [&] {
    if (!mutated) text = selvo::apply_stem_mutation(text, voicing, drop, doubling);
  };
  auto soften = [&] {
    if (voicing) text = apply_stem_softening(text);
  };

  for (const std::string& t : tags) {
    // The flags are read before being reset, so each branch sees only what the previous tag left
    // behind.
    const bool n_before_case = pronominal_n;
    const bool at_root = bare;
    const bool after_plural = plural;
    pronominal_n = false;
    bare = false;
    plural = t == "A3pl";
    if (pronoun && at_root && (item.root == "ben" || item.root == "sen") && t == "Dat") {
      text = item.root == "ben" ? "bana" : "sana";
      continue;
    }
    if (pronoun && at_root && (item.root == "ben" || item.root == "biz") && t == "Gen") {
      text += "im";
      continue;
    }
    // The n comes first, then the ending with no buffer letter. kitabı + Loc appends n, d and a
    // (the last vowel is still ı), giving kitabında; o + A3pl gives onlar.
    if (n_before_case && (t == "Acc" || t == "Dat" || t == "Loc" || t == "Abl" || t == "A3pl")) {
      // bunu, ona, onda, ondan, onlar; kitabını, kitabına, kitabında.
      text += 'n';
      if (t == "Acc") {
        text += four_way(text, inverse);
      } else if (t == "Dat") {
        text += two_way(text, inverse);
      } else if (t == "A3pl") {
        text += two_way(text, inverse) == "e" ? "ler" : "lar";
        pronominal_n = false;
      } else {
        text += 'd';
        text += two_way(text, inverse);
        if (t == "Abl") text += 'n';
      }
      mutated = true;
      continue;
    }
    if (n_before_case && t == "Gen" && demonstrative && at_root) {
      text += "nun";  // bunun, şunun, onun
      continue;
    }
    if (t == "A3pl") {
      text += two_way(text, inverse) == "e" ? "ler" : "lar";
    } else if (t == "P1sg" || t == "P2sg") {
      mutate();
      if (!vowel_final(text)) text += four_way(text, inverse);
      text += t == "P1sg" ? "m" : "n";
      mutated = true;
    } else if (t == "P3sg") {
      // An s buffers a vowel-final text (arabası). pronominal_n then sends the next case tag to
      // the n branch.
      mutate();
      if (vowel_final(text)) text += 's';
      text += four_way(text, inverse);
      mutated = true;
      pronominal_n = true;
    } else if (t == "P3pl") {
      mutate();
      // After A3pl only the vowel is added: kitaplar + P3pl gives kitapları.
      if (after_plural) {
        text += four_way(text, inverse);  // kitaplar + P3pl: kitapları
      } else {
        text += two_way(text, inverse) == "e" ? "leri" : "ları";
      }
      mutated = true;
      pronominal_n = true;
    } else if (t == "Acc") {
      mutate();
      if (vowel_final(text)) text += 'y';
      text += four_way(text, inverse);
      mutated = true;
    } else if (t == "Dat") {
      mutate();
      if (vowel_final(text)) text += 'y';
      text += two_way(text, inverse);
      mutated = true;
    } else if (t == "Gen") {
      mutate();
      if (vowel_final(text)) text += 'n';
      text += four_way(text, inverse);
      text += 'n';
      mutated = true;
    } else if (t == "Loc") {
      std::string_view c = start_consonant(text);
      text += c;
      text += two_way(text, inverse);
    } else if (t == "Abl") {
      std::string_view c = start_consonant(text);
      text += c;
      text += two_way(text, inverse);
      text += 'n';
    } else if (t == "Past") {
      // Verb suffixes pass false and so ignore InverseHarmony: geldi, yaptı.
      std::string_view c = start_consonant(text);
      text += c;
      text += four_way(text, false);
    } else if (t == "Fut") {
      soften();
      if (vowel_final(text)) text += 'y';
      text += two_way(text, false) == "e" ? "ecek" : "acak";
    } else if (t == "Prog") {
      soften();
      // The final vowel is removed first, so the new vowel follows the one before it: ara becomes
      // ar, then arıyor.
      if (vowel_final(text)) {
        size_t i = text.size();
        utf8::prev(text, i);
        text.resize(i);
      }
      text += four_way(text, false);
      text += "yor";
    } else if (t == "A1sg") {
      if (text.empty()) continue;
      const char32_t last = last_char(text);
      // A final k (one byte, so pop_back removes it) becomes ğ: gelecek gives geleceğim. A text
      // ending in yor takes um (geliyorum), one ending in a high vowel takes m (geldim), and any
      // other ending gets nothing.
      if (last == U'k') {
        text.pop_back();
        text += "ğ";
        text += four_way(text, false);
        text += 'm';
      } else if (text.size() >= 3 && text.ends_with("yor")) {
        text += "um";
      } else if (last == U'ı' || last == U'i' || last == U'u' || last == U'ü') {
        text += 'm';
      }
    }
  }
  return text;
}

}  // namespace selvo
