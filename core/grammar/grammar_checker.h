// The grammar checker: tokenizes a text once, locates its tokens, runs the
// four rule engines (orthography, phonology, agreement, lexicon) in that
// order into one list of findings, orders and de-duplicates the list and
// applies every replacement to produce the corrected text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "grammar/grammar_finding.h"
#include "morphology/analyzer.h"
#include "morphology/disambiguator.h"

namespace selvo {

class TurkishGrammarChecker {
 public:
  // Builds the analyzer and the disambiguator over the embedded lexicon.
  TurkishGrammarChecker();

  // Never fails.
  GrammarCheckResult check(std::string_view text) const;
  // The corrected text of check(text).
  std::string correct(std::string_view text) const;

  const TurkishMorphology& morphology() const noexcept { return morphology_; }
  const MorphologicalDisambiguator& disambiguator() const noexcept { return disambiguator_; }

  // The frame's steps, exposed for the rule engines' tests.
  //
  // The byte span of each token text, found by searching `text` from the
  // end of the previous span; (0, 0) for a token that is not found.
  static std::vector<TokenSpan> locate_tokens(std::string_view text, const std::vector<std::string>& tokens);
  // Stable sort by start offset, then drops every finding whose span equals
  // that of the last one kept.
  static void order_and_deduplicate(std::vector<GrammarFinding>& findings);
  // Applies the replacements from the last start offset backwards without
  // adjusting offsets; a finding whose span is out of range or not on
  // character boundaries of the working text is skipped.
  static std::string apply_corrections(std::string_view text, const std::vector<GrammarFinding>& findings);

 private:
  TurkishMorphology morphology_;
  MorphologicalDisambiguator disambiguator_;
};

}  // namespace selvo
