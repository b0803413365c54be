/*
 * Checks one text end to end. The text is tokenized once, and each token gets a byte span by
 * searching the text. The orthography, phonology, agreement and lexicon engines then append to one
 * shared findings vector in that order. The list is stably sorted by start offset, later findings
 * with an equal span are dropped, and the replacements are applied from the end backwards to build
 * the corrected text. The JSON writers serialize one finding or a whole result, and the elapsed
 * time is measured from the start of check.
 */
#include "grammar/grammar_checker.h"

#include <algorithm>
#include <chrono>

#include "grammar/agreement_rules.h"
#include "grammar/lexicon_rules.h"
#include "grammar/orthography_rules.h"
#include "grammar/phonological_rules.h"
#include "tokenization/tokenizer.h"
#include "util/json_writer.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// Indexed by the numeric value of ErrorCategory, so the entries must stay in the enum's
// declaration order.
constexpr std::string_view kCategoryNames[kErrorCategoryCount] = {
    "CliticDeDa",
    "CliticKi",
    "ParticleMi",
    "VowelHarmony",
    "ConsonantAssimilation",
    "ConsonantSoftening",
    "VowelDropping",
    "ApostropheProperNoun",
    "ApostropheNumberDate",
    "Capitalization",
    "QuantityPluralClash",
    "SubjectVerbAgreement",
    "GenitivePossessiveClash",
    "CorrelativeConjunctionPolarity",
    "CompoundWordOrthography",
    "ReduplicationOrthography",
    "TautologyRedundancy",
    "SpellingTypo",
};

// A UTF-8 continuation byte never starts a character.
bool on_boundary(std::string_view s, size_t i) {
  // Both ends of the text count as boundaries, so spans that touch them pass. Anywhere else a byte
  // starts a character unless its top two bits are 10. In "ğ" (C4 9F), index 1 holds 9F, and 9F &
  // C0 = 80, so index 1 is not a boundary.
  return i == 0 || i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

// Whole seconds plus the sub-second remainder, both converted to microseconds: 2.0005 s gives 2 *
// 1,000,000 + 500,000 ns / 1,000 = 2,000,500.
uint64_t elapsed_us(std::chrono::steady_clock::time_point start) {
  auto d = std::chrono::steady_clock::now() - start;
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(d);
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(d - secs);
  return static_cast<uint64_t>(secs.count()) * 1'000'000u + static_cast<uint64_t>(nanos.count()) / 1'000u;
}

}  // namespace

std::string_view name(ErrorCategory category) noexcept {
  auto i = static_cast<size_t>(category);
  // A value outside the enumerators falls back to the last name instead of reading past the array.
  return i < kErrorCategoryCount ? kCategoryNames[i] : std::string_view("SpellingTypo");
}

void GrammarFinding::write_json(JsonWriter& w) const {
  w.begin_object();
  w.key("category").value(name(category));
  w.key("start_offset").value(static_cast<uint64_t>(start_offset));
  w.key("end_offset").value(static_cast<uint64_t>(end_offset));
  w.key("original_text").value(original_text);
  w.key("replacement").value(replacement);
  w.key("message_tr").value(message_tr);
  w.key("message_en").value(message_en);
  w.key("confidence").value(confidence);
  w.end_object();
}

Result<std::string> GrammarCheckResult::to_json() const {
  JsonWriter w;
  w.begin_object();
  w.key("original").value(original);
  w.key("corrected").value(corrected);
  w.key("findings").begin_array();
  for (const GrammarFinding& f : findings) f.write_json(w);
  w.end_array();
  w.key("processing_time_us").value(processing_time_us);
  w.end_object();
  return std::move(w).finish();
}

TurkishGrammarChecker::TurkishGrammarChecker() : morphology_(), disambiguator_() {}

std::vector<TokenSpan> TurkishGrammarChecker::locate_tokens(std::string_view text,
                                                             const std::vector<std::string>& tokens) {
  std::vector<TokenSpan> spans;
  spans.reserve(tokens.size());
  // The cursor only moves forward, so repeated tokens map to successive occurrences. In "ev ev"
  // the second "ev" is searched from byte 2 and gets (3, 5). A token that is not found leaves the
  // cursor where it was.
  size_t cursor = 0;
  for (const std::string& t : tokens) {
    size_t p = text.find(t, cursor);
    if (p == std::string_view::npos) {
      spans.emplace_back(0, 0);
    } else {
      spans.emplace_back(p, p + t.size());
      cursor = p + t.size();
    }
  }
  return spans;
}

void TurkishGrammarChecker::order_and_deduplicate(std::vector<GrammarFinding>& findings) {
  // The stable sort keeps the engines' order among equal starts. So when two spans are equal, the
  // finding appended first is the one kept (orthography before phonology, agreement and lexicon).
  std::stable_sort(findings.begin(), findings.end(),
                   [](const GrammarFinding& a, const GrammarFinding& b) { return a.start_offset < b.start_offset; });
  std::vector<GrammarFinding> kept;
  kept.reserve(findings.size());
  for (GrammarFinding& f : findings) {
    // Only the last kept finding is compared. With (0,5), (0,3), (0,5) after sorting, all three
    // remain.
    if (!kept.empty() && kept.back().start_offset == f.start_offset && kept.back().end_offset == f.end_offset) {
      continue;
    }
    kept.push_back(std::move(f));
  }
  findings = std::move(kept);
}

std::string TurkishGrammarChecker::apply_corrections(std::string_view text,
                                                     const std::vector<GrammarFinding>& findings) {
  std::string out(text);
  if (findings.empty()) return out;
  std::vector<const GrammarFinding*> order;
  order.reserve(findings.size());
  for (const GrammarFinding& f : findings) order.push_back(&f);
  // With starts in descending order, each replacement changes only bytes from its start on, so
  // findings further left still address unchanged text. Sorting pointers leaves the caller's
  // vector as it is.
  std::stable_sort(order.begin(), order.end(), [](const GrammarFinding* a, const GrammarFinding* b) {
    return a->start_offset > b->start_offset;
  });
  for (const GrammarFinding* f : order) {
    // Checked against the working text, whose length may already differ after replacements to the
    // right. A finding skipped here stays in the result unapplied.
    if (f->start_offset > f->end_offset || f->end_offset > out.size()) continue;
    if (!on_boundary(out, f->start_offset) || !on_boundary(out, f->end_offset)) continue;
    out.replace(f->start_offset, f->end_offset - f->start_offset, f->replacement);
  }
  return out;
}

GrammarCheckResult TurkishGrammarChecker::check(std::string_view text) const {
  const auto start = std::chrono::steady_clock::now();
  GrammarCheckResult result;
  result.original = std::string(text);
  // Blank input skips tokenization and all engines: there are no findings, and corrected equals
  // original.
  if (utf8::trim_space(text).empty()) {
    result.corrected = result.original;
    result.processing_time_us = elapsed_us(start);
    return result;
  }

  std::vector<std::string> tokens;
  for (std::string_view t : TurkishTokenizer::tokenize_words(text)) tokens.emplace_back(t);
  const std::vector<TokenSpan> spans = locate_tokens(text, tokens);

  std::vector<GrammarFinding> findings;
  OrthographyRuleEngine::check(text, tokens, spans, morphology_, findings);
  PhonologicalRuleEngine::check(text, tokens, spans, morphology_, findings);
  AgreementRuleEngine::check(text, tokens, spans, morphology_, disambiguator_, findings);
  LexiconRuleEngine::check(text, tokens, spans, findings);

  order_and_deduplicate(findings);
  result.corrected = apply_corrections(text, findings);
  result.findings = std::move(findings);
  result.processing_time_us = elapsed_us(start);
  return result;
}

std::string TurkishGrammarChecker::correct(std::string_view text) const { return check(text).corrected; }

}  // namespace selvo
