// Resources compiled into the library (see util/resource.h).
//
// SELVO_RESOURCE name, file embeds the file as the read-only byte array
// selvo_resource_<name>, followed by a NUL that is not part of it, and its
// length as the 64-bit value selvo_resource_<name>_size. Files are named
// relative to core/data, which CMakeLists.txt puts on the assembler's include
// path; it also rebuilds this object whenever a data file changes.

.macro SELVO_RESOURCE name, file
  .section .rodata.selvo_resource_\name, "a", @progbits
  .balign 16
  .globl selvo_resource_\name
  .hidden selvo_resource_\name
  .type selvo_resource_\name, @object
selvo_resource_\name:
  .incbin "\file"
.Lselvo_resource_\name\()_end:
  .byte 0
  .size selvo_resource_\name, . - selvo_resource_\name
  .balign 8
  .globl selvo_resource_\name\()_size
  .hidden selvo_resource_\name\()_size
  .type selvo_resource_\name\()_size, @object
selvo_resource_\name\()_size:
  .quad .Lselvo_resource_\name\()_end - selvo_resource_\name
  .size selvo_resource_\name\()_size, 8
.endm

SELVO_RESOURCE root_lexicon, lexicon/root_lexicon.txt
SELVO_RESOURCE syntactic_lexicon, lexicon/syntactic_lexicon.txt
SELVO_RESOURCE root_frequency, lexicon/root_frequency.txt
SELVO_RESOURCE embedding_tokenizer, embeddings/tokenizer.json
SELVO_RESOURCE embedding_weights, embeddings/embeddings.npz
SELVO_RESOURCE pii_inverse_harmony, pii/inverse_harmony.txt
SELVO_RESOURCE pii_given_names, pii/given_names.txt
SELVO_RESOURCE pii_surnames, pii/surnames.txt
SELVO_RESOURCE pii_name_common_words, pii/name_common_words.txt
SELVO_RESOURCE pii_non_name_words, pii/non_name_words.txt
SELVO_RESOURCE pii_health_terms, pii/health_terms.txt
SELVO_RESOURCE pii_drug_names, pii/drug_names.txt
SELVO_RESOURCE pii_health_heads, pii/health_heads.txt
SELVO_RESOURCE pii_institution_words, pii/institution_words.txt
SELVO_RESOURCE normalization_word_frequency, normalization/word_frequency.txt
SELVO_RESOURCE normalization_word_context, normalization/word_context.txt
SELVO_RESOURCE normalization_char_ngrams, normalization/char_ngrams.txt
SELVO_RESOURCE normalization_chat_contractions, normalization/chat_contractions.txt
SELVO_RESOURCE readability_familiar_words, readability/familiar_words.txt
SELVO_RESOURCE ner_places, ner/places.txt
SELVO_RESOURCE ner_organisations, ner/organisations.txt
SELVO_RESOURCE ner_place_heads, ner/place_heads.txt
SELVO_RESOURCE ner_organisation_heads, ner/organisation_heads.txt
SELVO_RESOURCE ner_titles, ner/titles.txt
SELVO_RESOURCE ai_detector_model, ai_detector/model.json
SELVO_RESOURCE ai_detector_tokens, ai_detector/tokens.bin.zz

// No executable stack.
.section .note.GNU-stack, "", @progbits
