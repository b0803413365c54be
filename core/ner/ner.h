// Named entities of Turkish text by rules over the tokens: money amounts,
// percentages, dates, organisations, places and persons.
//
// One left-to-right pass; a rule that fires emits its entity and consumes
// its tokens. Amounts, percentages and dates are found by their words and
// signs (a number before a currency, "%" and "yüzde", day and month names).
// The names rest on word lists: organisations and places from their own
// lists (tools/build_ner_lists.py) and from the word that ends a
// multi-word name ("Bakanlığı", "Caddesi"); persons from the name lists
// shared with the personal-data detector (lexicon/person_names.h) and from
// titles ("Sayın", "Başbakan", "Bey"). A name ends before an ending written
// after an apostrophe: in "Ankara'da" the place is "Ankara".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "morphology/analyzer.h"
#include "util/error.h"

namespace selvo {

struct NamedEntity {
  std::string text;   // the input between start and end
  std::string label;  // "MONEY", "PERCENT", "DATE", "ORG", "LOC" or "PER"
  size_t start = 0;   // byte offsets into the input
  size_t end = 0;

  bool operator==(const NamedEntity&) const = default;
};

class TurkishNER {
 public:
  // Reads the shared lexicon (to tell everyday words from names).
  TurkishNER() = default;

  // The entities of `text`, ordered by start; they do not overlap. Never
  // fails.
  std::vector<NamedEntity> extract_entities(std::string_view text) const;

 private:
  TurkishMorphology morphology_;
};

// Compact JSON array of {"text", "label", "start", "end"} objects.
Result<std::string> entities_to_json(const std::vector<NamedEntity>& entities);

namespace ner {

// The word sets of the rules, lower case, built once per process.
// Titles and forms of address before or after a person's name ("sayın",
// "dr.", "bakan", "bey"); a dotted title also without its period.
const std::unordered_set<std::string>& TITLE_TRIGGERS();
// Words that end an organisation's name ("bakanlığı", "üniversitesi"), and
// those of the word list.
const std::unordered_set<std::string>& ORG_SUFFIXES();
// Words that end a place's name ("ili", "caddesi"), and those of the word
// list.
const std::unordered_set<std::string>& LOC_SUFFIXES();
const std::unordered_set<std::string>& MONTHS();
const std::unordered_set<std::string>& DAYS();
// Currency words and signs after an amount ("tl", "dolar", "€").
const std::unordered_set<std::string>& CURRENCY_KEYWORDS();
// Names of places and organisations, one word or several joined by single
// spaces ("ankara", "orta asya", "dünya bankası").
const std::unordered_set<std::string>& PLACES();
const std::unordered_set<std::string>& ORGANISATIONS();

}  // namespace ner

}  // namespace selvo
