/*
 * Builds a Turkish instruction prompt asking a language model to rewrite a text into natural
 * Turkish. The detector counts as flagging the text only when it returned a probability and an Ai
 * verdict. format_prompt assembles a register line and a numbered rule list, with detector-derived
 * rules first when flagged and then audit rules in a fixed order. When flagged it also lists the
 * detector's patterns, minus two-word topic pairs, and up to three sections at or above the
 * threshold. The trimmed text always closes the prompt in a fenced block. generate_prompt runs a
 * fresh audit first, while format_prompt reuses a report the caller already has.
 */
#include "style/humanizer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "phonology/alphabet.h"
#include "util/case_map.h"
#include "util/utf8.h"

namespace selvo::style {

namespace {

using ai_detector::AiDetection;
using ai_detector::AiPattern;
using ai_detector::AiSignal;
using ai_detector::AiVerdict;

// Signals with these keys never yield a rule, even with a positive contribution.
constexpr std::array<std::string_view, 10> kSkippedInputs = {
    "multi_q",      "oov_rate",       "ellipsis",   "log_words",         "word_entropy",
    "heaps_exponent", "multi_excl",   "interrobang", "lower_start_share", "compression_ratio"};
// All these keys collapse into the single shared pattern rule, as the word-order keys below
// collapse into the word-order rule.
constexpr std::array<std::string_view, 5> kPatternInputs = {"pat_opener", "pat_closer", "pat_sent_start_n",
                                                            "pat_phrase_n", "pat_evidence"};
constexpr std::array<std::string_view, 2> kWordOrderInputs = {"wordlm_llr_mean", "wordlm_ai_share"};

constexpr std::string_view kPatternRule =
    "**AI kalıpları:** Aşağıda listelenen AI kalıplarını (giriş, kapanış, cümle başı ve hazır ifadeler) metinden "
    "çıkar ya da tamamen farklı sözcüklerle yeniden yaz.";
constexpr std::string_view kWordOrderRule =
    "**Kelime ve ek dizilimi:** Kelime seçimi ve ek dizilimi kalıplaşmış AI Türkçesine benziyor: hazır, cilalı "
    "ifadeler yerine gündelik, somut ve kişisel kelimeler kullan; aynı fikri kendi cümlenle söyle.";

template <size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

bool has_finding(const StyleAuditReport& r, std::string_view category) {
  return std::any_of(r.findings.begin(), r.findings.end(),
                     [&](const DiagnosticFinding& f) { return f.category == category; });
}

std::string join(const std::vector<std::string_view>& items, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += sep;
    out += items[i];
  }
  return out;
}

std::string one_decimal(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", x);
  return buf;
}

// The first `n` characters of `s`.
std::string_view first_chars(std::string_view s, size_t n) {
  size_t i = 0;
  // Steps by UTF-8 code points so a two-byte Turkish letter is never cut in half; a string shorter
  // than n characters comes back whole.
  for (size_t k = 0; k < n && i < s.size(); ++k) utf8::next(s, i);
  return s.substr(0, i);
}

// The rules drawn from the detector: the strongest AI-like signals first.
std::vector<std::string> detector_rules(const AiDetection& d, bool usable_patterns) {
  std::vector<std::string> rules;
  bool pattern_rule = false;
  bool word_order_rule = false;
  size_t taken = 0;
  const ai_detector::AiDetector& detector = ai_detector::AiDetector::shared();
  for (const AiSignal& s : d.signals) {
    // The limit counts signals, not rules: merged pattern or word-order signals use up slots, so
    // fewer than six rules may come out.
    if (taken == 6) break;
    // Written as a negated comparison so a NaN contribution is skipped too.
    if (!(s.contribution > 0) || among(kSkippedInputs, s.key)) continue;
    ++taken;
    if (among(kPatternInputs, s.key)) {
      if (!pattern_rule && usable_patterns) {
        rules.emplace_back(kPatternRule);
        pattern_rule = true;
      }
    } else if (among(kWordOrderInputs, s.key)) {
      if (!word_order_rule) {
        rules.emplace_back(kWordOrderRule);
        word_order_rule = true;
      }
    } else {
      // The rule says reduce when the value sits above the human mean, e.g. value 0.4 against
      // human mean 0.3. On an exact tie it says reduce when the AI mean lies above the human mean,
      // and increase otherwise.
      const bool lower = s.value > s.human_mean || (s.value == s.human_mean && s.human_mean < s.ai_mean);
      rules.push_back(detector.signal_sentence(s) + " Bunu " + (lower ? "azalt" : "artır") +
                      " (insan metinlerindeki düzeye yaklaştır).");
    }
  }
  // Adds the pattern rule when usable patterns exist but no pattern signal ranked among the first
  // six taken.
  if (usable_patterns && !pattern_rule) rules.emplace_back(kPatternRule);
  return rules;
}

// The rules drawn from the audit, in a fixed order.
std::vector<std::string> audit_rules(const StyleAuditReport& r) {
  std::vector<std::string> rules;
  const StyleMetricsSummary& m = r.metrics;
  if (m.predicates.mektedir_count > 0) {
    rules.push_back("**Yüklem Çeşitliliği:** Metindeki " + std::to_string(m.predicates.mektedir_count) +
                    " adet '-mektedir/-maktadır' yüklemini geçmiş zaman (-di), geniş zaman (-r), şimdiki zaman "
                    "(-yor) ve aktif eylemlerle değiştir.");
  }
  std::vector<std::string_view> cliches;
  if (m.bureaucratic_connectors_count > 0) {
    cliches.push_back("bürokratik geçiş bağlaçlarını ('Bu bağlamda', 'Bu doğrultuda', 'Bu çerçevede')");
  }
  if (m.conclusion_cliches_count > 0) {
    cliches.push_back(
        "kapanış klişelerini ('kritik bir rol oynamaktadır', 'hayati önem taşımaktadır', 'vazgeçilmez bir hale "
        "gelmiştir')");
  }
  if (m.rhetorical_calques_count > 0) {
    cliches.push_back("İngilizce retorik çevirilerini ('Sadece ... değil, aynı zamanda ...')");
  }
  if (!cliches.empty()) {
    rules.push_back("**Kalıp ve Klişe Temizliği:** Metinde bulunan " + join(cliches, ", ") +
                    " temizle. Düşünceleri dolaylı kalıplara sokmadan doğrudan ve somut aktar.");
  }
  // When the semicolon-plus-conjunction finding exists, the generic semicolon instruction below is
  // dropped, so the list never gives two semicolon instructions.
  const bool semicolon_conjunction = has_finding(r, "SemicolonConjunction");
  std::vector<std::string_view> punctuation;
  if (semicolon_conjunction) {
    punctuation.push_back("noktalı virgülden (;) sonra gelen bağlaçları kaldırıp cümleyi nokta ile böl");
  }
  if (m.punctuation.em_dash_count > 0) punctuation.push_back("cümle içi uzun tireleri (—) virgüle çevir veya cümleyi böl");
  if (!semicolon_conjunction && m.punctuation.semicolon_count > 1) {
    punctuation.push_back("noktalı virgülleri (;) kaldırarak iki bağımsız cümle oluştur");
  }
  // Same threshold as the audit's colon finding (more than one).
  if (m.punctuation.inline_colon_count >= 2) {
    punctuation.push_back("cümle içi açıklama iki noktalarını (:) doğal bağlaçlarla değiştir");
  }
  if (!punctuation.empty()) {
    rules.push_back("**Noktalama Düzenlemesi:** TDK kurallarına ve doğal Türkçeye uygun olarak " +
                    join(punctuation, ", ") + ".");
  }
  std::vector<std::string_view> rhetoric;
  if (has_finding(r, "TricolonParallelList")) {
    rhetoric.push_back(
        "mekanik 3'lü simetrik listeleri ('hızlı, güvenilir ve etkili') kırıp doğal anlatıma dönüştür");
  }
  if (has_finding(r, "HypophoraQuestion")) {
    rhetoric.push_back("paragraf başı yapay sözde soruları ('Peki bu neden önemli?') kaldırıp doğrudan konuya gir");
  }
  if (!rhetoric.empty()) {
    rules.push_back("**Yapay Retorik ve Liste Temizliği:** " + join(rhetoric, " ve ") + ".");
  }
  // Broader than the audit's warning: any text without short sentences qualifies whatever its mean
  // or sentence count, including an empty text.
  if (m.rhythm.is_low_burstiness || m.rhythm.short_sentences_count == 0) {
    rules.push_back("**Cümle Ritim ve Nefesini Canlandır (Burstiness):** Cümleler ortalama " +
                    one_decimal(m.rhythm.mean_sentence_length) +
                    " kelime ile tekdüze uzunluktadır. En az bir uzun cümleyi bölerek araya 1-4 kelimelik kısa, "
                    "net nefes cümleleri ekle.");
  }
  return rules;
}

}  // namespace

std::string_view register_line(std::string_view register_text) {
  // Both lowercasings are tried: the general one reads "EDEBI" typed
  // without Turkish letters, the Turkish one "İDARİ" and "YARATICI" (which
  // the general one turns into "i̇dari̇" and "yaratici").
  const std::string general = unicode_lower(register_text);
  const std::string turkish = to_turkish_lower(register_text);
  auto has = [&](std::string_view w) {
    return general.find(w) != std::string::npos || turkish.find(w) != std::string::npos;
  };
  // The first matching group wins, and matches are substrings: "hukuk ve akademi" gives the legal
  // line, and "haberler" counts as news.
  if (has("hukuk") || has("idari")) {
    return "Metin türü: **Hukuki-İdari**. Terimsel kesinliği koru, sadece yapay çeviri kalıplarını ve noktalama "
           "bozukluklarını temizle. Konuşma dili unsurları ekleme.";
  }
  if (has("akademi") || has("kurumsal")) {
    return "Metin türü: **Akademik-Kurumsal**. Ciddiyeti ve nesnelliği koru, ancak '-mektedir' monotonluğunu ve "
           "'bu bağlamda' gibi dolgu kalıplarını kaldır.";
  }
  if (has("analitik") || has("haber") || has("gazete")) {
    return "Metin türü: **Analitik-Gazetecilik**. Akıcı, dinamik ve net bir üslup kullan. Gereksiz dolguları at, "
           "somut verilere ve eylemlere odaklan.";
  }
  if (has("edebi") || has("yaratıcı")) {
    return "Metin türü: **Edebi-Yaratıcı**. Duyusal detayları, ritim çeşitliliğini ve canlı Türkçe metaforlarını "
           "zenginleştir.";
  }
  return "Metin türü: **Deneme / Blog / Serbest Anlatı**. Samimi, nefes alan, canlı ve insani bir Türkçe ritmi "
         "yakala. Kuru ve mekanik AI tonunu tamamen kır.";
}

// True only for a Phrase pattern of exactly two space-separated words, one of them "ve", "ile" or
// "veya". "ve toplum" qualifies, while "bilim ve teknoloji" has two spaces and does not.
bool is_topic_pair(const AiPattern& p) {
  if (p.kind != ai_detector::PatternKind::Phrase) return false;
  const std::string_view t = p.pattern;
  const size_t sp = t.find(' ');
  if (sp == std::string_view::npos || t.find(' ', sp + 1) != std::string_view::npos) return false;
  const std::string_view a = t.substr(0, sp), b = t.substr(sp + 1);
  auto joiner = [](std::string_view w) { return w == "ve" || w == "ile" || w == "veya"; };
  return joiner(a) || joiner(b);
}

std::string TurkishHumanizer::generate_prompt(std::string_view text, std::string_view register_text) {
  // A new auditor, with its own morphology analyzer, is built on every call.
  const TurkishStyleAuditor auditor;
  return format_prompt(text, register_text, auditor.audit(text));
}

std::string TurkishHumanizer::format_prompt(std::string_view text, std::string_view register_text,
                                            const StyleAuditReport& report) {
  const AiDetection& d = report.ai_detection;
  // A verdict of Ai without a probability is not treated as flagged.
  const bool ai = d.ai_probability.has_value() && d.verdict == AiVerdict::Ai;
  std::vector<const AiPattern*> usable;
  for (const AiPattern& p : d.patterns) {
    // These pointers point into report.ai_detection.patterns and stay valid only while the report
    // lives.
    if (!is_topic_pair(p)) usable.push_back(&p);
  }

  std::vector<std::string> rules;
  // Detector rules come first and only when flagged; audit rules are always appended after them.
  if (ai) rules = detector_rules(d, !usable.empty());
  for (std::string& rule : audit_rules(report)) rules.push_back(std::move(rule));

  std::string out = "# Türkçe Metin Doğallaştırma (Humanizer) Yönergesi\n\n";
  out += "**Hedef Register:** " + std::string(register_line(register_text)) + "\n";
  if (ai) {
    out += "**AI tespiti:** AI olasılığı " + ai_detector::pct(*d.ai_probability) + " (eşik " +
           ai_detector::pct(d.threshold) +
           "). İlk kurallar, metni AI gibi gösteren ölçümlerden çıkarıldı; en etkiliden başlayarak uygula. Anlamı, "
           "bilgileri ve dili (Türkçe) koru.\n";
    out += "**Stil bulguları skoru:** " + one_decimal(report.ai_score) + " / 100\n";
  } else {
    // The unflagged header shows the audit verdict label instead of the detector's probability and
    // threshold.
    out += "**Tespit Edilen AI Skoru:** " + one_decimal(report.ai_score) + " / 100 (" + report.verdict + ")\n";
  }
  out += "\nLütfen aşağıdaki metni şu somut kurallara uyarak insan Türkçesine dönüştür:\n\n";
  for (size_t i = 0; i < rules.size(); ++i) out += std::to_string(i + 1) + ". " + rules[i] + "\n";

  if (ai && !usable.empty()) {
    out += "\n### Çıkarılacak / yeniden yazılacak kalıplar:\n";
    // At most the first 12 usable patterns are listed, in the detector's order.
    for (size_t i = 0; i < usable.size() && i < 12; ++i) {
      out += "- «" + usable[i]->pattern + "» (" + std::string(ai_detector::pattern_kind_label(usable[i]->kind)) +
             ")\n";
    }
  }

  if (ai) {
    std::vector<ai_detector::Section> hot;
    for (const ai_detector::Section& s : ai_detector::sections(text)) {
      if (s.probability >= d.threshold) hot.push_back(s);
    }
    // A stable descending sort keeps earlier sections ahead on equal probability, so trimming to
    // three keeps the earliest of ties. The sort by first_word then puts the survivors back in
    // text order.
    std::stable_sort(hot.begin(), hot.end(), [](const auto& a, const auto& b) { return a.probability > b.probability; });
    if (hot.size() > 3) hot.resize(3);
    std::sort(hot.begin(), hot.end(), [](const auto& a, const auto& b) { return a.first_word < b.first_word; });
    if (!hot.empty()) {
      out += "\n### Önce bu bölümlere odaklan (en çok AI'a benzeyenler):\n";
      for (const ai_detector::Section& s : hot) {
        // Each quote is cut to 80 characters, and the ellipsis is added even when the section is
        // shorter.
        out += "- " + std::to_string(s.first_word) + "–" + std::to_string(s.last_word) + ". kelimeler: «" +
               std::string(first_chars(s.text, 80)) + "…»\n";
      }
    }
  }

  out += "\n### İşlenecek Metin:\n```text\n";
  // Surrounding whitespace is trimmed so the fenced block starts and ends with text.
  out += utf8::trim_space(text);
  out += "\n```\n";
  return out;
}

}  // namespace selvo::style
