// The detector of machine-written Turkish. Python reaches it through the
// style audit (audit_ai_style_json); the private _detect_ai_json serves the
// command-line tool ("selvo detect-ai") and the benchmark. The detection
// runs without the interpreter lock; the model is built once, also when
// several threads ask for it first at the same time.
#include "bindings.h"
#include "style/ai_detector/ai_detector.h"

namespace selvo::py {

namespace {

Result<std::string> detect_ai_json(std::string_view text) {
  return ai_detector::detection_json(ai_detector::detect(text));
}

}  // namespace

void register_ai_detector(Registry& r) { r.function<&detect_ai_json, Gil::Released>("_detect_ai_json(text)"); }

}  // namespace selvo::py
