/*
 * Builds a document analysis sentence by sentence: segment, tokenize, disambiguate, then parse the
 * chosen analyses. It also serialises the result as nested JSON.
 */
#include "selvo_engine.h"

#include "tokenization/sentence_segmenter.h"
#include "tokenization/tokenizer.h"
#include "util/json_writer.h"

namespace selvo {

// The tokens, parses and tree of a sentence line up by index, because the parses come from the
// tokens and the tree from the parses. Every text is copied into the document, so it does not
// depend on the caller's view.
TurkishAnalysisDoc SelvoEngine::analyze_document(std::string_view text) const {
  TurkishAnalysisDoc doc;
  doc.text = std::string(text);
  for (const Sentence& s : SentenceSegmenter::segment(text)) {
    TurkishSentenceDoc sd;
    sd.text = std::string(s.text);
    for (std::string_view t : TurkishTokenizer::tokenize_words(s.text)) sd.tokens.emplace_back(t);
    sd.parses = disambiguator_.disambiguate(sd.tokens);
    // The parser's own disambiguator is built like this one and would choose
    // the same analyses again, so its tree is built on these.
    sd.dependency_tree = parser_.parse_analyses(sd.parses);
    doc.sentences.push_back(std::move(sd));
  }
  return doc;
}

// Each sentence's members are written in struct order. Parses and trees serialise themselves
// through their own write_json.
Result<std::string> TurkishAnalysisDoc::to_json() const {
  JsonWriter w;
  w.begin_object();
  w.key("text").value(text);
  w.key("sentences").begin_array();
  for (const TurkishSentenceDoc& s : sentences) {
    w.begin_object();
    w.key("text").value(s.text);
    w.key("tokens").begin_array();
    for (const std::string& t : s.tokens) w.value(t);
    w.end_array();
    w.key("parses").begin_array();
    for (const MorphParse& p : s.parses) p.write_json(w);
    w.end_array();
    w.key("dependency_tree");
    s.dependency_tree.write_json(w);
    w.end_object();
  }
  w.end_array();
  w.end_object();
  return std::move(w).finish();
}

}  // namespace selvo
