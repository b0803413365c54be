// Chunks of a text for retrieval: the Chunk record, the sentence chunker,
// the semantic chunker and the double-pass merge (SDPM) chunker.
#include "bindings.h"
#include "chunking/sdpm_chunker.h"
#include "chunking/semantic_chunker.h"
#include "chunking/sentence_chunker.h"

namespace selvo::py {

namespace {

// Each getter returns its field by value, so a Python-side change to the result leaves the Chunk
// itself unchanged.
std::string chunk_text(const Chunk& c) { return c.text; }
uint64_t chunk_start(const Chunk& c) { return c.start_index; }
uint64_t chunk_end(const Chunk& c) { return c.end_index; }
uint64_t chunk_tokens(const Chunk& c) { return c.token_count; }
std::vector<std::string> chunk_sentences_of(const Chunk& c) { return c.sentences; }
std::string chunk_repr(const Chunk& c) { return c.repr(); }

// The dict holds text, start_index, end_index, token_count and sentences; byte_start and byte_end,
// which the pickle state does carry, are not included.
Ref chunk_to_dict(const Chunk& c) {
  Ref d = check(PyDict_New());
  set_item(d.get(), "text", check(to_py(c.text)));
  set_item(d.get(), "start_index", check(to_py(static_cast<uint64_t>(c.start_index))));
  set_item(d.get(), "end_index", check(to_py(static_cast<uint64_t>(c.end_index))));
  set_item(d.get(), "token_count", check(to_py(static_cast<uint64_t>(c.token_count))));
  set_item(d.get(), "sentences", check(to_py(c.sentences)));
  return d;
}

// Moves each Chunk into a NewInstance, the form in which Python gets Chunk objects, since the
// class has no constructor of its own; the vector is taken by value, so only this local copy is
// emptied by the moves.
std::vector<NewInstance<Chunk>> wrap(std::vector<Chunk> chunks) {
  std::vector<NewInstance<Chunk>> out;
  out.reserve(chunks.size());
  for (Chunk& c : chunks) out.push_back(NewInstance<Chunk>{std::move(c)});
  return out;
}

// Maps a missing argument (None) to the fallback; a given value, 0 included, is used as it stands,
// so passing 0 is not the same as leaving it out.
size_t or_default(std::optional<uint64_t> v, size_t fallback) { return v ? static_cast<size_t>(*v) : fallback; }

// Any None argument picks SentenceChunker's own default constant; the values go in the order chunk
// size, overlap, minimum sentences per chunk.
SentenceChunker make_chunker(std::optional<uint64_t> chunk_size, std::optional<uint64_t> chunk_overlap,
                             std::optional<uint64_t> min_sentences) {
  return SentenceChunker(or_default(chunk_size, SentenceChunker::kDefaultChunkSize),
                         or_default(chunk_overlap, SentenceChunker::kDefaultOverlap),
                         or_default(min_sentences, SentenceChunker::kDefaultMinSentences));
}

// The chunker is taken by const reference and only read, so one instance can serve many calls; the
// chunks come back as new Python Chunk objects.
std::vector<NewInstance<Chunk>> chunker_chunk(const SentenceChunker& c, std::string_view text) {
  return wrap(c.chunk(text));
}

// Chunks every text with the same chunker; the outer list has one entry per input text, in input
// order.
std::vector<std::vector<NewInstance<Chunk>>> chunker_chunk_batch(const SentenceChunker& c,
                                                                 const std::vector<std::string>& texts) {
  std::vector<std::vector<NewInstance<Chunk>>> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(wrap(c.chunk(t)));
  return out;
}

// Builds a chunker for this call only, so chunk_sentences(text, ...) matches
// SentenceChunker(...).chunk(text) with the same arguments.
std::vector<NewInstance<Chunk>> chunk_sentences(std::string_view text, std::optional<uint64_t> chunk_size,
                                                std::optional<uint64_t> chunk_overlap,
                                                std::optional<uint64_t> min_sentences_per_chunk) {
  return wrap(make_chunker(chunk_size, chunk_overlap, min_sentences_per_chunk).chunk(text));
}

// One template serves SemanticChunker and SDPMChunker alike, since both offer the chunk(text) call
// used here.
template <class C>
std::vector<NewInstance<Chunk>> any_chunk(const C& c, std::string_view text) {
  return wrap(c.chunk(text));
}

// Batch form of any_chunk: one list of chunks per input text, in input order.
template <class C>
std::vector<std::vector<NewInstance<Chunk>>> any_chunk_batch(const C& c, const std::vector<std::string>& texts) {
  std::vector<std::vector<NewInstance<Chunk>>> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(wrap(c.chunk(t)));
  return out;
}

// Only chunk_size and the threshold reach the constructor; parse_threshold_mode folds the three
// threshold arguments into one ThresholdConfig. Each other option calls its with_ setter only when
// given, so an omitted option keeps whatever the chunker sets by itself.
SemanticChunker make_semantic(std::optional<uint64_t> chunk_size, std::optional<float> threshold,
                              std::optional<std::string_view> threshold_mode, std::optional<float> threshold_value,
                              std::optional<uint64_t> similarity_window, std::optional<uint64_t> min_chunk_size,
                              std::optional<uint64_t> min_sentences_per_chunk, std::optional<bool> use_smoothing) {
  SemanticChunker c(or_default(chunk_size, SemanticChunker::kDefaultChunkSize),
                    parse_threshold_mode(threshold, threshold_mode, threshold_value));
  if (similarity_window) c.with_similarity_window(static_cast<size_t>(*similarity_window));
  if (min_chunk_size) c.with_min_chunk_size(static_cast<size_t>(*min_chunk_size));
  if (min_sentences_per_chunk) c.with_min_sentences_per_chunk(static_cast<size_t>(*min_sentences_per_chunk));
  if (use_smoothing) c.with_smoothing(*use_smoothing);
  return c;
}

// As make_semantic, except that merge_threshold goes to the constructor (kDefaultMergeThreshold
// when None) and this chunker takes no min_sentences_per_chunk or smoothing option.
SDPMChunker make_sdpm(std::optional<uint64_t> chunk_size, std::optional<float> threshold,
                      std::optional<std::string_view> threshold_mode, std::optional<float> threshold_value,
                      std::optional<float> merge_threshold, std::optional<uint64_t> similarity_window,
                      std::optional<uint64_t> min_chunk_size) {
  SDPMChunker c(or_default(chunk_size, SDPMChunker::kDefaultChunkSize),
                parse_threshold_mode(threshold, threshold_mode, threshold_value),
                merge_threshold.value_or(SDPMChunker::kDefaultMergeThreshold));
  if (similarity_window) c.with_similarity_window(static_cast<size_t>(*similarity_window));
  if (min_chunk_size) c.with_min_chunk_size(static_cast<size_t>(*min_chunk_size));
  return c;
}

// Builds a SemanticChunker for this one call and chunks text with it; the arguments mean the same
// as in the SemanticChunker constructor registered below.
std::vector<NewInstance<Chunk>> chunk_semantic(std::string_view text, std::optional<uint64_t> chunk_size,
                                               std::optional<float> threshold,
                                               std::optional<std::string_view> threshold_mode,
                                               std::optional<float> threshold_value,
                                               std::optional<uint64_t> similarity_window,
                                               std::optional<uint64_t> min_chunk_size,
                                               std::optional<uint64_t> min_sentences_per_chunk,
                                               std::optional<bool> use_smoothing) {
  return wrap(make_semantic(chunk_size, threshold, threshold_mode, threshold_value, similarity_window,
                            min_chunk_size, min_sentences_per_chunk, use_smoothing)
                  .chunk(text));
}

// Builds an SDPMChunker for this one call and chunks text with it; the arguments mean the same as
// in the SDPMChunker constructor.
std::vector<NewInstance<Chunk>> chunk_sdpm(std::string_view text, std::optional<uint64_t> chunk_size,
                                           std::optional<float> threshold,
                                           std::optional<std::string_view> threshold_mode,
                                           std::optional<float> threshold_value, std::optional<float> merge_threshold,
                                           std::optional<uint64_t> similarity_window,
                                           std::optional<uint64_t> min_chunk_size) {
  return wrap(make_sdpm(chunk_size, threshold, threshold_mode, threshold_value, merge_threshold, similarity_window,
                        min_chunk_size)
                  .chunk(text));
}

// The semantic chunkers pickle by their settings; the threshold as its
// mode's number and its value.
Result<ThresholdConfig> threshold_from_state(uint64_t mode, float value) {
  // Auto is treated as the highest mode number, so a larger number read from a pickle gives a
  // domain error here instead of being cast to an enum value the chunkers do not know. For
  // example, mode 7 with value 0.5 fails with "unknown threshold mode 7 in a pickled chunker".
  if (mode > static_cast<uint64_t>(ThresholdMode::Auto)) {
    return Error::domain("unknown threshold mode " + std::to_string(mode) + " in a pickled chunker");
  }
  return ThresholdConfig{static_cast<ThresholdMode>(mode), value};
}

// (chunk_size, threshold mode, threshold value, similarity_window,
// min_chunk_size, min_sentences_per_chunk, use_smoothing)
using SemanticState = std::tuple<uint64_t, uint64_t, float, uint64_t, uint64_t, uint64_t, bool>;

// Every setting goes into the state, including those left at their defaults, so a restored chunker
// takes none of its settings from the defaults of the receiving side.
SemanticState semantic_state(const SemanticChunker& c) {
  return {c.chunk_size(), static_cast<uint64_t>(c.threshold().mode), c.threshold().value, c.similarity_window(),
          c.min_chunk_size(), c.min_sentences_per_chunk(), c.use_smoothing()};
}

// The threshold is checked first, so a bad mode returns its error before any chunker is built. All
// four setters then run unconditionally, unlike make_semantic, because the state holds an explicit
// value for each.
Result<SemanticChunker> semantic_from_state(SemanticState s) {
  Result<ThresholdConfig> threshold = threshold_from_state(std::get<1>(s), std::get<2>(s));
  if (!threshold.ok()) return threshold.error();
  SemanticChunker c(static_cast<size_t>(std::get<0>(s)), threshold.value());
  c.with_similarity_window(static_cast<size_t>(std::get<3>(s)));
  c.with_min_chunk_size(static_cast<size_t>(std::get<4>(s)));
  c.with_min_sentences_per_chunk(static_cast<size_t>(std::get<5>(s)));
  c.with_smoothing(std::get<6>(s));
  return c;
}

// (chunk_size, threshold mode, threshold value, merge_threshold,
// similarity_window, min_chunk_size)
using SdpmState = std::tuple<uint64_t, uint64_t, float, float, uint64_t, uint64_t>;

// Saves merge_threshold next to the threshold so that sdpm_from_state can pass both back to the
// constructor.
SdpmState sdpm_state(const SDPMChunker& c) {
  return {c.chunk_size(), static_cast<uint64_t>(c.threshold().mode), c.threshold().value, c.merge_threshold(),
          c.similarity_window(), c.min_chunk_size()};
}

// Same order as semantic_from_state: the threshold mode is validated before the chunker is built,
// then both setters are applied from the state.
Result<SDPMChunker> sdpm_from_state(SdpmState s) {
  Result<ThresholdConfig> threshold = threshold_from_state(std::get<1>(s), std::get<2>(s));
  if (!threshold.ok()) return threshold.error();
  SDPMChunker c(static_cast<size_t>(std::get<0>(s)), threshold.value(), std::get<3>(s));
  c.with_similarity_window(static_cast<size_t>(std::get<4>(s)));
  c.with_min_chunk_size(static_cast<size_t>(std::get<5>(s)));
  return c;
}

// A chunk pickles by its fields: (text, sentences, start_index, end_index,
// token_count, byte_start, byte_end).
using ChunkState = std::tuple<std::string, std::vector<std::string>, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t>;

// byte_start and byte_end are saved although Python has no property for them, so a pickle round
// trip keeps the chunk's byte span.
ChunkState chunk_state(const Chunk& c) {
  return {c.text, c.sentences, c.start_index, c.end_index, c.token_count, c.byte_start, c.byte_end};
}

// Fills a default-built Chunk field by field; the tuple is taken by value so the strings and the
// sentence list can be moved out of it instead of copied.
Chunk chunk_from_state(ChunkState s) {
  Chunk c;
  c.text = std::move(std::get<0>(s));
  c.sentences = std::move(std::get<1>(s));
  c.start_index = static_cast<size_t>(std::get<2>(s));
  c.end_index = static_cast<size_t>(std::get<3>(s));
  c.token_count = static_cast<size_t>(std::get<4>(s));
  c.byte_start = static_cast<size_t>(std::get<5>(s));
  c.byte_end = static_cast<size_t>(std::get<6>(s));
  return c;
}

// A chunker pickles by its settings: (chunk_size, chunk_overlap,
// min_sentences_per_chunk).
using ChunkerState = std::tuple<uint64_t, uint64_t, uint64_t>;

// The three settings are saved in constructor order, which lets chunker_from_state pass them
// straight back.
ChunkerState chunker_state(const SentenceChunker& c) {
  return {c.chunk_size(), c.chunk_overlap(), c.min_sentences_per_chunk()};
}

// The tuple elements map to the constructor by position: 0 is chunk size, 1 overlap, 2 minimum
// sentences per chunk.
SentenceChunker chunker_from_state(ChunkerState s) {
  return SentenceChunker(static_cast<size_t>(std::get<0>(s)), static_cast<size_t>(std::get<1>(s)),
                         static_cast<size_t>(std::get<2>(s)));
}

}  // namespace

// Every chunking function and constructor runs with the interpreter lock released; None in a
// signature is resolved to a default by the make_ functions above.
void register_chunking(Registry& r) {
  r.function<&chunk_semantic, Gil::Released>(
      "chunk_semantic(text, chunk_size=None, threshold=None, threshold_mode=None, threshold_value=None, "
      "similarity_window=None, min_chunk_size=None, min_sentences_per_chunk=None, use_smoothing=None)");
  r.function<&chunk_sentences, Gil::Released>(
      "chunk_sentences(text, chunk_size=None, chunk_overlap=None, min_sentences_per_chunk=None)");
  r.function<&chunk_sdpm, Gil::Released>(
      "chunk_sdpm(text, chunk_size=None, threshold=None, threshold_mode=None, threshold_value=None, "
      "merge_threshold=None, similarity_window=None, min_chunk_size=None)");

  // Chunk has no Python constructor: its instances come only from the chunkers or from unpickling
  // through chunk_from_state.
  r.cls("Chunk")
      .wraps<Chunk>()
      .no_constructor()
      .property<&chunk_text>("text")
      .property<&chunk_start>("start_index")
      .property<&chunk_end>("end_index")
      .property<&chunk_tokens>("token_count")
      .property<&chunk_sentences_of>("sentences")
      .method<&chunk_to_dict>("to_dict($self)")
      .repr<&chunk_repr>()
      .pickle<&chunk_state, &chunk_from_state>();

  // __call__ binds the same function as chunk, so chunker(text) and chunker.chunk(text) give the
  // same result.
  r.cls("SemanticChunker")
      .wraps<SemanticChunker>()
      .constructor<&make_semantic, Gil::Released>(
          "SemanticChunker(chunk_size=None, threshold=None, threshold_mode=None, threshold_value=None, "
          "similarity_window=None, min_chunk_size=None, min_sentences_per_chunk=None, use_smoothing=None)")
      .method<&any_chunk<SemanticChunker>, Gil::Released>("chunk($self, text)")
      .method<&any_chunk_batch<SemanticChunker>, Gil::Released>("chunk_batch($self, texts)")
      .call<&any_chunk<SemanticChunker>, Gil::Released>("__call__($self, text)")
      .pickle<&semantic_state, &semantic_from_state>();

  // SentenceChunker uses its own chunk functions instead of any_chunk, and pickles by its three
  // settings.
  r.cls("SentenceChunker")
      .wraps<SentenceChunker>()
      .constructor<&make_chunker, Gil::Released>(
          "SentenceChunker(chunk_size=None, chunk_overlap=None, min_sentences_per_chunk=None)")
      .method<&chunker_chunk, Gil::Released>("chunk($self, text)")
      .method<&chunker_chunk_batch, Gil::Released>("chunk_batch($self, texts)")
      .call<&chunker_chunk, Gil::Released>("__call__($self, text)")
      .pickle<&chunker_state, &chunker_from_state>();

  // SDPMChunker reuses the any_chunk templates, so its chunk, chunk_batch and __call__ behave like
  // those of SemanticChunker.
  r.cls("SDPMChunker")
      .wraps<SDPMChunker>()
      .constructor<&make_sdpm, Gil::Released>(
          "SDPMChunker(chunk_size=None, threshold=None, threshold_mode=None, threshold_value=None, "
          "merge_threshold=None, similarity_window=None, min_chunk_size=None)")
      .method<&any_chunk<SDPMChunker>, Gil::Released>("chunk($self, text)")
      .method<&any_chunk_batch<SDPMChunker>, Gil::Released>("chunk_batch($self, texts)")
      .call<&any_chunk<SDPMChunker>, Gil::Released>("__call__($self, text)")
      .pickle<&sdpm_state, &sdpm_from_state>();
}

}  // namespace selvo::py
