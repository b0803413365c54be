// Health data beyond the fixed term list of the pipeline: diagnoses and
// medicines of the compiled word lists (core/data/pii), with the words that
// belong to them ("tip 2 diyabet", "akut miyokard enfarktüsü", "fıstık
// alerjisi", "Hashimoto tiroiditi"), and medicines known by the dose or the
// form written after them ("Klopidogrel 75 mg", "Ventolin inhaler").
//
// A listed word is personal data only where the text is about someone's
// health: the sentence names a diagnosis, a treatment, a doctor or a
// relative, or the word has a first-person ending ("migrenim"). A question
// about medicines in general ("Parasetamol ile ibuprofen aynı gün alınabilir
// mi?") is left alone.
#pragma once

#include <string_view>
#include <vector>

#include "pii/types.h"

namespace selvo {

// Appends "SAGLIK" entities (category SAGLIK, confidence 0.95). Spans start
// and end at word boundaries; an ending written after an apostrophe stays
// outside.
void detect_health_mentions(std::string_view text, std::vector<PiiEntity>& out);

// Whether the lower-case word `word` is `term` with an ending ("migrenim",
// "diyabeti"), as the analyser reads it: false for a word that starts with
// the term but is another word ("saraç", "sarayı" are not "sara"). A word
// the analyser does not know is taken when what follows the term is a
// plausible ending.
bool is_term_with_ending(std::string_view word, std::string_view term);

}  // namespace selvo
