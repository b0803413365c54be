// The style auditor and the humanizer prompt. Both build their auditor per
// call (with its own morphology) and run without the interpreter lock.
#include "bindings.h"
#include "style/detector.h"
#include "style/humanizer.h"

namespace selvo::py {

namespace {

Result<std::string> audit_ai_style_json(std::string_view text) {
  const style::TurkishStyleAuditor auditor;
  return style::audit_json(auditor.audit(text));
}

std::string generate_humanizer_prompt(std::string_view text, std::optional<std::string_view> register_text) {
  return style::TurkishHumanizer::generate_prompt(text, register_text.value_or("blog"));
}

}  // namespace

void register_style(Registry& r) {
  r.function<&audit_ai_style_json, Gil::Released>("audit_ai_style_json(text)");
  r.function<&generate_humanizer_prompt, Gil::Released>("generate_humanizer_prompt(text, register=None)");
}

}  // namespace selvo::py
