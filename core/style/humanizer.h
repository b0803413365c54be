// The humanizer prompt: the findings of the style auditor and of the
// machine-text detector turned into a Markdown instruction in Turkish for a
// language model that is to rewrite the text as natural human Turkish. The
// library calls no model; it only writes the prompt.
#pragma once

#include <string>
#include <string_view>

#include "style/ai_detector/ai_detector.h"
#include "style/detector.h"

namespace selvo::style {

// The register line chosen by the caller's register text (lowercased, by
// the general and by the Turkish rules): legal-administrative, academic,
// journalistic, literary, or the essay register for anything else.
std::string_view register_line(std::string_view register_text);

// A found pattern of kind phrase made of two words one of which is "ve",
// "ile" or "veya" ("sanat ve"): it follows the subject, not the writer.
bool is_topic_pair(const ai_detector::AiPattern& p);

class TurkishHumanizer {
 public:
  static std::string generate_prompt(std::string_view text, std::string_view register_text);
  static std::string format_prompt(std::string_view text, std::string_view register_text,
                                   const StyleAuditReport& report);
};

}  // namespace selvo::style
