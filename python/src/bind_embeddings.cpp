// Static embeddings: dense and packed sentence vectors, their distances, the
// metric addresses for USearch, the subword tokenizer, class Embeddings and
// the constants of the packed forms.
#include "bindings.h"
#include "embeddings/embeddings.h"
#include "embeddings/hybrid.h"
#include "embeddings/rank_fusion.h"
#include "embeddings/sparse_encoder.h"

namespace selvo::py {

namespace {

// Shared engines behind the module-level functions; the accessors below reach each one through its
// slot's get().
EngineSlot<TurkishEmbeddings> GLOBAL_EMBEDDINGS;
EngineSlot<TurkishHybridEmbeddings> GLOBAL_HYBRID_EMBEDDINGS;
EngineSlot<MorphologicalSparseEncoder> GLOBAL_SPARSE_ENCODER;

// The module-level dense functions use shared_model, while the methods of Embeddings use their own
// instance; sparse and hybrid calls go to the shared encoders in both cases.
const TurkishEmbeddings& shared_model() { return GLOBAL_EMBEDDINGS.get(); }
const TurkishHybridEmbeddings& shared_hybrid() { return GLOBAL_HYBRID_EMBEDDINGS.get(); }
const MorphologicalSparseEncoder& shared_sparse() { return GLOBAL_SPARSE_ENCODER.get(); }

// Copies the N packed bytes of one vector into the std::string held by Bytes.
template <size_t N>
Bytes to_bytes(const std::array<uint8_t, N>& packed) {
  return Bytes{std::string(reinterpret_cast<const char*>(packed.data()), N)};
}

// Converts a batch of packed vectors one by one, keeping their order.
template <size_t N>
std::vector<Bytes> to_bytes(const std::vector<std::array<uint8_t, N>>& packed) {
  std::vector<Bytes> out;
  out.reserve(packed.size());
  for (const auto& p : packed) out.push_back(to_bytes(p));
  return out;
}

// The distance functions get only a pointer, with no length, so each caller checks the byte count
// before using this.
const uint8_t* bytes_of(BytesArg b) { return reinterpret_cast<const uint8_t*>(b.data.data()); }

// --- on a given model -------------------------------------------------------

std::vector<float> m_embed(const TurkishEmbeddings& m, std::string_view text) { return m.embed(text); }
std::vector<std::vector<float>> m_embed_batch(const TurkishEmbeddings& m, const std::vector<std::string>& texts) {
  return m.embed_batch(texts);
}
float m_similarity(const TurkishEmbeddings& m, std::string_view a, std::string_view b) { return m.similarity(a, b); }
Bytes m_packed_1bit(const TurkishEmbeddings& m, std::string_view text) { return to_bytes(m.embed_packed_1bit(text)); }
Bytes m_packed_2bit(const TurkishEmbeddings& m, std::string_view text) { return to_bytes(m.embed_packed_2bit(text)); }
std::vector<Bytes> m_batch_packed_1bit(const TurkishEmbeddings& m, const std::vector<std::string>& texts) {
  return to_bytes(m.embed_batch_packed_1bit(texts));
}
std::vector<Bytes> m_batch_packed_2bit(const TurkishEmbeddings& m, const std::vector<std::string>& texts) {
  return to_bytes(m.embed_batch_packed_2bit(texts));
}
std::vector<uint32_t> m_tokenize(const TurkishEmbeddings& m, std::string_view text) { return m.tokenize(text); }
// The dimension is a class constant; the unused instance parameter is there only so it can be
// bound as a property.
uint64_t m_dimension(const TurkishEmbeddings&) { return TurkishEmbeddings::dimension; }

// Both inputs must be exactly PACKED_1BIT_BYTES long, because distance_1bit is given only the two
// pointers.
Result<float> m_distance_1bit(const TurkishEmbeddings&, BytesArg a, BytesArg b) {
  if (a.data.size() != PACKED_1BIT_BYTES || b.data.size() != PACKED_1BIT_BYTES) {
    return Error::domain("1-bit packed vectors must be exactly 32 bytes");
  }
  return distance_1bit(bytes_of(a), bytes_of(b));
}

// Length check shared by the 2-bit distance and the 2-bit similarity.
bool valid_2bit(BytesArg a, BytesArg b) {
  return a.data.size() == PACKED_2BIT_BYTES && b.data.size() == PACKED_2BIT_BYTES;
}

Result<float> m_distance_2bit(const TurkishEmbeddings&, BytesArg a, BytesArg b) {
  if (!valid_2bit(a, b)) return Error::domain("2-bit packed vectors must be exactly 64 bytes");
  return distance_2bit(bytes_of(a), bytes_of(b));
}

// Cosine similarity of two 2-bit packed vectors, after the same length check as the distance.
Result<float> m_similarity_2bit(const TurkishEmbeddings&, BytesArg a, BytesArg b) {
  if (!valid_2bit(a, b)) return Error::domain("2-bit packed vectors must be exactly 64 bytes");
  return cosine_2bit(bytes_of(a), bytes_of(b));
}

// A cosine over the positions the two vectors share would compare unrelated
// dimensions, so vectors of different lengths are refused.
Result<float> similarity_vectors(std::vector<float> a, std::vector<float> b) {
  // For example, lengths 3 and 4 give "vectors must have the same length, got 3 and 4" instead of
  // a score.
  if (a.size() != b.size()) {
    return Error::domain("vectors must have the same length, got " + std::to_string(a.size()) + " and " +
                         std::to_string(b.size()));
  }
  return cosine_similarity(a, b);
}

TurkishEmbeddings make_embeddings() { return TurkishEmbeddings(); }

// --- sparse and hybrid vectors (shared encoders) -----------------------------

Ref sparse_embed(std::string_view text) {
  // The encoding runs without the interpreter lock; the dict is built with it.
  MorphologicalSparseVector v;
  {
    // The unlocked scope ends before PyDict_New, so Python objects are created only once the lock
    // is held again.
    Unlocked unlocked;
    v = shared_sparse().encode_sparse(text);
  }
  // The dict has the keys indices, values and terms, each converted from the field of the same
  // name.
  Ref d = check(PyDict_New());
  set_item(d.get(), "indices", check(to_py(v.indices)));
  set_item(d.get(), "values", check(to_py(v.values)));
  set_item(d.get(), "terms", check(to_py(v.terms)));
  return d;
}

// Packs the hybrid vector of one text from the shared hybrid encoder into bytes.
Bytes hybrid_embed(std::string_view text) { return to_bytes(shared_hybrid().embed_hybrid(text)); }
// The same operation under its second name (each binding keeps its own
// signature for its error messages).
Bytes embed_hybrid(std::string_view text) { return hybrid_embed(text); }
// One hybrid vector per input text, in input order, from the shared hybrid encoder.
std::vector<Bytes> embed_batch_hybrid(const std::vector<std::string>& texts) {
  return to_bytes(shared_hybrid().embed_hybrid_batch(texts));
}

// These methods ignore their instance and use the shared encoders, so each Embeddings object gives
// the same result as the module function.
Ref m_sparse_embed(const TurkishEmbeddings&, std::string_view text) { return sparse_embed(text); }
Bytes m_hybrid_embed(const TurkishEmbeddings&, std::string_view text) { return hybrid_embed(text); }
Bytes m_embed_hybrid(const TurkishEmbeddings&, std::string_view text) { return hybrid_embed(text); }
std::vector<Bytes> m_embed_batch_hybrid(const TurkishEmbeddings&, const std::vector<std::string>& texts) {
  return embed_batch_hybrid(texts);
}

// alpha is 0.5 when None and is passed to hybrid_distance_128 for this call only; the stored alpha
// of the USearch metric is left as it is.
Result<float> m_distance_hybrid(const TurkishEmbeddings&, BytesArg a, BytesArg b, std::optional<float> alpha) {
  if (a.data.size() != HYBRID_VECTOR_BYTES || b.data.size() != HYBRID_VECTOR_BYTES) {
    return Error::domain("hybrid vectors must be exactly 128 bytes");
  }
  return hybrid_distance_128(bytes_of(a), bytes_of(b), alpha.value_or(0.5f));
}

// Returns the address of selvo_usearch_metric_hybrid as an integer for USearch; a given alpha is
// stored through set_hybrid_metric_alpha before that, and None leaves the stored value unchanged.
uint64_t metric_pointer_hybrid(std::optional<float> alpha) {
  if (alpha) set_hybrid_metric_alpha(*alpha);
  return reinterpret_cast<uintptr_t>(&selvo_usearch_metric_hybrid);
}
void set_alpha(float alpha) { set_hybrid_metric_alpha(alpha); }
float get_alpha() { return get_hybrid_metric_alpha(); }

// k is 60 and alpha 1.0 when omitted; both ranked lists go straight to reciprocal_rank_fusion.
std::vector<FusedResult> rank_fusion(const std::vector<RankedItem>& dense_results,
                                     const std::vector<RankedItem>& sparse_results, std::optional<float> k,
                                     std::optional<float> alpha) {
  return reciprocal_rank_fusion(dense_results, sparse_results, k.value_or(60.0f), alpha.value_or(1.0f));
}

// The dense vectors of `texts` as one row-major float32 block (rows x 256)
// in a new bytearray: the selvo package wraps it as a NumPy array or a
// memoryview without copying, for callers that feed a vector index.
Ref embed_matrix_into(const TurkishEmbeddings& m, const std::vector<std::string>& texts) {
  // One row is dimension floats; for example three texts need 3 * 256 * 4 = 3072 bytes.
  const size_t row_bytes = TurkishEmbeddings::dimension * sizeof(float);
  // A null source pointer gives a bytearray of that size with unset contents; every row is written
  // by the loop below.
  Ref out = check(PyByteArray_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(texts.size() * row_bytes)));
  char* data = PyByteArray_AsString(out.get());
  // A null pointer means Python already has an error set, which PyErrorAlreadySet carries back to
  // the caller.
  if (!data) throw PyErrorAlreadySet{};
  // The new bytearray is seen by no other thread yet: it is filled without
  // the interpreter lock.
  Unlocked unlocked;
  // embed_into writes row i straight into the bytearray at offset i * row_bytes, so no per-text
  // vector is built and copied.
  for (size_t i = 0; i < texts.size(); ++i) {
    m.embed_into(texts[i], reinterpret_cast<float*>(data + i * row_bytes));
  }
  return out;
}
// The module-level form uses the shared model; the method form below uses its own instance.
Ref embed_matrix(const std::vector<std::string>& texts) { return embed_matrix_into(shared_model(), texts); }
Ref m_embed_matrix(const TurkishEmbeddings& m, const std::vector<std::string>& texts) {
  return embed_matrix_into(m, texts);
}
// A model has no settings: it pickles as itself (its table is shared with
// the other models of the receiving process).
std::tuple<> embeddings_state(const TurkishEmbeddings&) { return {}; }
// The empty state carries nothing, so unpickling just builds a new model.
TurkishEmbeddings embeddings_from_state(std::tuple<>) { return TurkishEmbeddings(); }

// --- on the shared model ----------------------------------------------------

std::vector<float> embed(std::string_view text) { return m_embed(shared_model(), text); }
// The module-level functions from here on run the method bodies above on the shared model.
std::vector<std::vector<float>> embed_batch(const std::vector<std::string>& texts) {
  return m_embed_batch(shared_model(), texts);
}
float similarity(std::string_view a, std::string_view b) { return m_similarity(shared_model(), a, b); }
Bytes embed_packed_1bit(std::string_view text) { return m_packed_1bit(shared_model(), text); }
Bytes embed_packed_2bit(std::string_view text) { return m_packed_2bit(shared_model(), text); }
std::vector<Bytes> embed_batch_packed_1bit(const std::vector<std::string>& texts) {
  return m_batch_packed_1bit(shared_model(), texts);
}
std::vector<Bytes> embed_batch_packed_2bit(const std::vector<std::string>& texts) {
  return m_batch_packed_2bit(shared_model(), texts);
}
std::vector<uint32_t> tokenize_embedding_text(std::string_view text) { return m_tokenize(shared_model(), text); }

// Addresses of the packed-vector metrics, returned as integers so that Python can hand them to
// USearch as custom metrics.
uint64_t metric_pointer_1bit() { return reinterpret_cast<uintptr_t>(&selvo_usearch_metric_1bit); }
uint64_t metric_pointer_2bit() { return reinterpret_cast<uintptr_t>(&selvo_usearch_metric_2bit); }

}  // namespace

// Entries marked U run wholly without the interpreter lock; those noted as releasing it inside
// enter with the lock because they build Python objects, and the others keep the lock throughout.
void register_embeddings(Registry& r) {
  constexpr Gil U = Gil::Released;
  r.function<&embed, U>("embed(text)");
  r.function<&embed_packed_2bit, U>("embed_packed_2bit(text)");
  r.function<&embed_packed_1bit, U>("embed_packed_1bit(text)");
  r.function<&embed_batch_packed_2bit, U>("embed_batch_packed_2bit(texts)");
  r.function<&embed_batch_packed_1bit, U>("embed_batch_packed_1bit(texts)");
  r.function<&sparse_embed>("sparse_embed(text)");  // releases the lock inside
  r.function<&hybrid_embed, U>("hybrid_embed(text)");
  r.function<&embed_hybrid, U>("embed_hybrid(text)");
  r.function<&embed_batch_hybrid, U>("embed_batch_hybrid(texts)");
  r.function<&metric_pointer_2bit>("get_usearch_metric_pointer_2bit()");
  r.function<&metric_pointer_1bit>("get_usearch_metric_pointer_1bit()");
  r.function<&metric_pointer_hybrid>("get_usearch_metric_pointer_hybrid(alpha=None)");
  r.function<&set_alpha>("set_hybrid_metric_alpha(alpha)");
  r.function<&get_alpha>("get_hybrid_metric_alpha()");
  r.function<&rank_fusion>("reciprocal_rank_fusion(dense_results, sparse_results, k=None, alpha=None)");

  // The packed sizes are exported so that Python callers can check vectors before calling the
  // distance methods, which refuse any other length.
  r.constant("EMBEDDING_SCALE_2BIT", check(PyFloat_FromDouble(EMBEDDING_SCALE_2BIT)));
  r.constant("HYBRID_VECTOR_BYTES", check(PyLong_FromSize_t(HYBRID_VECTOR_BYTES)));
  r.constant("PACKED_2BIT_BYTES", check(PyLong_FromSize_t(PACKED_2BIT_BYTES)));
  r.constant("PACKED_1BIT_BYTES", check(PyLong_FromSize_t(PACKED_1BIT_BYTES)));

  r.function<&tokenize_embedding_text, U>("tokenize_embedding_text(text)");
  r.function<&embed_batch, U>("embed_batch(texts)");
  r.function<&similarity, U>("similarity(text_a, text_b)");
  r.function<&similarity_vectors>("similarity_vectors(vec_a, vec_b)");
  r.function<&embed_matrix>("_embed_matrix(texts)");  // releases the lock inside

  // Embeddings mirrors the module functions on its own instance; similarity_vectors is static
  // because it takes two vectors instead of texts.
  r.cls("Embeddings")
      .wraps<TurkishEmbeddings>()
      .constructor<&make_embeddings, U>("Embeddings()")
      .method<&m_embed, U>("embed($self, text)")
      .method<&m_packed_2bit, U>("embed_packed_2bit($self, text)")
      .method<&m_packed_1bit, U>("embed_packed_1bit($self, text)")
      .method<&m_batch_packed_2bit, U>("embed_batch_packed_2bit($self, texts)")
      .method<&m_batch_packed_1bit, U>("embed_batch_packed_1bit($self, texts)")
      .method<&m_sparse_embed>("sparse_embed($self, text)")  // releases the lock inside
      .method<&m_hybrid_embed, U>("hybrid_embed($self, text)")
      .method<&m_embed_hybrid, U>("embed_hybrid($self, text)")
      .method<&m_embed_batch_hybrid, U>("embed_batch_hybrid($self, texts)")
      .method<&m_similarity_2bit>("similarity_packed_2bit($self, a, b)")
      .method<&m_distance_2bit>("distance_packed_2bit($self, a, b)")
      .method<&m_distance_1bit>("distance_packed_1bit($self, a, b)")
      .method<&m_distance_hybrid>("distance_hybrid($self, a, b, alpha=None)")
      .method<&m_tokenize, U>("tokenize($self, text)")
      .method<&m_embed_batch, U>("embed_batch($self, texts)")
      .method<&m_similarity, U>("similarity($self, text_a, text_b)")
      .static_method<&similarity_vectors>("similarity_vectors(vec_a, vec_b)")
      .method<&m_embed_matrix>("_embed_matrix($self, texts)")  // releases the lock inside
      .property<&m_dimension>("dimension")
      .pickle<&embeddings_state, &embeddings_from_state>();
}

}  // namespace selvo::py
