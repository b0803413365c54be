// Text analytics: readability, keywords, summaries and named entities.
#include "analysis/keywords.h"
#include "analysis/summarizer.h"
#include "bindings.h"
#include "ner/ner.h"
#include "readability/readability.h"

namespace selvo::py {

namespace {

Result<std::string> analyze_readability_json(std::string_view text) { return analyze_readability(text).to_json(); }

// A new TurkishNER is built on every call, and the entities go back as one JSON string.
Result<std::string> extract_entities_json(std::string_view text) {
  return entities_to_json(TurkishNER().extract_entities(text));
}

// A None top_k asks for ten keywords; the extractor is built fresh for each call and only read.
Result<std::string> extract_keywords_json(std::string_view text, std::optional<uint64_t> top_k) {
  const TurkishKeywordExtractor extractor;
  return keywords_to_json(extractor.extract_keywords(text, static_cast<size_t>(top_k.value_or(10))));
}

// A None max_sentences asks for three sentences; Python receives the chosen sentences as a list of
// strings.
std::vector<std::string> summarize(std::string_view text, std::optional<uint64_t> max_sentences) {
  const TurkishSummarizer summarizer;
  return summarizer.summarize(text, static_cast<size_t>(max_sentences.value_or(3)));
}

}  // namespace

// Each analytics function is registered with Gil::Released, so its work runs without the
// interpreter lock; the strings give the Python names and parameters, and a None default is
// resolved in the functions above.
void register_analytics(Registry& r) {
  r.function<&analyze_readability_json, Gil::Released>("analyze_readability_json(text)");
  r.function<&extract_entities_json, Gil::Released>("extract_entities_json(text)");
  r.function<&extract_keywords_json, Gil::Released>("extract_keywords_json(text, top_k=None)");
  r.function<&summarize, Gil::Released>("summarize(text, max_sentences=None)");
}

}  // namespace selvo::py
