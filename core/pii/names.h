// Person names in personal data: the title and role words, and the name
// detector that reads them together with the name lists it shares with the
// named-entity recognizer (lexicon/person_names.h).
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lexicon/person_names.h"
#include "pii/types.h"

namespace selvo {

class TurkishPiiEngine;

// The title and role words after or before which a capitalised word is a
// name (lower case, with diacritic-free forms). The name lists themselves
// (GIVEN_NAMES, SURNAMES, POLYSEMOUS_NAMES, NON_NAME_WORDS,
// INSTITUTION_WORDS) are shared with the named-entity recognizer:
// lexicon/person_names.h.
const std::unordered_set<std::string>& TITLE_TRIGGERS();

// Step 5 of the pipeline: "AD" entities at 0.95. A polysemous name with no
// title, surname or capitalised neighbour is confirmed only by the
// engine's embedding scorer; an engine without one reports nothing for it.
void detect_names_and_persons(const TurkishPiiEngine& engine, std::string_view text, std::vector<PiiEntity>& out);

}  // namespace selvo
