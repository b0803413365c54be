/*
 * Audits a Turkish text into a scored report and writes that report as JSON. audit first extracts
 * punctuation, rhythm and predicate metrics. It then turns each ClicheMatcher match into a finding
 * tied to its byte span, and adds whole-text findings from thresholds on those metrics. Every
 * finding adds points to a running sum, which is clamped to 0–100 to become the score and select
 * the verdict. The machine-text detector's result is attached last and plays no part in that
 * score.
 */
#include "style/detector.h"

#include <algorithm>
#include <cstdio>

#include "style/cliches.h"
#include "util/json_writer.h"

namespace selvo::style {

namespace {

// Formats one double into a 64-byte buffer; snprintf truncates longer output, so callers pass
// short numeric formats such as "%.2f".
std::string format(const char* fmt, double a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a);
  return buf;
}

}  // namespace

// Bands are checked from the top, so a score takes the first one it reaches: 80 gives the heavy
// label, 50 the second, 24.9 the natural-human label.
std::string_view style_verdict(float score) noexcept {
  if (score >= 75) return "Ağır AI / Robotik Türkçe İmzalı";
  if (score >= 50) return "Belirgin AI / Makine Dokunuşu";
  if (score >= 25) return "Muhtemel İnsan / Hafif AI Düzenlemesi";
  return "Doğal İnsan Metni";
}

StyleAuditReport TurkishStyleAuditor::audit(std::string_view text) const {
  StyleAuditReport r;
  StyleMetricsSummary& m = r.metrics;
  m.punctuation = StyleMetricsExtractor::extract_punctuation_metrics(text);
  m.rhythm = StyleMetricsExtractor::extract_rhythm_metrics(text);
  // Only the predicate metrics need the auditor's morphology analyzer; the other two work on the
  // raw text.
  m.predicates = StyleMetricsExtractor::extract_predicate_metrics(text, morphology_);

  // Phrases and patterns, in text order.
  double s = 0;
  // Matches arrive ordered by start, so findings keep text order. Each one adds its category
  // weight to the sum.
  for (const MatchedPattern& p : ClicheMatcher::find_all(text)) {
    r.findings.push_back({std::string(category_name(p.category)), std::string(category_severity(p.category)),
                          "'" + p.text + "': " + std::string(p.description), std::string(p.suggestion), p.start,
                          p.end});
    s += category_weight(p.category);
    // Only these three categories feed the summary counters, which the humanizer's cliché rule
    // reads.
    if (p.category == ClicheCategory::BureaucraticConnector) ++m.bureaucratic_connectors_count;
    if (p.category == ClicheCategory::ConclusionHedge) ++m.conclusion_cliches_count;
    if (p.category == ClicheCategory::RhetoricalCalque) ++m.rhetorical_calques_count;
  }

  // Findings about the whole text, each adding its points.
  auto add = [&](std::string_view category, std::string_view severity, std::string message,
                 std::string_view suggestion, double points) {
    r.findings.push_back({std::string(category), std::string(severity), std::move(message),
                          std::string(suggestion), 0, 0});
    s += points;
  };

  const PunctuationMetrics& pm = m.punctuation;
  // A single dash is enough, and each costs 15 points: 3 dashes add 45.
  if (pm.em_dash_count > 0) {
    add("PunctuationAnomaly", "Critical",
        "Metinde " + std::to_string(pm.em_dash_count) +
            " adet cümle-içi uzun tire (—) tespit edildi. TDK kurallarına ve doğal Türkçeye aykırıdır; İngilizce "
            "em-dash çeviri alışkanlığıdır.",
        "Uzun tireleri virgüle çevirin veya cümleyi iki ayrı bağımsız cümleye bölün.",
        15.0 * static_cast<double>(pm.em_dash_count));
  }
  // One semicolon adds nothing; from two on, each costs 8, so 2 semicolons add 16.
  if (pm.semicolon_count > 1) {
    add("PunctuationAnomaly", "Warning",
        "Metinde " + std::to_string(pm.semicolon_count) +
            " adet noktalı virgül (;) tespit edildi. AI genellikle iki bağımsız fikri bağlamak için noktalı "
            "virgülü suistimal eder.",
        "Noktalı virgülle ayrılan cümleleri bağımsız noktalı cümlelere dönüştürün.",
        8.0 * static_cast<double>(pm.semicolon_count));
  }
  if (pm.inline_colon_count > 1) {
    add("PunctuationAnomaly", "Warning",
        "Cümle içinde " + std::to_string(pm.inline_colon_count) + " adet açıklama amaçlı iki nokta (:) bulundu.",
        "İki noktaları kaldırıp doğal Türkçe açıklama yan cümlesi kurun.",
        8.0 * static_cast<double>(pm.inline_colon_count));
  }

  const RhythmMetrics& rm = m.rhythm;
  // Fixed 20 points whatever the CV value; the extractor decides what counts as low burstiness.
  if (rm.is_low_burstiness) {
    add("RhythmMonotony", "Critical",
        "Cümle uzunluğu varyansı çok düşük (CV = " + format("%.2f", rm.coefficient_of_variation) +
            ", Ortalama = " + format("%.1f", rm.mean_sentence_length) +
            " kelime). Cümleler nefessiz ve tekdüze bir uzunlukta takılmıştır.",
        "Uzun cümlelerin arasına 1-4 kelimelik kısa, vurgulu nefes cümleleri ekleyin veya bir uzun cümleyi bölün.",
        20);
  }
  // Needs at least three sentences, none of them short, with a mean above 15 words; adds 10.
  if (rm.total_sentences > 2 && rm.short_sentences_count == 0 && rm.mean_sentence_length > 15) {
    add("RhythmMonotony", "Warning",
        "Metinde hiç kısa (< 5 kelime) cümle bulunmuyor. İnsan yazısı kısa ve uzun cümleleri doğal bir ritimle "
        "harmanlar.",
        "Paragraf aralarına kısa cümle patlamaları ekleyin (Örn: 'Durum basitti.', 'Oysa öyle değildi.').", 10);
  }

  const PredicateMetrics& pr = m.predicates;
  if (pr.mektedir_count > 1) {
    // The ratio becomes a percentage: a ratio of 0.6 gives 60 and the critical finding (25
    // points), 0.3 gives the warning (12), 0.2 gives nothing. None of this applies unless more
    // than one predicate ends in -mektedir.
    const float p = pr.mektedir_ratio * 100.0f;
    const std::string count = std::to_string(pr.mektedir_count);
    if (p >= 50) {
      add("PredicateRepetition", "Critical",
          "Yüklemlerin %" + format("%.0f", p) + "'ı '-mektedir/-maktadır' ile bitiyor (" + count +
              " adet). Doğal Türkçede bu oran %25'in altındadır.",
          "Yüklemleri geçmiş zaman (-di), geniş zaman (-r) ve şimdiki zaman (-yor) ile çeşitlendirin.", 25);
    } else if (p >= 25) {
      add("PredicateRepetition", "Warning",
          "Yüklemlerin %" + format("%.0f", p) + "'ı '-mektedir/-maktadır' eki taşıyor (" + count + " adet).",
          "Tense çeşitliliği sağlayın.", 12);
    }
  }

  // The sum can exceed the range: 5 em dashes (75), low burstiness (20) and a critical predicate
  // finding (25) make 120, stored as 100.
  r.ai_score = static_cast<float>(std::clamp(s, 0.0, 100.0));
  r.verdict = std::string(style_verdict(r.ai_score));
  // The detector reads the same text on its own; its result is reported alongside the audit but
  // never changes ai_score or verdict.
  r.ai_detection = ai_detector::detect(text);
  return r;
}

Result<std::string> audit_json(const StyleAuditReport& report) {
  JsonWriter w;
  w.begin_object();
  w.key("ai_score").value(report.ai_score);
  w.key("verdict").value(report.verdict);
  w.key("findings").begin_array();
  for (const DiagnosticFinding& f : report.findings) {
    w.begin_object();
    w.key("category").value(f.category);
    w.key("severity").value(f.severity);
    w.key("message").value(f.message);
    w.key("suggestion");
    // A finding without a suggestion is written as JSON null rather than an empty string.
    if (f.suggestion) {
      w.value(*f.suggestion);
    } else {
      w.null();
    }
    // Byte offsets are widened to uint64_t so the JSON number does not depend on the platform's
    // size_t.
    w.key("start").value(static_cast<uint64_t>(f.start));
    w.key("end").value(static_cast<uint64_t>(f.end));
    w.end_object();
  }
  w.end_array();
  const StyleMetricsSummary& m = report.metrics;
  w.key("metrics").begin_object();
  w.key("punctuation").begin_object();
  w.key("em_dash_count").value(m.punctuation.em_dash_count);
  w.key("semicolon_count").value(m.punctuation.semicolon_count);
  w.key("inline_colon_count").value(m.punctuation.inline_colon_count);
  w.end_object();
  w.key("rhythm").begin_object();
  w.key("total_sentences").value(m.rhythm.total_sentences);
  w.key("total_words").value(m.rhythm.total_words);
  w.key("mean_sentence_length").value(m.rhythm.mean_sentence_length);
  w.key("std_dev_sentence_length").value(m.rhythm.std_dev_sentence_length);
  w.key("coefficient_of_variation").value(m.rhythm.coefficient_of_variation);
  w.key("short_sentences_count").value(m.rhythm.short_sentences_count);
  w.key("long_sentences_count").value(m.rhythm.long_sentences_count);
  w.key("is_low_burstiness").value(m.rhythm.is_low_burstiness);
  w.end_object();
  w.key("predicates").begin_object();
  w.key("total_predicates").value(m.predicates.total_predicates);
  w.key("mektedir_count").value(m.predicates.mektedir_count);
  w.key("mektedir_ratio").value(m.predicates.mektedir_ratio);
  w.end_object();
  w.key("bureaucratic_connectors_count").value(m.bureaucratic_connectors_count);
  w.key("conclusion_cliches_count").value(m.conclusion_cliches_count);
  w.key("rhetorical_calques_count").value(m.rhetorical_calques_count);
  w.end_object();
  w.key("ai_detection");
  ai_detector::write_detection(w, report.ai_detection);
  w.end_object();
  // The writer is consumed here; the Result carries whatever finish reports.
  return std::move(w).finish();
}

}  // namespace selvo::style
