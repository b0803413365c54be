// A rule-based dependency parser in the Universal Dependencies style.
//
// No statistical model: the tokens are disambiguated, the root is the last
// verbal token (a finite verb or a word with a copula), and every other
// token is attached by fixed rules on its chosen analysis (part of speech,
// case, participle and converb suffixes) and on the token after it.
//
// Three things keep the result a well-formed tree whatever the analyses:
//  - punctuation (a token of punctuation characters the analyser has no
//    reading for) reads as Punc, so it attaches as "punct";
//  - a sentence without a verbal token takes its last token that is neither
//    punctuation nor a question particle as root (the last token only when
//    every token is one of those), never a full stop;
//  - a conjunction attaches to the next word, passing over punctuation
//    (punctuation heads nothing);
//  - a cycle (a conjunction pointing at a question particle that points
//    back at it: "ve mi") is broken by attaching its first token to the root.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morphology/disambiguator.h"

namespace selvo {

class JsonWriter;

struct DependencyNode {
  uint32_t id = 0;    // position in the sentence, from 1
  std::string form;   // the token
  std::string lemma;  // of the chosen analysis
  std::string upos;   // universal part of speech
  std::string xpos;   // short tag of the analysis's primary part of speech
  std::string feats;  // the analysis's morpheme tags joined with "|"
  uint32_t head = 0;  // id of the head, 0 for the root
  std::string deprel;

  bool operator==(const DependencyNode&) const = default;
};

struct DependencyTree {
  std::vector<DependencyNode> nodes;

  // One line per node of ten tab-separated columns (id, form, lemma, upos,
  // xpos, feats, head, deprel, "_", "_"), joined with "\n", without a
  // trailing newline, comment or blank line; "" for an empty tree. A tab or
  // line break inside a form or lemma is written as a space and an empty
  // column as "_", so every line keeps its ten columns.
  std::string to_conllu() const;
  // {"nodes":[{"id":..,"form":..,"lemma":..,"upos":..,"xpos":..,"feats":..,
  // "head":..,"deprel":..},...]}
  void write_json(JsonWriter& w) const;

  bool operator==(const DependencyTree&) const = default;
};

class TurkishDependencyParser {
 public:
  // Reads the shared lexicon and graph.
  TurkishDependencyParser() = default;

  // The tree over one sentence's tokens (empty for no tokens).
  DependencyTree parse(const std::vector<std::string>& tokens) const;
  // The same over analyses already chosen by a disambiguator equal to this
  // parser's own (one per token, in order).
  DependencyTree parse_analyses(const std::vector<MorphParse>& chosen) const;

  const MorphologicalDisambiguator& disambiguator() const noexcept { return disambiguator_; }

 private:
  MorphologicalDisambiguator disambiguator_;
};

// The universal part of speech of an analysis (VERB for a verbal form).
std::string universal_pos(const MorphParse& analysis);

}  // namespace selvo
