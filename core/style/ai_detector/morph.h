// Spelling tests for Turkish verb forms and sentence shapes that the
// machine-text detector counts: evidential -mış, the formal -makta
// progressive, -dık participles, passives, the aorist against -iyor,
// question clitics, unknown words and colons after a short label.
//
// Every word handed to these tests is already lowercased with lower_text().
// Three word sets are built once from the embedded root lexicon (ROOTS:
// lemmas and roots; VERBS: verb stems) and from 94 suffix templates
// (SUFFIXES); the morphological analyser is never run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace selvo::ai_detector {

// The word sets, for tests and for the content features.
bool in_roots(std::string_view word);
bool in_verbs(std::string_view word);
bool in_suffixes(std::string_view piece);
size_t longest_suffix_chars();

// Every spelling of a suffix template (meta-letters A, C, D, I, K).
std::vector<std::string> expand_template(std::string_view tmpl);

// The stem with its final b, c, d, g or ğ hardened, or nothing.
std::optional<std::string> unsoften(std::string_view stem);
bool has_verb_stem(std::string_view stem);

bool is_known(std::string_view word);
bool is_iyor(std::string_view word);
bool is_makta(std::string_view word);
bool is_mis(std::string_view word);
bool is_dik(const std::u32string& chars);
bool passive_tail_at(const std::u32string& chars, size_t i);
bool is_passive(const std::u32string& chars);
bool is_question_clitic(std::string_view word);

// The tense of a sentence's predicate from its last token and the token
// before it: 0 aorist, 1 progressive (-iyor), 2 neither.
enum : int { kAorist = 0, kProgressive = 1, kNoTense = 2 };
int predicate_tense(std::optional<std::string_view> last, std::optional<std::string_view> previous);

// (colons followed by white space or ending a line, those of them that end
// a short label such as "Sonuç:").
std::pair<size_t, size_t> label_colon_counts(std::string_view text);

// Walks a lowercased lead: whether a cataphoric word ("şöyle", "aşağıdaki")
// occurs, and the last word (none when the lead ends in a placeholder).
std::pair<bool, std::optional<std::string>> scan_tokens(std::string_view lead);

}  // namespace selvo::ai_detector
