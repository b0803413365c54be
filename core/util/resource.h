// Resources compiled into the library.
//
// Every embedded file is assembled into read-only data by core/data/resources.S
// as a byte array selvo_resource_<name> with its length in
// selvo_resource_<name>_size; SELVO_EMBEDDED_RESOURCE(<name>) declares the pair
// and the accessor selvo::resources::<name>(). Nothing is read from disk at
// run time. To add a resource, add a SELVO_RESOURCE line to resources.S and a
// SELVO_EMBEDDED_RESOURCE line below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#define SELVO_EMBEDDED_RESOURCE(name)                                                         \
  extern "C" __attribute__((visibility("hidden"))) const char selvo_resource_##name[];        \
  extern "C" __attribute__((visibility("hidden"))) const std::uint64_t                        \
      selvo_resource_##name##_size;                                                           \
  namespace selvo::resources {                                                                \
  inline std::string_view name() noexcept {                                                   \
    return {selvo_resource_##name, static_cast<std::size_t>(selvo_resource_##name##_size)};   \
  }                                                                                           \
  }

// The root lexicon text (morphology/root_lexicon.h): CRLF lines of
// "lemma root Primary Secondary [Attribute...]".
SELVO_EMBEDDED_RESOURCE(root_lexicon)
// The syntactic lexicon text: two comment lines, then lines in the layout of
// the root lexicon; CRLF between lines, none after the last.
SELVO_EMBEDDED_RESOURCE(syntactic_lexicon)
// Lemma frequencies from annotated text (morphology/root_frequency.h): LF
// lines of "key<TAB>Pos<TAB>count".
SELVO_EMBEDDED_RESOURCE(root_frequency)
// The subword vocabulary of the embedding tokenizer (embeddings/
// unigram_tokenizer.h): a tokenizer description in the JSON layout of the
// Hugging Face tokenizers library with a Unigram model.
SELVO_EMBEDDED_RESOURCE(embedding_tokenizer)
// The 2-bit quantized embedding table (embeddings/embedding_table.h): a
// NumPy ZIP archive of packed_indices.npy and scales.npy.
SELVO_EMBEDDED_RESOURCE(embedding_weights)
// Words whose endings take front vowels against their last vowel
// (pii/suffix.h): a word list (util/word_list.h), built by
// tools/build_inverse_harmony.py.
SELVO_EMBEDDED_RESOURCE(pii_inverse_harmony)
// Word lists of the personal-data detectors (util/word_list.h), built by
// tools/build_pii_lists.py: given names, surnames, names that are also
// everyday words, capitalised words that are not names (places,
// institutions, months), diagnoses and medicine names.
SELVO_EMBEDDED_RESOURCE(pii_given_names)
SELVO_EMBEDDED_RESOURCE(pii_surnames)
SELVO_EMBEDDED_RESOURCE(pii_name_common_words)
SELVO_EMBEDDED_RESOURCE(pii_non_name_words)
SELVO_EMBEDDED_RESOURCE(pii_health_terms)
SELVO_EMBEDDED_RESOURCE(pii_drug_names)
// Nouns that name a diagnosis after another word ("bel fıtığı", "Crohn
// hastalığı"): a word list, also built by tools/build_pii_lists.py.
SELVO_EMBEDDED_RESOURCE(pii_health_heads)
// Words that end the names of institutions, streets and places.
SELVO_EMBEDDED_RESOURCE(pii_institution_words)
// Corpus statistics of the normalizers (normalization/corpus_statistics.h),
// built by tools/build_normalization_data.py: word frequencies, the
// neighbours of words that differ only in diacritics, and character
// n-grams; LF lines of tab-separated fields.
SELVO_EMBEDDED_RESOURCE(normalization_word_frequency)
SELVO_EMBEDDED_RESOURCE(normalization_word_context)
SELVO_EMBEDDED_RESOURCE(normalization_char_ngrams)
// Chat contractions of the informal normalizer ("informal<TAB>standard"),
// chosen by the same script from the StarLang misspellings list.
SELVO_EMBEDDED_RESOURCE(normalization_chat_contractions)
// Everyday words for the readability formulas (readability/kalyoncu.h): one
// lowercase word a line, CRLF, verbs as infinitives; built by
// tools/build_familiar_words.py.
SELVO_EMBEDDED_RESOURCE(readability_familiar_words)
// Word lists of the named-entity recognizer (ner/ner.h), built by
// tools/build_ner_lists.py: names of places and organisations (entries of
// several words joined by single spaces), the words that end place and
// organisation names, and the words written before a person's name.
SELVO_EMBEDDED_RESOURCE(ner_places)
SELVO_EMBEDDED_RESOURCE(ner_organisations)
SELVO_EMBEDDED_RESOURCE(ner_place_heads)
SELVO_EMBEDDED_RESOURCE(ner_organisation_heads)
SELVO_EMBEDDED_RESOURCE(ner_titles)
// The detector of machine-written Turkish (style/ai_detector/), built by
// tools/train_ai_detector.py: the tree ensemble with its inputs, thresholds,
// phrase patterns and token list (JSON), and the token bigram counts of the
// human and the machine model (zlib).
SELVO_EMBEDDED_RESOURCE(ai_detector_model)
SELVO_EMBEDDED_RESOURCE(ai_detector_tokens)
