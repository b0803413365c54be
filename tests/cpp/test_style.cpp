// The style auditor (cliché matcher, style metrics, scoring and report) and
// the humanizer prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "morphology/analyzer.h"
#include "style/cliches.h"
#include "style/detector.h"
#include "style/humanizer.h"
#include "style/style_metrics.h"

namespace selvo::style {
namespace {

using ai_detector::AiPattern;
using ai_detector::AiSignal;
using ai_detector::AiVerdict;
using ai_detector::PatternKind;

// Built once on first call and shared, as a const object, by every test below.
const TurkishStyleAuditor& auditor() {
  static const TurkishStyleAuditor a;
  return a;
}

// Finding categories in report order, so a test compares both which findings appear and their
// sequence.
std::vector<std::string> categories(const StyleAuditReport& r) {
  std::vector<std::string> out;
  for (const DiagnosticFinding& f : r.findings) out.push_back(f.category);
  return out;
}

// `words` words of plain Turkish ending in a full stop.
std::string sentence(size_t words) {
  // Word i, for i from 1, is kWords[i % 8] after a leading "Ali", so sentence(3) is "Ali yol
  // kedi." and every sentence has exactly `words` words.
  static const char* kWords[] = {"ev", "yol", "kedi", "bahçe", "kitap", "masa", "kalem", "deniz"};
  std::string s = "Ali";
  for (size_t i = 1; i < words; ++i) s += std::string(" ") + kWords[i % 8];
  return s + ".";
}

TEST(ClicheMatcher, WholeWordsOnly) {
  struct Case {
    const char* text;
    size_t matches;
  };
  // A match needs a word boundary on both sides: "bağlamdaki" carries a suffix and "öbu" a prefix,
  // so neither matches, while parentheses, commas and the full stop count as boundaries. Case is
  // ignored, so "BAĞLAMDA" is found, and the run-together spellings give three separate matches.
  for (const Case& c : {Case{"bu bağlamdaki sorun", 0}, Case{"öbu bağlamda", 0}, Case{"(bu bağlamda)", 1},
                        Case{"Bu bağlamda, bu BAĞLAMDA.", 2}, Case{"herşey birşey tabiki", 3}}) {
    EXPECT_EQ(ClicheMatcher::find_all(c.text).size(), c.matches) << c.text;
  }
}

TEST(ClicheMatcher, OffsetsPointIntoTheCallersText) {
  // "İ" is two bytes and its lowercase "i" one: positions found in the
  // lowercase copy are mapped back to the same characters of the input.
  const std::string text = "İİİ ŞÜPHESİZ Kİ, BU BAĞLAMDA çalıştık.";
  // Each "İ" before and inside the matches is one byte longer than its lowercase form, so offsets
  // taken straight from the lowercase copy would drift by a byte for each one.
  const auto found = ClicheMatcher::find_all(text);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].text, "ŞÜPHESİZ Kİ");
  EXPECT_EQ(found[0].id, "suphesiz_ki");
  EXPECT_EQ(found[1].text, "BU BAĞLAMDA");
  // For every match, the caller's bytes between start and end must equal the reported text.
  for (const MatchedPattern& m : found) EXPECT_EQ(text.substr(m.start, m.end - m.start), m.text);
}

TEST(ClicheMatcher, LiteralsAndPatternsInterleaveByStart) {
  const std::string text = "Nitekim, hızlı ve güvenli bir yöntem; ancak kritik bir rol oynamaktadır.";
  const auto found = ClicheMatcher::find_all(text);
  std::vector<std::string> ids;
  for (const MatchedPattern& m : found) ids.emplace_back(m.id);
  // The literal marker and the list pattern both start at 0: the literal
  // comes first. "kritik bir rol" is matched by two patterns.
  EXPECT_EQ(ids, (std::vector<std::string>{"insani_ritim_belirteci", "uclu_simetrik_liste", "noktali_virgul_baglac",
                                           "rol_oynamaktadir", "sifat_bir_isim_enflasyonu"}));
  // Ties on start keep the literal first, so the order is by start but not strictly increasing.
  for (size_t i = 1; i < found.size(); ++i) EXPECT_LE(found[i - 1].start, found[i].start);
  // The semicolon rule's match includes the semicolon and the space before "ancak".
  EXPECT_EQ(found[2].text, "; ancak");
}

TEST(ClicheMatcher, ThreeItemListsOfCommonWordsOnly) {
  auto lists = [](const std::string& text) {
    size_t n = 0;
    // Adding the bool counts only matches of the three-item list pattern.
    for (const MatchedPattern& m : ClicheMatcher::find_all(text)) n += m.id == "uclu_simetrik_liste";
    return n;
  };
  // The pattern fires whether the list opens the sentence or follows a noun; proper names, with or
  // without a case suffix, keep it silent.
  EXPECT_EQ(lists("Hızlı, güvenilir ve etkili bir çözüm sunuyoruz."), 1u);
  EXPECT_EQ(lists("Çözüm hızlı, güvenilir ve etkili."), 1u);
  // Names in a list are no formula.
  EXPECT_EQ(lists("Prag, Budapeşte ve Varşova'yı gezdik."), 0u);
  EXPECT_EQ(lists("Ali, Ayşe ve Mehmet geldi."), 0u);
}

TEST(ClicheMatcher, PatternsAreCaseInsensitiveExceptTheSemicolonRule) {
  EXPECT_EQ(ClicheMatcher::find_all("Peki bu neden önemli?").at(0).category, ClicheCategory::HypophoraQuestion);
  EXPECT_EQ(ClicheMatcher::find_all("SON DERECE GÖRÜLMEKTEDİR").size(), 1u);  // "İ" is not folded by (?i)
  // The semicolon rule alone is case-sensitive: a capital "Ancak" after the semicolon is not
  // matched, while the lowercase one is.
  EXPECT_EQ(ClicheMatcher::find_all("iş; Ancak").size(), 0u);
  EXPECT_EQ(ClicheMatcher::find_all("iş; ancak").size(), 1u);
}

TEST(StyleMetrics, Punctuation) {
  struct Case {
    const char* text;
    uint64_t dashes, semicolons, colons;
  };
  for (const Case& c : {Case{"", 0, 0, 0}, Case{"a — b -- c — d", 3, 0, 0}, Case{"a;b; c", 0, 2, 0},
                        Case{"Not: şunu yap: bunu yap", 0, 0, 2}, Case{"Saat 10:30 oldu", 0, 0, 0},
                        Case{": baştaki ve sondaki :", 0, 0, 0}, Case{"a --- b", 0, 0, 0}}) {
    // An em dash and a double hyphen each count as a dash, but a triple hyphen counts as nothing.
    // A colon counts only inside running text: the one in the clock time "10:30" and those at the
    // very start and end are skipped.
    const PunctuationMetrics m = StyleMetricsExtractor::extract_punctuation_metrics(c.text);
    EXPECT_EQ(m.em_dash_count, c.dashes) << c.text;
    EXPECT_EQ(m.semicolon_count, c.semicolons) << c.text;
    EXPECT_EQ(m.inline_colon_count, c.colons) << c.text;
  }
}

TEST(StyleMetrics, Rhythm) {
  // Blank text has no sentences and is not flagged as low burstiness.
  const RhythmMetrics none = StyleMetricsExtractor::extract_rhythm_metrics("   ");
  EXPECT_EQ(none.total_sentences, 0u);
  EXPECT_FALSE(none.is_low_burstiness);

  // Three equal 20-word sentences give a deviation of 0, hence CV 0, which is flagged as low
  // burstiness.
  const RhythmMetrics flat =
      StyleMetricsExtractor::extract_rhythm_metrics(sentence(20) + " " + sentence(20) + " " + sentence(20));
  EXPECT_EQ(flat.total_sentences, 3u);
  EXPECT_EQ(flat.total_words, 60u);
  EXPECT_FLOAT_EQ(flat.mean_sentence_length, 20.0f);
  EXPECT_FLOAT_EQ(flat.coefficient_of_variation, 0.0f);
  EXPECT_TRUE(flat.is_low_burstiness);

  // 3, 10 and 30 words: mean 14.3, sample deviation 14.0, CV 0.98.
  const RhythmMetrics varied =
      StyleMetricsExtractor::extract_rhythm_metrics(sentence(3) + " " + sentence(10) + " " + sentence(30));
  // The 3-word sentence counts as short and the 30-word one as long; the 10-word one as neither.
  EXPECT_EQ(varied.short_sentences_count, 1u);
  EXPECT_EQ(varied.long_sentences_count, 1u);
  // Mean (3 + 10 + 30) / 3 = 14.33 and sample variance (11.33² + 4.33² + 15.67²) / 2 ≈ 196.3 give
  // a deviation of about 14.01 and CV 14.01 / 14.33 ≈ 0.978; exact float equality holds because
  // the mean and deviation come rounded to one decimal and CV to two.
  EXPECT_FLOAT_EQ(varied.mean_sentence_length, 14.3f);
  EXPECT_FLOAT_EQ(varied.std_dev_sentence_length, 14.0f);
  EXPECT_FLOAT_EQ(varied.coefficient_of_variation, 0.98f);
  EXPECT_FALSE(varied.is_low_burstiness);

  // Two sentences are never "low burstiness", whatever their lengths.
  EXPECT_FALSE(StyleMetricsExtractor::extract_rhythm_metrics(sentence(20) + " " + sentence(20)).is_low_burstiness);
}

TEST(StyleMetrics, Predicates) {
  const TurkishMorphology morphology;
  const PredicateMetrics p = StyleMetricsExtractor::extract_predicate_metrics(
      "Bu konu önem taşımaktadır. Sonuçlar incelenmektedir. Ali eve geldi. Xqzt brrk. 123.", morphology);
  // Two of the three predicates end in -mektedir/-maktadır, and 2/3 is rounded to 0.67. A sentence
  // ending in an unknown word, and one with no word at all, add no predicate.
  EXPECT_EQ(p.mektedir_count, 2u);
  EXPECT_EQ(p.total_predicates, 3u);  // "brrk" is no word; "123." has no word at all
  EXPECT_FLOAT_EQ(p.mektedir_ratio, 0.67f);
  EXPECT_EQ(StyleMetricsExtractor::extract_predicate_metrics("", morphology).total_predicates, 0u);
}

TEST(StyleAuditor, EmptyText) {
  // Empty text gets no findings, a score of 0 with the lowest verdict, and a detector verdict of
  // TooShort.
  const StyleAuditReport r = auditor().audit("");
  EXPECT_TRUE(r.findings.empty());
  EXPECT_EQ(r.ai_score, 0.0f);
  EXPECT_EQ(r.verdict, "Doğal İnsan Metni");
  EXPECT_EQ(r.metrics.rhythm.total_sentences, 0u);
  EXPECT_EQ(r.metrics.predicates.total_predicates, 0u);
  EXPECT_EQ(r.ai_detection.verdict, AiVerdict::TooShort);
}

TEST(StyleAuditor, ThreeConnectors) {
  const std::string text = "Bu bağlamda ne yapalım? Söz konusu iş bitti. Öte yandan sen de geldin.";
  const StyleAuditReport r = auditor().audit(text);
  EXPECT_EQ(categories(r), (std::vector<std::string>(3, "BureaucraticConnector")));
  // Each bureaucratic connector is a Warning; three of them score 36, inside the 25–50 verdict
  // band.
  EXPECT_EQ(r.ai_score, 36.0f);
  EXPECT_EQ(r.verdict, "Muhtemel İnsan / Hafif AI Düzenlemesi");
  EXPECT_EQ(r.findings[0].message,
            "'Bu bağlamda': Bürokratik ve yapay geçiş kalıbı; AI metinlerinde aşırı tekrarlanır.");
  EXPECT_EQ(r.findings[0].severity, "Warning");
  // Finding offsets are byte positions in the caller's text.
  EXPECT_EQ(r.findings[1].start, text.find("Söz"));
  EXPECT_EQ(r.metrics.bureaucratic_connectors_count, 3u);
}

TEST(StyleAuditor, PunctuationScores) {
  struct Case {
    const char* text;
    float score;
    std::vector<std::string> severities;
  };
  // Punctuation findings cover the whole text, so start and end are both 0. A single em dash is
  // already Critical and scores 15; one semicolon raises nothing but two give a Warning worth 16,
  // and three inline colons a Warning worth 24.
  for (const Case& c : {Case{"Kısa — cümle.", 15, {"Critical"}}, Case{"Bir; iki; üç.", 16, {"Warning"}},
                        Case{"Bir; iki.", 0, {}}, Case{"Not: bir: iki: üç.", 24, {"Warning"}}}) {
    const StyleAuditReport r = auditor().audit(c.text);
    std::vector<std::string> severities;
    for (const DiagnosticFinding& f : r.findings) {
      EXPECT_EQ(f.category, "PunctuationAnomaly");
      EXPECT_EQ(f.start, 0u);
      EXPECT_EQ(f.end, 0u);
      severities.push_back(f.severity);
    }
    EXPECT_EQ(r.ai_score, c.score) << c.text;
    EXPECT_EQ(severities, c.severities) << c.text;
  }
}

TEST(StyleAuditor, RhythmFindings) {
  const StyleAuditReport flat = auditor().audit(sentence(20) + " " + sentence(20) + " " + sentence(20));
  // Three equal sentences give two findings: a Critical one for CV 0, whose message prints CV and
  // mean, and a Warning; together they score 30.
  EXPECT_EQ(categories(flat), (std::vector<std::string>{"RhythmMonotony", "RhythmMonotony"}));
  EXPECT_EQ(flat.findings[0].severity, "Critical");
  EXPECT_EQ(flat.findings[0].message,
            "Cümle uzunluğu varyansı çok düşük (CV = 0.00, Ortalama = 20.0 kelime). Cümleler nefessiz ve tekdüze "
            "bir uzunlukta takılmıştır.");
  EXPECT_EQ(flat.findings[1].severity, "Warning");
  EXPECT_EQ(flat.ai_score, 30.0f);

  // Varied lengths, none short: only the warning.
  const StyleAuditReport varied = auditor().audit(sentence(10) + " " + sentence(18) + " " + sentence(26));
  EXPECT_EQ(categories(varied), (std::vector<std::string>{"RhythmMonotony"}));
  EXPECT_EQ(varied.findings[0].severity, "Warning");
}

TEST(StyleAuditor, PredicateRepetition) {
  // Three of four predicates in -mektedir make 75%, a Critical finding placed after the others;
  // two of six make 33%, only a Warning with a shorter message. Percentages are printed as whole
  // numbers.
  const StyleAuditReport heavy =
      auditor().audit("Bu iş önem taşımaktadır. Sonuçlar incelenmektedir. Veriler toplanmaktadır. Ali geldi.");
  ASSERT_FALSE(heavy.findings.empty());
  const DiagnosticFinding& f = heavy.findings.back();
  EXPECT_EQ(f.category, "PredicateRepetition");
  EXPECT_EQ(f.severity, "Critical");
  EXPECT_EQ(f.message,
            "Yüklemlerin %75'ı '-mektedir/-maktadır' ile bitiyor (3 adet). Doğal Türkçede bu oran %25'in altındadır.");
  const StyleAuditReport light = auditor().audit(
      "Bu iş önem taşımaktadır. Sonuçlar incelenmektedir. Ali geldi. Ayşe gitti. Kedi uyudu. Kuş uçtu.");
  EXPECT_EQ(light.findings.back().severity, "Warning");
  EXPECT_EQ(light.findings.back().message, "Yüklemlerin %33'ı '-mektedir/-maktadır' eki taşıyor (2 adet).");
}

TEST(StyleAuditor, HumanMarkersAndClamping) {
  // Human markers such as "Açıkçası" and "nitekim" lower the score, which is clamped to 0 below
  // and 100 above; ten repeated calques reach 100 and the top verdict, and each is counted.
  EXPECT_EQ(auditor().audit("Açıkçası bilmiyorum, nitekim sordum.").ai_score, 0.0f);
  const StyleAuditReport r = auditor().audit("Bu bağlamda. Bu bağlamda. Bu bağlamda. Açıkçası.");
  EXPECT_EQ(r.ai_score, 26.0f);
  std::string heavy;
  for (int i = 0; i < 10; ++i) heavy += "Sadece bugün değil, aynı zamanda yarın da. ";
  const StyleAuditReport top = auditor().audit(heavy);
  EXPECT_EQ(top.ai_score, 100.0f);
  EXPECT_EQ(top.verdict, "Ağır AI / Robotik Türkçe İmzalı");
  EXPECT_EQ(top.metrics.rhetorical_calques_count, 10u);
}

TEST(StyleAuditor, Verdicts) {
  // Each band starts at its lower bound: 24.9 is still the first band, while 25, 50 and 75 open
  // the next ones.
  EXPECT_EQ(style_verdict(24.9f), "Doğal İnsan Metni");
  EXPECT_EQ(style_verdict(25), "Muhtemel İnsan / Hafif AI Düzenlemesi");
  EXPECT_EQ(style_verdict(50), "Belirgin AI / Makine Dokunuşu");
  EXPECT_EQ(style_verdict(75), "Ağır AI / Robotik Türkçe İmzalı");
}

TEST(StyleAuditor, JsonKeysInOrder) {
  // The output is parsed as ordered_json so the key order written by audit_json survives and can
  // be compared. The score 27 is 15 for the dash plus 12 for the connector, and the finding ends
  // at the byte length of "Bu bağlamda", 12 with the two-byte ğ.
  const auto out = audit_json(auditor().audit("Bu bağlamda — bitti."));
  ASSERT_TRUE(out.ok());
  const auto doc = nlohmann::ordered_json::parse(out.value());
  std::vector<std::string> keys;
  for (const auto& [k, v] : doc.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"ai_score", "verdict", "findings", "metrics", "ai_detection"}));
  EXPECT_EQ(doc["ai_score"], 27.0);
  EXPECT_EQ(doc["findings"][0]["start"], 0);
  EXPECT_EQ(doc["findings"][0]["end"], std::string("Bu bağlamda").size());
  EXPECT_EQ(doc["ai_detection"]["verdict"], "too_short");
  std::vector<std::string> metric_keys;
  for (const auto& [k, v] : doc["metrics"].items()) metric_keys.push_back(k);
  EXPECT_EQ(metric_keys, (std::vector<std::string>{"punctuation", "rhythm", "predicates",
                                                   "bureaucratic_connectors_count", "conclusion_cliches_count",
                                                   "rhetorical_calques_count"}));
}

// --- humanizer ---------------------------------------------------------------

TEST(Humanizer, Registers) {
  struct Case {
    const char* text;
    const char* name;
  };
  // Register names match without regard to case, including the Turkish capital "İ" and, for
  // "EDEBI", a plain "I"; a text that names no register, and the empty one, falls back to the
  // essay and blog register.
  for (const Case& c : {Case{"Hukuk metni", "**Hukuki-İdari**"}, Case{"idari yazı", "**Hukuki-İdari**"},
                        Case{"Akademik", "**Akademik-Kurumsal**"}, Case{"HABER", "**Analitik-Gazetecilik**"},
                        Case{"edebi", "**Edebi-Yaratıcı**"},
                        // capitals with and without Turkish letters
                        Case{"İDARİ", "**Hukuki-İdari**"}, Case{"YARATICI", "**Edebi-Yaratıcı**"},
                        Case{"EDEBI", "**Edebi-Yaratıcı**"}, Case{"AKADEMİK", "**Akademik-Kurumsal**"},
                        Case{"blog", "**Deneme / Blog / Serbest Anlatı**"},
                        Case{"", "**Deneme / Blog / Serbest Anlatı**"}}) {
    EXPECT_NE(register_line(c.text).find(c.name), std::string_view::npos) << c.text;
  }
}

TEST(Humanizer, EmptyText) {
  // For empty text the score is 0.0 with the lowest verdict, the mean is 0.0 words, and only the
  // rhythm rule appears since no sentence is short; the fence around the text is still written,
  // holding an empty line.
  EXPECT_EQ(TurkishHumanizer::generate_prompt("", "blog"),
            "# Türkçe Metin Doğallaştırma (Humanizer) Yönergesi\n\n"
            "**Hedef Register:** Metin türü: **Deneme / Blog / Serbest Anlatı**. Samimi, nefes alan, canlı ve insani "
            "bir Türkçe ritmi yakala. Kuru ve mekanik AI tonunu tamamen kır.\n"
            "**Tespit Edilen AI Skoru:** 0.0 / 100 (Doğal İnsan Metni)\n\n"
            "Lütfen aşağıdaki metni şu somut kurallara uyarak insan Türkçesine dönüştür:\n\n"
            "1. **Cümle Ritim ve Nefesini Canlandır (Burstiness):** Cümleler ortalama 0.0 kelime ile tekdüze "
            "uzunluktadır. En az bir uzun cümleyi bölerek araya 1-4 kelimelik kısa, net nefes cümleleri ekle.\n"
            "\n### İşlenecek Metin:\n```text\n\n```\n");
}

TEST(Humanizer, TopicPairs) {
  // As the cases show, a two-word Phrase containing "ve" or "ile" is a topic pair; the same words
  // as an Opener, a third word, or a pair without either conjunction are not.
  EXPECT_TRUE(is_topic_pair({"sanat ve", 0, 0, PatternKind::Phrase}));
  EXPECT_TRUE(is_topic_pair({"ile modern", 0, 0, PatternKind::Phrase}));
  EXPECT_FALSE(is_topic_pair({"sanat ve", 0, 0, PatternKind::Opener}));
  EXPECT_FALSE(is_topic_pair({"sanat ve bilim", 0, 0, PatternKind::Phrase}));
  EXPECT_FALSE(is_topic_pair({"önemli bir", 0, 0, PatternKind::Phrase}));
}

// A report whose detection says "ai" with the given signals and patterns.
StyleAuditReport ai_report(std::vector<AiSignal> signals, std::vector<AiPattern> patterns) {
  // Starts from the audit of empty text and overrides only the detection fields, so the style
  // score stays 0.
  StyleAuditReport r = auditor().audit("");
  r.ai_detection.verdict = AiVerdict::Ai;
  r.ai_detection.ai_probability = 0.9;
  r.ai_detection.threshold = 0.5;
  r.ai_detection.signals = std::move(signals);
  r.ai_detection.patterns = std::move(patterns);
  r.metrics.rhythm.short_sentences_count = 1;  // no rhythm rule
  return r;
}

size_t count_of(const std::string& s, std::string_view needle) {
  size_t n = 0;
  // The search resumes one byte after each hit, so overlapping occurrences are counted too.
  for (size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1)) ++n;
  return n;
}

TEST(Humanizer, DetectorAdvice) {
  // Two pattern signals give one rule but use two of the six places; a
  // skipped input and a negative signal use none.
  const StyleAuditReport r = ai_report(
      {{"pat_opener", "Giriş", 1, 0.5, 0.1, 0.9},
       {"oov_rate", "Bilinmeyen", 1, 0.5, 0.1, 0.8},
       {"pat_closer", "Kapanış", 1, 0.5, 0.1, 0.7},
       {"wordlm_llr_mean", "Dizilim", 1, 0.5, 0.1, 0.6},
       {"wordlm_ai_share", "Dizilim 2", 1, 0.5, 0.1, 0.5},
       {"a", "Birinci", 5, 1, 4, 0.4},
       {"b", "İkinci", 1, 4, 2, -0.35},
       {"c", "Üçüncü", 2, 3, 2, 0.3},
       {"d", "Dördüncü", 1, 1, 1, 0.2}},
      {{"sanat ve", 0.9, 0.1, PatternKind::Phrase}, {"sonuç olarak", 0.8, 0.1, PatternKind::Opener}});
  // Each signal reads as id, label, value, AI mean, human mean and contribution. The pat_ signals
  // share one pattern rule and the wordlm_ ones one sequence rule, each written once in the place
  // of its first signal; oov_rate is left out and "İkinci" has a negative contribution, so neither
  // is listed.
  const std::string p = TurkishHumanizer::format_prompt("Metin.", "blog", r);
  EXPECT_NE(p.find("**AI tespiti:** AI olasılığı %90 (eşik %50)."), std::string::npos);
  EXPECT_NE(p.find("**Stil bulguları skoru:** 0.0 / 100\n"), std::string::npos);
  EXPECT_EQ(count_of(p, "**AI kalıpları:**"), 1u);
  EXPECT_EQ(count_of(p, "**Kelime ve ek dizilimi:**"), 1u);
  EXPECT_NE(p.find("1. **AI kalıpları:**"), std::string::npos);
  EXPECT_NE(p.find("2. **Kelime ve ek dizilimi:**"), std::string::npos);
  // value 5 above the human mean 4: lower it; value 2 at the human mean 2
  // below the AI mean 3: lower it too.
  EXPECT_NE(p.find("3. **Birinci**"), std::string::npos);
  EXPECT_NE(p.find("Bunu azalt (insan metinlerindeki düzeye yaklaştır).\n4. **Üçüncü**"), std::string::npos) << p;
  // The six places go to pat_opener, pat_closer, the two wordlm_ signals, Birinci and Üçüncü.
  EXPECT_EQ(p.find("**Dördüncü**"), std::string::npos);  // the seventh positive signal
  EXPECT_EQ(p.find("**İkinci**"), std::string::npos);
  // The topic pair "sanat ve" is dropped from the pattern list, while the opener is listed with
  // the label "giriş".
  EXPECT_EQ(p.find("«sanat ve»"), std::string::npos);
  EXPECT_NE(p.find("- «sonuç olarak» (giriş)\n"), std::string::npos);
}

TEST(Humanizer, DetectorAdviceVerbs) {
  const StyleAuditReport r = ai_report({{"a", "Fazla", 5, 6, 1, 0.5},
                                        {"b", "Eşit", 2, 3, 2, 0.4},
                                        {"c", "Eşit ters", 2, 1, 2, 0.3},
                                        {"d", "Az", 1, 6, 3, 0.2}},
                                       {});
  const std::string p = TurkishHumanizer::format_prompt("Metin.", "blog", r);
  EXPECT_NE(p.find("1. **Fazla**"), std::string::npos);
  // Reads the word between " Bunu " and the next " (" in numbered rule n.
  const auto verb_of = [&](size_t n) {
    const size_t at = p.find(std::to_string(n) + ". **");
    const size_t verb = p.find(" Bunu ", at) + 6;
    return p.substr(verb, p.find(" (", verb) - verb);
  };
  // A value above the human mean is lowered and one below it raised; at the human mean it moves
  // away from the AI mean, so "Eşit" (AI mean 3) is lowered and "Eşit ters" (AI mean 1) raised.
  EXPECT_EQ(verb_of(1), "azalt");
  EXPECT_EQ(verb_of(2), "azalt");
  EXPECT_EQ(verb_of(3), "artır");
  EXPECT_EQ(verb_of(4), "artır");
  // With no pattern, neither the pattern rule nor the "### Çıkarılacak" section appears.
  EXPECT_EQ(p.find("**AI kalıpları:**"), std::string::npos);  // no pattern found
  EXPECT_EQ(p.find("### Çıkarılacak"), std::string::npos);
}

TEST(Humanizer, PatternListIsCappedAndSkipsTopicPairs) {
  std::vector<AiPattern> patterns;
  for (int i = 0; i < 15; ++i) {
    patterns.push_back({"konu" + std::to_string(i) + " ve", 0.9, 0.1, PatternKind::Phrase});
    patterns.push_back({"kalıp " + std::to_string(i) + " burada", 0.9, 0.1, PatternKind::Phrase});
  }
  const std::string p = TurkishHumanizer::format_prompt("Metin.", "blog", ai_report({}, patterns));
  // The 15 "konuN ve" patterns are topic pairs and skipped; the other 15 are cut to 12, ending at
  // "kalıp 11".
  EXPECT_EQ(count_of(p, "- «kalıp "), 12u);
  EXPECT_NE(p.find("- «kalıp 11 burada» (kalıp ifade)\n"), std::string::npos);
  EXPECT_EQ(count_of(p, " ve»"), 0u);
  // Without any AI signal the pattern rule is still added after the walk.
  EXPECT_NE(p.find("1. **AI kalıpları:**"), std::string::npos);
}

TEST(Humanizer, SectionList) {
  // 200 words: windows at words 1, 41, 81 and 121. With the threshold at 0
  // every window qualifies and the three most machine-like are listed in
  // text order; with a threshold above 1 none is, and there is no list.
  std::string text;
  for (int i = 0; i < 20; ++i) text += sentence(10) + " ";
  StyleAuditReport r = ai_report({}, {});
  // A threshold of 0 lets every window qualify, so only the limit of three decides which are
  // listed.
  r.ai_detection.threshold = 0.0;
  const std::string p = TurkishHumanizer::format_prompt(text, "blog", r);
  EXPECT_NE(p.find("\n### Önce bu bölümlere odaklan (en çok AI'a benzeyenler):\n"), std::string::npos);
  EXPECT_EQ(count_of(p, ". kelimeler: «"), 3u);
  std::vector<size_t> firsts;
  for (size_t at = p.find("\n- "); at != std::string::npos; at = p.find("\n- ", at + 1)) {
    const size_t first = std::stoul(p.substr(at + 3));
    const size_t dash = p.find("–", at);
    // Each listed window spans 80 words, first to first + 79, and starts at a sentence's "Ali"
    // because windows step by 40 words and sentences are 10 words long.
    EXPECT_EQ(std::stoul(p.substr(dash + std::string("–").size())), first + 79);
    EXPECT_EQ(p.compare(p.find("«", at) + std::string("«").size(), 8, "Ali yol "), 0);  // windows start at "Ali"
    firsts.push_back(first);
  }
  EXPECT_EQ(firsts.size(), 3u);
  EXPECT_TRUE(std::is_sorted(firsts.begin(), firsts.end()));
  // No window reaches a threshold above 1, so the section disappears.
  r.ai_detection.threshold = 1.01;
  EXPECT_EQ(TurkishHumanizer::format_prompt(text, "blog", r).find("### Önce"), std::string::npos);
  // Fewer than 120 words: no windows at all.
  r.ai_detection.threshold = 0.0;
  EXPECT_EQ(TurkishHumanizer::format_prompt(sentence(100), "blog", r).find("### Önce"), std::string::npos);
}

TEST(Humanizer, AuditRules) {
  const std::string text =
      "Bu bağlamda sonuç — bilinmiyor; ancak iş önem taşımaktadır. Hızlı, güvenli ve ucuz. Peki bu neden önemli? "
      "Not: bir: iki.";
  const std::string p = TurkishHumanizer::generate_prompt(text, "akademik");
  // Too short for the detector, the prompt keeps the audit score line, and the rules follow in a
  // fixed order: predicates, clichés, punctuation, then rhetoric and lists.
  EXPECT_NE(p.find("**Tespit Edilen AI Skoru:**"), std::string::npos);  // too short for the detector
  EXPECT_NE(p.find("1. **Yüklem Çeşitliliği:** Metindeki 1 adet"), std::string::npos);
  EXPECT_NE(p.find("2. **Kalıp ve Klişe Temizliği:** Metinde bulunan bürokratik geçiş bağlaçlarını ('Bu "
                   "bağlamda', 'Bu doğrultuda', 'Bu çerçevede') temizle."),
            std::string::npos);
  EXPECT_NE(p.find("3. **Noktalama Düzenlemesi:** TDK kurallarına ve doğal Türkçeye uygun olarak noktalı "
                   "virgülden (;) sonra gelen bağlaçları kaldırıp cümleyi nokta ile böl, cümle içi uzun tireleri (—) "
                   "virgüle çevir veya cümleyi böl, cümle içi açıklama iki noktalarını (:) doğal bağlaçlarla "
                   "değiştir.\n"),
            std::string::npos);
  EXPECT_NE(p.find("4. **Yapay Retorik ve Liste Temizliği:** mekanik 3'lü simetrik listeleri"), std::string::npos);
  EXPECT_NE(p.find("kırıp doğal anlatıma dönüştür ve paragraf başı yapay sözde soruları"), std::string::npos);
  EXPECT_EQ(p.find("5. "), std::string::npos);  // a short sentence exists
  // The input is embedded verbatim between the text fence lines.
  EXPECT_NE(p.find("```text\n" + text + "\n```\n"), std::string::npos);
}

}  // namespace
}  // namespace selvo::style
