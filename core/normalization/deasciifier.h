// Restoration of Turkish diacritics in text typed without them.
//
// Each word is first looked up in a table of frequent words. Otherwise the
// words of the corpora (normalization/corpus_statistics.h) that differ from
// it only in the ambiguous letters (c/ç, g/ğ, i/ı, o/ö, s/ş, u/ü, a capital
// I for I or İ, and a/i/u for â/î/û) are its candidates, and the most
// likely one given its neighbours wins: its frequency times how often it
// follows the word before and precedes the word after. A suffix after an
// apostrophe takes the spelling that agrees with the word before it
// (Türkiye'nin, Ankara'nın), and the question particle the one that agrees
// with the word it asks about (geldi mi, var mı).
//
// A word no corpus has is spelled in each way its first six ambiguous
// letters allow, and the spelling that the character model finds most
// likely among those the morphological analyser accepts with harmonious
// suffixes wins (the most likely of all when it accepts none). A word that
// needs no change comes back exactly as written; otherwise the case of each
// letter is carried over from the input.
#pragma once

#include <string>
#include <string_view>

namespace selvo {

class TurkishDeasciifier {
 public:
  // Rewrites every run of letters, each with its neighbours as context;
  // everything else is copied in place, so a word with an apostrophe is
  // handled as two words.
  static std::string deasciify(std::string_view text);
  // One word, without context.
  static std::string deasciify_word(std::string_view word);

  // At most this many ambiguous letters of a word no corpus has are
  // considered.
  static constexpr size_t kMaxAmbiguous = 6;
};

}  // namespace selvo
