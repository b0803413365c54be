// Registration entry points of the binding files, one per subsystem.
#pragma once

#include "frame.h"

namespace selvo::py {

// Each adds its subsystem's functions, constants and classes to the registry.
void register_phonology(Registry& r);
void register_normalization(Registry& r);
void register_tokenization(Registry& r);
void register_morphology(Registry& r);
void register_syntax(Registry& r);
void register_embeddings(Registry& r);
void register_chunking(Registry& r);
void register_pii(Registry& r);
void register_analytics(Registry& r);
void register_grammar(Registry& r);
void register_ai_detector(Registry& r);
void register_style(Registry& r);

// The call order sets registration order, which is the module's name order when build_module is
// given none.
inline void register_all(Registry& r) {
  register_phonology(r);
  register_normalization(r);
  register_tokenization(r);
  register_morphology(r);
  register_syntax(r);
  register_embeddings(r);
  register_chunking(r);
  register_pii(r);
  register_analytics(r);
  register_grammar(r);
  register_ai_detector(r);
  register_style(r);
}

}  // namespace selvo::py
