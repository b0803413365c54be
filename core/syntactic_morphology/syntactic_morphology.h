// Inflectional-group morphology: a word's analyses shaped for syntax.
//
// Each analysis is cut into inflectional groups, a new group starting at
// every derivational suffix (gelmek = VB, then a NOMP opened by Inf). A group
// carries a treebank-style tag (NN, VB, ADJ, NOMP, ADJP, ...) and a sorted
// map of named features (Case, PersonNumber, Possessive, Polarity, Tense,
// Mood, Voice). Two sources feed it: the embedded syntactic lexicon, which
// lists words with their word classes, and the morphological analyser.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "morphology/analyzer.h"

namespace selvo {

// The word class of a syntactic-lexicon entry; the code is the declaration
// order.
enum class SyntacticPOS : uint8_t { NN, VB, ADJ, ADV, PRON, NUM, CONJ, POSTP, DET, INTERJ, PROP };

// "NN", "VB", "ADJ", "ADV", "PRON", "NUM", "CONJ", "POSTP", "DET", "INTERJ",
// "PROP".
std::string_view syntactic_tag(SyntacticPOS pos) noexcept;
// The tag of an analyser part of speech in this view (Noun, Q, Punc, Dup
// and Unknown are NN).
std::string_view syntactic_tag(PrimaryPos pos) noexcept;

// Flag bits of a syntactic-lexicon entry. They are kept with the entry and
// play no part in analysis.
enum SyntacticFlag : uint16_t {
  kSynVoicing = 1,
  kSynVowelDrop = 2,
  kSynDoubling = 4,
  kSynFrontVowelException = 8,  // the key is one of FRONT_VOWEL_EXCEPTIONS()
  kSynCompoundP3sg = 16,
};

struct SyntacticRootEntry {
  std::string text;  // the first field of its line, as written
  std::vector<SyntacticPOS> extra_classes;
  uint16_t flags = 0;
  SyntacticPOS pos = SyntacticPOS::NN;
};

// Words whose every lexicon entry also reads in further classes (güzel: ADJ,
// ADV, NN).
const std::unordered_map<std::string, std::vector<SyntacticPOS>>& DUAL_CLASS_ROOTS();
// The 22 words whose suffixes take front vowels after a back last vowel.
const std::unordered_set<std::string>& FRONT_VOWEL_EXCEPTIONS();

class SyntacticLexicon {
 public:
  // Reads lexicon text: CRLF or LF lines, "#" comments; the first field is
  // the word, later fields name its class (Verb, Adj, ..., ProperNoun; a
  // later one wins) and flags (Voicing, VowelDrop, Doubling, CompoundP3sg);
  // every other field is ignored. Keys are the first field lowercased.
  explicit SyntacticLexicon(std::string_view text);

  // The embedded lexicon, built once per process on first use (thread-safe).
  static const SyntacticLexicon& shared();

  // The entries of a lowercased key in line order, or null.
  const std::vector<SyntacticRootEntry>* find(std::string_view key) const;
  size_t key_count() const noexcept { return entries_.size(); }

 private:
  std::unordered_map<std::string, std::vector<SyntacticRootEntry>> entries_;
};

struct InflectionalGroup {
  std::string pos;                        // NN, VB, ..., NOMP, ADJP
  std::optional<std::string> derivation;  // absent in a word's first group
  std::map<std::string, std::string> features;  // sorted by name (byte order)

  void set_feature(std::string name, std::string value) { features[std::move(name)] = std::move(value); }
  static InflectionalGroup with_derivation(std::string pos, std::string derivation);
  // "(" root "[" tag "]" features ")" for the first group of a parse,
  // "([" tag "]-" derivation features ")" for a later one; each feature is
  // "+[" name "=" value "]".
  std::string format_ig(bool first, std::string_view root) const;

  bool operator==(const InflectionalGroup&) const = default;
};

struct SyntacticParse {
  std::string surface;  // the word as given
  std::string root;
  std::string root_pos;  // the tag of the first group
  std::vector<InflectionalGroup> inflectional_groups;  // at least one
  std::string formatted;  // the printed groups, then "+[Proper=True]" or "+[Proper=False]"
  bool is_proper = false;

  SyntacticParse(std::string surface, std::string root, std::string root_pos, std::vector<InflectionalGroup> groups,
                 bool is_proper);
  bool operator==(const SyntacticParse&) const = default;
};

// The parse of one analyser reading of `word`: a first group tagged by the
// root's part of speech, a new group at each derivation (Inf, PastPart, Agt,
// Dim, With, Without, PresPart, FutPart), features from the other tags.
SyntacticParse syntactic_parse_of(std::string_view word, const MorphParse& analysis);

class TurkishSyntacticMorphology {
 public:
  // Reads the shared syntactic lexicon and the shared root lexicon.
  TurkishSyntacticMorphology();

  // The lexicon readings of the word (lowercased, untrimmed) followed by the
  // analyser's readings (numbers and unknown words by their guess), sorted
  // by `formatted` in byte order with duplicates removed. Empty for an empty
  // word and for a word neither source knows.
  std::vector<SyntacticParse> analyze(std::string_view word) const;

 private:
  const SyntacticLexicon* lexicon_;
  TurkishMorphology morphology_;
};

}  // namespace selvo
