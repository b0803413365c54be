// The document engine: one pass over a whole text that splits it into
// sentences, tokenizes each, chooses one analysis per token and builds a
// dependency tree over the tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "morphology/disambiguator.h"
#include "parser/dependency_parser.h"
#include "util/error.h"

namespace selvo {

struct TurkishSentenceDoc {
  std::string text;                 // the sentence, trimmed
  std::vector<std::string> tokens;  // every token's text, punctuation included
  std::vector<MorphParse> parses;   // one chosen analysis per token
  DependencyTree dependency_tree;   // over the same tokens
};

struct TurkishAnalysisDoc {
  std::string text;  // the input, unchanged
  std::vector<TurkishSentenceDoc> sentences;

  // {"text":..,"sentences":[{"text":..,"tokens":[..],"parses":[..],
  // "dependency_tree":{"nodes":[..]}},...]}, compact. Fails (Json) only
  // when a text is not valid UTF-8.
  Result<std::string> to_json() const;
};

class SelvoEngine {
 public:
  // Reads the shared lexicon and graph; cheap to build, read-only after.
  SelvoEngine() = default;

  TurkishAnalysisDoc analyze_document(std::string_view text) const;

 private:
  MorphologicalDisambiguator disambiguator_;
  TurkishDependencyParser parser_;
};

}  // namespace selvo
