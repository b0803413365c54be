/*
 * Estimates how likely a Turkish text is machine-written and explains the estimate. The
 * constructor maps each model input key to the source of its value. inputs gathers content
 * features, pattern hits and token-transition features in the model's input order. raw_score
 * standardises them, and the model calibrates the raw score into a probability. detect adds a
 * verdict, the strongest contributions, the matched patterns and a Markdown report in Turkish,
 * while sections scores overlapping 80-word windows. The free functions go through one detector
 * that is built on first use.
 */
#include "style/ai_detector/ai_detector.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>
#include <numeric>
#include <unordered_map>

#include "embeddings/unigram_tokenizer.h"
#include "style/ai_detector/features.h"
#include "style/ai_detector/preprocess.h"
#include "util/json_writer.h"
#include "util/utf8.h"

namespace selvo::ai_detector {

// The switch covers every enumerator, so the trailing return is reached only by a value outside
// them, such as one cast from an integer.
std::string_view verdict_json_name(AiVerdict v) {
  switch (v) {
    case AiVerdict::Ai: return "ai";
    case AiVerdict::Uncertain: return "uncertain";
    case AiVerdict::Human: return "human";
    case AiVerdict::TooShort: return "too_short";
    case AiVerdict::OutOfScope: return "out_of_scope";
  }
  return "too_short";
}

std::string_view verdict_label(AiVerdict v) {
  switch (v) {
    case AiVerdict::Ai: return "AI";
    case AiVerdict::Uncertain: return "emin değil";
    case AiVerdict::Human: return "insan";
    case AiVerdict::TooShort: return "çok kısa";
    case AiVerdict::OutOfScope: return "kapsam dışı";
  }
  return "çok kısa";
}

std::string_view pattern_kind_json_name(PatternKind k) {
  switch (k) {
    case PatternKind::Opener: return "opener";
    case PatternKind::Closer: return "closer";
    case PatternKind::SentStart: return "sentence_start";
    case PatternKind::Phrase: return "phrase";
  }
  return "phrase";
}

std::string_view pattern_kind_label(PatternKind k) {
  switch (k) {
    case PatternKind::Opener: return "giriş";
    case PatternKind::Closer: return "kapanış";
    case PatternKind::SentStart: return "cümle başı";
    case PatternKind::Phrase: return "kalıp ifade";
  }
  return "kalıp ifade";
}

AiDetector::AiDetector(const Model& model, const PatternIndex& index, const TokenLm& lm)
    : model_(model), index_(index), lm_(lm) {
  // Built once for all detectors. Content keys map to their index in CONTENT_FEATURE_KEYS, the
  // five pattern keys to slots 0–4 of the array that inputs fills, and the two word-LM keys to the
  // two transition features.
  static const std::unordered_map<std::string_view, Source> table = [] {
    std::unordered_map<std::string_view, Source> t;
    for (size_t i = 0; i < kContentFeatures; ++i) t.emplace(CONTENT_FEATURE_KEYS[i], Source{Source::Kind::Content, i});
    const std::string_view pattern_keys[] = {"pat_opener", "pat_closer", "pat_sent_start_n", "pat_phrase_n",
                                             "pat_evidence"};
    for (size_t i = 0; i < 5; ++i) t.emplace(pattern_keys[i], Source{Source::Kind::Pattern, i});
    t.emplace("wordlm_llr_mean", Source{Source::Kind::Token, 0});
    t.emplace("wordlm_ai_share", Source{Source::Kind::Token, 1});
    return t;
  }();
  // sources_ runs parallel to model.inputs, so inputs and raw_score index both with the same i. An
  // unknown key throws here, at construction.
  sources_.reserve(model.inputs.size());
  for (const InputSpec& in : model.inputs) {
    auto it = table.find(in.key);
    if (it == table.end()) throw InternalFault("embedded model input \"" + in.key + "\" is unknown to this build");
    sources_.push_back(it->second);
  }
}

const AiDetector& AiDetector::shared() {
  // As a function-local static, the detector is built on the first call, with initialisation
  // guarded by the language, and every later call reuses it.
  static const AiDetector detector(MODEL(), INDEX(), LM());
  return detector;
}

// Content features are computed on the preprocessed text, while pattern matching and the
// transition features read the raw text.
Inputs AiDetector::inputs(std::string_view text) const {
  Inputs in;
  const ContentFeatures content = content_features(preprocess(text));
  in.n_words = content.n_words;
  in.n_distinct_words = content.n_distinct_words;
  in.patterns = found_patterns(text, index_);
  // Slots 0 and 1 are flags that stay at 1 however many times they match. Slots 2 and 3 count
  // matches, and slot 4 sums every match's weight. Example: an opener of weight 1 and two phrases
  // of weight 0.5 give {1, 0, 0, 2, 2}.
  std::array<double, 5> pattern_inputs{};
  for (const PatternSpec* p : in.patterns) {
    switch (p->kind) {
      case PatternPlace::Opener: pattern_inputs[0] = 1.0; break;
      case PatternPlace::Closer: pattern_inputs[1] = 1.0; break;
      case PatternPlace::SentStart: pattern_inputs[2] += 1.0; break;
      case PatternPlace::Phrase: pattern_inputs[3] += 1.0; break;
    }
    pattern_inputs[4] += p->weight;
  }
  const auto [llr, share] = transition_features(text, lm_);
  in.values.reserve(sources_.size());
  // Values are pushed in the model's input order through sources_, so values[i] pairs with
  // model_.inputs[i].
  for (const Source& s : sources_) {
    switch (s.kind) {
      case Source::Kind::Content: in.values.push_back(content.values[s.index]); break;
      case Source::Kind::Pattern: in.values.push_back(pattern_inputs[s.index]); break;
      case Source::Kind::Token: in.values.push_back(s.index == 0 ? llr : share); break;
    }
  }
  return in;
}

double AiDetector::raw_score(const Inputs& in, std::vector<double>* z_out) const {
  std::vector<double> z(in.values.size());
  // Each input is standardised by its mean and scale; for example, value 12 with mean 10 and scale
  // 4 gives 0.5.
  for (size_t i = 0; i < z.size(); ++i) z[i] = (in.values[i] - model_.inputs[i].mean) / model_.inputs[i].scale;
  const double raw = model_.raw_score(z.data());
  // z is handed back only when asked for, so detect can reuse it for per-input contributions
  // without standardising twice.
  if (z_out) *z_out = std::move(z);
  return raw;
}

// Follows the same path as detect but builds no verdict, signals or report; sections calls it once
// per window.
double AiDetector::probability(std::string_view text) const {
  return model_.calibrate(raw_score(inputs(text), nullptr));
}

// Formats a number with a Turkish decimal comma: no decimals from 100 up, one decimal from 10, two
// below that. For example, 3.14159 gives 3,14 and 123.4 gives 123.
std::string num(double x) {
  const double m = std::fabs(x);
  char buf[64];
  std::snprintf(buf, sizeof buf, m >= 100 ? "%.0f" : m >= 10 ? "%.1f" : "%.2f", x);
  std::string s(buf);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

std::string pct(double p) {
  const double x = 100.0 * p;
  if (x > 0 && x < 0.1) return "%0,1'den az";
  if (x > 99.5 && x < 100) return "%99'dan fazla";
  char buf[64];
  std::snprintf(buf, sizeof buf, x >= 10 || x == 0 ? "%.0f" : "%.1f", x);
  std::string s(buf);
  std::replace(s.begin(), s.end(), '.', ',');
  return "%" + s;
}

// The description is looked up by key and stays empty if no input matches. Its trailing periods
// are stripped because the sentence closes with its own punctuation.
std::string AiDetector::signal_sentence(const AiSignal& s) const {
  std::string desc;
  for (const InputSpec& in : model_.inputs) {
    if (in.key == s.key) {
      desc = in.desc;
      break;
    }
  }
  while (!desc.empty() && desc.back() == '.') desc.pop_back();
  return "**" + s.name + "**: bu metinde " + num(s.value) + "; AI metinlerinde ortalama " + num(s.ai_mean) +
         ", insan metinlerinde " + num(s.human_mean) + ". (" + desc + ")";
}

// The model's thresholds and word minimum are copied into the result, so they travel with the
// verdict into the JSON.
AiDetection AiDetector::detect(std::string_view text) const {
  AiDetection d;
  d.model_version = model_.model_version;
  d.threshold = model_.threshold;
  d.uncertain_low = model_.uncertain_low;
  d.min_words = model_.min_words;
  const Inputs in = inputs(text);
  d.n_words = in.n_words;
  d.n_distinct_words = in.n_distinct_words;
  std::vector<double> z;
  const double p = model_.calibrate(raw_score(in, &z));
  d.scope = out_of_scope(text);

  // The order of checks matters. A poem is out of scope even when it is long enough, and a short
  // text is never judged however high p is. Only then does p choose among the three decided
  // verdicts. Example: with a threshold of 0.7 and a low bound of 0.3, p = 0.5 is Uncertain. A NaN
  // p fails both comparisons and also lands on Uncertain.
  if (d.scope && d.scope->kind == ScopeKind::Poem) {
    d.verdict = AiVerdict::OutOfScope;
  } else if (in.n_words < model_.min_words || in.n_distinct_words < kMinDistinctWords) {
    d.verdict = AiVerdict::TooShort;
  } else if (p >= model_.threshold) {
    d.verdict = AiVerdict::Ai;
  } else if (p < model_.uncertain_low) {
    d.verdict = AiVerdict::Human;
  } else {
    d.verdict = AiVerdict::Uncertain;
  }
  const bool decided = d.verdict == AiVerdict::Ai || d.verdict == AiVerdict::Uncertain || d.verdict == AiVerdict::Human;

  if (decided) {
    // A NaN or infinite p leaves ai_probability empty, so write_detection emits null.
    if (std::isfinite(p)) d.ai_probability = p;
    // The signals are the first kMaxSignals inputs by absolute contribution. stable_sort keeps the
    // model's input order among ties. Each signal's value is the raw input, not its z.
    const std::vector<double> contrib = model_.contributions(z.data());
    std::vector<size_t> order(contrib.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return std::fabs(contrib[a]) > std::fabs(contrib[b]); });
    for (size_t k = 0; k < order.size() && k < kMaxSignals; ++k) {
      const size_t i = order[k];
      const InputSpec& spec = model_.inputs[i];
      d.signals.push_back({spec.key, spec.name, in.values[i], spec.ai_mean, spec.human_mean, contrib[i]});
    }
    // Patterns are ranked by AI rate, highest first; strong_order gives a total order even over
    // NaN. Repeats of the same pattern text keep only their first, highest-ranked entry.
    std::vector<const PatternSpec*> found = in.patterns;
    std::stable_sort(found.begin(), found.end(), [](const PatternSpec* a, const PatternSpec* b) {
      return std::strong_order(a->ai_rate, b->ai_rate) == std::strong_ordering::greater;
    });
    for (const PatternSpec* ps : found) {
      const bool seen = std::any_of(d.patterns.begin(), d.patterns.end(),
                                    [&](const AiPattern& q) { return q.pattern == ps->pattern; });
      if (!seen) d.patterns.push_back({ps->pattern, ps->ai_rate, ps->human_rate, ps->kind});
    }
  }

  // The report.
  std::string& r = d.report;
  r = "# AI tespit raporu\n\n";
  const std::string label(verdict_label(d.verdict));
  if (decided) {
    r += "**Sonuç:** " + label + " — AI olasılığı " + pct(p) + " (AI demek için eşik " + pct(model_.threshold) +
         ", " + pct(model_.uncertain_low) + " altı insan).\n\n";
  } else {
    r += "**Sonuç:** " + label + " — karar verilmedi.\n\n";
  }
  // Shows the counts and both minimums, so the reader can see which one the text missed.
  if (d.verdict == AiVerdict::TooShort) {
    r += "Metinde " + std::to_string(d.n_words) + " kelime (" + std::to_string(d.n_distinct_words) +
         " farklı) var; model en az " + std::to_string(d.min_words) + " kelime ve " +
         std::to_string(kMinDistinctWords) +
         " farklı kelimede karar veriyor (sayılar, isimler ve adresler sayılmaz).\n\n";
  }
  if (d.scope) r += "⚠ " + d.scope->message + "\n\n";
  // The signals are already sorted by absolute contribution, so these lists take up to the six
  // strongest AI-leaning and three strongest human-leaning ones. A zero contribution goes to
  // neither list.
  std::vector<const AiSignal*> ai_like, human_like;
  for (const AiSignal& s : d.signals) {
    if (s.contribution > 0 && ai_like.size() < 6) ai_like.push_back(&s);
    if (s.contribution < 0 && human_like.size() < 3) human_like.push_back(&s);
  }
  if (!ai_like.empty()) {
    r += d.verdict == AiVerdict::Ai ? "## Neden AI'a benziyor?\n\n" : "## AI'a benzeyen yanlar\n\n";
    for (const AiSignal* s : ai_like) r += "- " + signal_sentence(*s) + "\n";
    r += "\n";
  }
  if (!d.patterns.empty()) {
    r += "## Bulunan AI kalıpları\n\n";
    // The report lists at most ten patterns; d.patterns and the JSON keep all of them.
    for (size_t k = 0; k < d.patterns.size() && k < 10; ++k) {
      const AiPattern& ap = d.patterns[k];
      r += "- «" + ap.pattern + "» (" + std::string(pattern_kind_label(ap.kind)) + "): AI cevaplarında " +
           pct(ap.ai_rate) + ", insan metinlerinde " + pct(ap.human_rate) + " oranında geçiyor.\n";
    }
    r += "\n";
  }
  if (!human_like.empty()) {
    r += "## İnsana benzeyen yanlar\n\n";
    for (const AiSignal* s : human_like) r += "- " + signal_sentence(*s) + "\n";
    r += "\n";
  }
  r += "_Bu bir olasılıktır, kanıt değildir. Model OpenAI ve Claude metinleriyle eğitildi; hiç görmediği yeni "
       "modellerde daha zayıftır._\n";
  return d;
}

std::vector<Section> AiDetector::sections(std::string_view text) const {
  // Splits on whitespace into byte ranges [start, end) of words. utf8::next advances its index
  // past one code point, so j and k mark where the next character begins.
  std::vector<std::pair<size_t, size_t>> words;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    if (utf8::is_space(utf8::next(text, j))) {
      i = j;
      continue;
    }
    const size_t start = i;
    size_t end = j;
    while (end < text.size()) {
      size_t k = end;
      if (utf8::is_space(utf8::next(text, k))) break;
      end = k;
    }
    words.emplace_back(start, end);
    i = end;
  }
  const size_t n = words.size();
  std::vector<Section> out;
  // Texts under 120 words give no sections. Windows are 80 words long and start every 40 words; if
  // the stride misses the end, a last window flush with the end is added. Example: 130 words give
  // starts 0 and 40, then 50, covering words 51–130. Since n ≥ 120, start 0 always exists, so
  // back() has an element.
  if (n < 120) return out;
  std::vector<size_t> starts;
  for (size_t s = 0; s + 80 <= n; s += 40) starts.push_back(s);
  if (starts.back() != n - 80) starts.push_back(n - 80);
  for (size_t s : starts) {
    Section sec;
    // The window runs from its first word's start to its 80th word's end and keeps the original
    // spacing. first_word and last_word are 1-based.
    sec.text = text.substr(words[s].first, words[s + 79].second - words[s].first);
    sec.first_word = s + 1;
    sec.last_word = s + 80;
    sec.probability = probability(sec.text);
    out.push_back(sec);
  }
  return out;
}

// Each of these forwards to the shared detector, so the first call of any of them pays for
// building it.
AiDetection detect(std::string_view text) { return AiDetector::shared().detect(text); }
double probability(std::string_view text) { return AiDetector::shared().probability(text); }
std::vector<Section> sections(std::string_view text) { return AiDetector::shared().sections(text); }
Inputs inputs(std::string_view text) { return AiDetector::shared().inputs(text); }

// ai_probability is written as null when it is unset or not finite. scope is null when detect
// found nothing out of scope.
void write_detection(JsonWriter& w, const AiDetection& d) {
  w.begin_object();
  w.key("model_version").value(d.model_version);
  w.key("verdict").value(verdict_json_name(d.verdict));
  w.key("ai_probability");
  if (d.ai_probability && std::isfinite(*d.ai_probability)) {
    w.value(*d.ai_probability);
  } else {
    w.null();
  }
  w.key("threshold").value(d.threshold);
  w.key("uncertain_low").value(d.uncertain_low);
  w.key("n_words").value(d.n_words);
  w.key("n_distinct_words").value(d.n_distinct_words);
  w.key("min_words").value(d.min_words);
  w.key("min_distinct_words").value(d.min_distinct_words);
  w.key("scope");
  if (d.scope) {
    w.begin_object();
    w.key("kind").value(scope_kind_name(d.scope->kind));
    w.key("message").value(d.scope->message);
    w.end_object();
  } else {
    w.null();
  }
  w.key("signals").begin_array();
  for (const AiSignal& s : d.signals) {
    w.begin_object();
    w.key("key").value(s.key);
    w.key("name").value(s.name);
    w.key("value").value(s.value);
    w.key("ai_mean").value(s.ai_mean);
    w.key("human_mean").value(s.human_mean);
    w.key("contribution").value(s.contribution);
    w.end_object();
  }
  w.end_array();
  w.key("patterns").begin_array();
  for (const AiPattern& p : d.patterns) {
    w.begin_object();
    w.key("kind").value(pattern_kind_json_name(p.kind));
    w.key("pattern").value(p.pattern);
    w.key("ai_rate").value(p.ai_rate);
    w.key("human_rate").value(p.human_rate);
    w.end_object();
  }
  w.end_array();
  w.key("report").value(d.report);
  w.end_object();
}

// The writer is moved into finish, which yields the JSON string or its error.
Result<std::string> detection_json(const AiDetection& d) {
  JsonWriter w;
  write_detection(w, d);
  return std::move(w).finish();
}

}  // namespace selvo::ai_detector
