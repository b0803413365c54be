/*
 * Finds clichés in Turkish prose and gives each category a name, a severity and a weight.
 * LITERAL_CLICHES holds fixed phrases that are searched in the Turkish lowercase with a whole-word
 * test. DYNAMIC_PATTERNS holds regular expressions that run on the caller's text. Several phrases
 * and patterns come from the detector's CLICHE_PHRASES and CLICHE_PATTERNS, so both modules look
 * for the same wording. For those patterns, dynamic_regex also reuses the detector's compiled
 * expressions. ClicheMatcher::find_all runs both tables and returns every match, overlapping ones
 * included, ordered by start offset.
 */
#include "style/cliches.h"

#include <algorithm>
#include <memory>

#include "pii/text.h"
#include "style/ai_detector/cliches.h"
#include "style/ai_detector/text.h"
#include "util/regex.h"

namespace selvo::style {

using ai_detector::CLICHE_PATTERNS;
using ai_detector::CLICHE_PHRASES;

std::string_view category_name(ClicheCategory c) noexcept {
  switch (c) {
    case ClicheCategory::BureaucraticConnector: return "BureaucraticConnector";
    case ClicheCategory::ConclusionHedge: return "ConclusionHedge";
    case ClicheCategory::RhetoricalCalque: return "RhetoricalCalque";
    case ClicheCategory::InflatedHedging: return "InflatedHedging";
    case ClicheCategory::PassiveInflation: return "PassiveInflation";
    case ClicheCategory::CliticAnomaly: return "CliticAnomaly";
    case ClicheCategory::SemicolonConjunction: return "SemicolonConjunction";
    case ClicheCategory::IndefiniteArticleInflation: return "IndefiniteArticleInflation";
    case ClicheCategory::TricolonParallelList: return "TricolonParallelList";
    case ClicheCategory::HypophoraQuestion: return "HypophoraQuestion";
    case ClicheCategory::HumanAuthenticityMarker: return "HumanAuthenticityMarker";
  }
  // Reached only by a value outside the listed enumerators, such as a cast integer.
  return "Cliché";
}

// Three categories are "Critical" and two are "Info". Every other category, including any unlisted
// value, is "Warning".
std::string_view category_severity(ClicheCategory c) noexcept {
  switch (c) {
    case ClicheCategory::ConclusionHedge:
    case ClicheCategory::RhetoricalCalque:
    case ClicheCategory::SemicolonConjunction: return "Critical";
    case ClicheCategory::IndefiniteArticleInflation:
    case ClicheCategory::HumanAuthenticityMarker: return "Info";
    default: return "Warning";
  }
}

int category_weight(ClicheCategory c) noexcept {
  switch (c) {
    case ClicheCategory::BureaucraticConnector: return 12;
    case ClicheCategory::ConclusionHedge: return 18;
    case ClicheCategory::RhetoricalCalque: return 22;
    case ClicheCategory::InflatedHedging: return 8;
    case ClicheCategory::PassiveInflation: return 10;
    case ClicheCategory::CliticAnomaly: return 8;
    case ClicheCategory::SemicolonConjunction: return 18;
    case ClicheCategory::IndefiniteArticleInflation: return 6;
    case ClicheCategory::TricolonParallelList: return 8;
    case ClicheCategory::HypophoraQuestion: return 10;
    // The only negative weight. It marks a phrase judged as natural human style, not as a cliché.
    case ClicheCategory::HumanAuthenticityMarker: return -10;
  }
  return 10;
}

namespace {

using C = ClicheCategory;

// These messages are shared by several table entries that differ only in their phrase.
constexpr std::string_view kKiApart = "Bağlaç 'ki' ayrı yazılmalıdır (TDK kuralı).";
constexpr std::string_view kSeyApart = "'şey' sözcüğü her zaman ayrı yazılır.";
constexpr std::string_view kKeepStyle = "Doğal üslup korunmalıdır.";

}  // namespace

// Phrases must be lowercase, because they are searched in the Turkish lowercase of the text. An
// uppercase phrase could never be found. Ids repeat ("baglac_ki_bitisik" four times,
// "hersey_bitisik" twice, "insani_ritim_belirteci" five times), so a match is told apart by its
// text and offsets. The declared size, 25, must equal the number of entries written.
const std::array<LiteralCliche, 25> LITERAL_CLICHES = {{
    {"bu_baglamda", "bu bağlamda", "Bürokratik ve yapay geçiş kalıbı; AI metinlerinde aşırı tekrarlanır.",
     "Cümleyi doğrudan başlatın veya 'Bu yüzden', 'Dolayısıyla' gibi daha doğal bağlaçlar kullanın.",
     C::BureaucraticConnector},
    {"bu_dogrultuda", "bu doğrultuda", "Bürokratik geçiş kalıbı; metni mekanikleştiren yapay bağlaç.",
     "Doğrudan amaca yönelik bağlaç veya fiil kullanın.", C::BureaucraticConnector},
    {"bu_cercevede", "bu çerçevede", "Bürokratik geçiş kalıbı.", "Kaldırın veya 'Böylece' ile sadeleştirin.",
     C::BureaucraticConnector},
    {"bu_kapsamda", "bu kapsamda", "Bürokratik geçiş kalıbı.", "Kaldırın ve eylemi doğrudan söyleyin.",
     C::BureaucraticConnector},
    {"bunun_yani_sira", "bunun yanı sıra", "Aşırı tekrarlanan listeleyici geçiş ifadesi.",
     "'Ayrıca', 'Üstelik' veya doğrudan 've' kullanın.", C::BureaucraticConnector},
    {"ote_yandan", "öte yandan", "İngilizce 'on the other hand' çevirisi olarak sıkça suistimal edilen kalıp.",
     "'Oysa', 'Fakat' veya 'Buna karşın' tercih edin.", C::BureaucraticConnector},
    {"soz_konusu", "söz konusu", "Metni gereksiz yere resmileştiren ve dolaylı kılan bürokratik tamlama.",
     "İlgili ismi doğrudan adlandırın veya 'bu' zamirini kullanın.", C::BureaucraticConnector},
    {"bununla_birlikte", "bununla birlikte", "Aşırı kullanılan karşıtlık bağlacı.",
     "'Ama', 'Fakat' veya 'Ancak' ile sadeleştirin.", C::BureaucraticConnector},
    {"goz_ardi_edilmemelidir", CLICHE_PHRASES[0], "AI metinlerinde sıkça rastlanan yapay uyarı/tembih kalıbı.",
     "Doğrudan gerçeği ifade edin.", C::ConclusionHedge},
    {"unutulmamalidir_ki", CLICHE_PHRASES[1], "Didaktik ve yapay anlatım başlatıcısı.",
     "Kaldırın ve yargıyı doğrudan söyleyin.", C::ConclusionHedge},
    {"ozetlemek_gerekirse", CLICHE_PHRASES[2], "Yapay AI sonuç bölümü başlatıcısı.", "Doğrudan sonuca girin.",
     C::ConclusionHedge},
    {"buyuk_olcude", "büyük ölçüde", "Yapay genelleme / riskten kaçınma dolgusu.", "Gereksizse kaldırın.",
     C::InflatedHedging},
    {"suphesiz_ki", "şüphesiz ki", "Aşırı didaktik yapay kesinlik vurgusu.", "Cümleye doğrudan başlayın.",
     C::InflatedHedging},
    {"son_derece", "son derece", "Abartılı sıfat niteleyicisi.", "'Çok' veya doğrudan güçlü bir sıfat kullanın.",
     C::InflatedHedging},
    {"baglac_ki_bitisik", "şuki", kKiApart, "'şu ki' şeklinde ayrı yazın.", C::CliticAnomaly},
    {"baglac_ki_bitisik", "buki", kKiApart, "'bu ki' şeklinde ayrı yazın.", C::CliticAnomaly},
    {"baglac_ki_bitisik", "öyleki", kKiApart, "'öyle ki' şeklinde ayrı yazın.", C::CliticAnomaly},
    {"baglac_ki_bitisik", "tabiki", kKiApart, "'tabii ki' şeklinde ayrı yazın.", C::CliticAnomaly},
    {"hersey_bitisik", "herşey", kSeyApart, "'her şey' olarak düzeltin.", C::CliticAnomaly},
    {"hersey_bitisik", "birşey", kSeyApart, "'bir şey' olarak düzeltin.", C::CliticAnomaly},
    {"insani_ritim_belirteci", "daha doğrusu",
     "Doğal insan Türkçesine ait samimi bakış açısı / öz-düzeltme belirteci.", kKeepStyle,
     C::HumanAuthenticityMarker},
    {"insani_ritim_belirteci", "bana kalırsa", "Doğal insan Türkçesine ait samimi bakış açısı belirteci.",
     kKeepStyle, C::HumanAuthenticityMarker},
    {"insani_ritim_belirteci", "en azından", "Doğal insan Türkçesine ait bakış açısı belirteci.", kKeepStyle,
     C::HumanAuthenticityMarker},
    {"insani_ritim_belirteci", "açıkçası", "Doğal insan Türkçesine ait samimi itiraf / bakış açısı belirteci.",
     kKeepStyle, C::HumanAuthenticityMarker},
    {"insani_ritim_belirteci", "nitekim", "Doğal Türkçe düşünsel bağlantı bağlacı.", kKeepStyle,
     C::HumanAuthenticityMarker},
}};

// These run on the caller's text, not on the lowercase, so case is handled only where a pattern
// says (?i). The tricolon pattern instead spells out the Turkish lowercase and capital letters
// itself. The hypophora pattern takes "Peki bu neden önemli?" from "Peki" up to the first "?" that
// has no ".", "!" or "?" before it.
const std::array<DynamicPattern, 14> DYNAMIC_PATTERNS = {{
    {"noktali_virgul_baglac",
     R"(;\s*(?:aynı zamanda|dolayısıyla|bununla birlikte|öte yandan|ancak|fakat|bu nedenle|bu yüzden|bu doğrultuda|bu bağlamda|ayrıca|üstelik|zira|nitekim)\b)",
     C::SemicolonConjunction,
     "TDK noktalama kurallarına göre noktalı virgülden (;) sonra bağlaç gelmez. AI, iki bağımsız cümleyi noktayla "
     "bölmek yerine bu yapıyı kurar.",
     "Noktalı virgülü kaldırıp cümleyi nokta ile bitirin veya bağlacı çıkarın."},
    {"rol_oynamaktadir", CLICHE_PATTERNS[0], C::ConclusionHedge,
     "Klasik AI kapanış ve şişirme kalıbı (İngilizce 'plays a key role' çevirisi).",
     "Öznenin neyi nasıl değiştirdiğini somut eylem fiiliyle ifade edin."},
    {"onem_tasimaktadir", CLICHE_PATTERNS[1], C::ConclusionHedge,
     "AI metinlerinin en belirgin yapay önem atfetme kalıbı.",
     "Kalıbı kaldırın; ifadenin neden önemli olduğunu doğrudan aktarın."},
    {"oneme_sahiptir", CLICHE_PATTERNS[2], C::ConclusionHedge, "Yapay önem vurgusu kalıbı.", "Somut eylemle bitirin."},
    {"vazgecilmez", CLICHE_PATTERNS[3], C::ConclusionHedge, "Yapay genelleme ve abartı klişesi.",
     "Metnin ana fikrini somutlaştırın veya cümleyi önceki yargıyla bitirin."},
    {"sadece_degil_ayni_zamanda", CLICHE_PATTERNS[4], C::RhetoricalCalque,
     "İngilizce 'Not only X, but also Y' retorik yapısının Türkçe'ye zorlama çevirisi.",
     "İki yargıyı iki ayrı doğal cümleye bölün veya 'hem X hem Y' yapısını kullanın."},
    {"sinirli_kalmayip", CLICHE_PATTERNS[5], C::RhetoricalCalque, "Zorlama retorik ikileme çevirisi.",
     "Cümleleri sadeleştirin."},
    {"olmakla_birlikte_tasimaktadir", CLICHE_PATTERNS[6], C::RhetoricalCalque, "Ağır yapay akademik ikileme.",
     "Aktif fiillerle iki bağımsız cümle kurun."},
    {"otesinde_boyutu", CLICHE_PATTERNS[7], C::RhetoricalCalque,
     "İngilizce 'Beyond X, the dimension of Y' retorik çevirisi.", "Sade Türkçe cümle yapısına dönüştürün."},
    {"etkin_bir_sekilde", R"((?i)\b(?:etkin|başarılı|kapsamlı|verimli|titiz)\s+bir\s+şekilde\b)",
     C::InflatedHedging, "İngilizce '-ly' zarflarının yapay 'bir şekilde' dolgusuyla çevrilmesi.",
     "Doğrudan zarfı kullanın (Örn: 'etkince', 'başarıyla', 'titizlikle') veya eylemi netleştirin."},
    {"ortaya_konulmaktadir",
     R"((?i)\b(?:ortaya\s+konulmaktadır|görülmektedir|belirtilmektedir|ele\s+alınmaktadır|vurgulanmaktadır)\b)",
     C::PassiveInflation, "Yapay edilgen çatı kalıbı (İngilizce 'it is shown that...' çevirisi).",
     "Cümleyi etken çatıyla ve gerçek öznesiyle ifade edin."},
    {"sifat_bir_isim_enflasyonu", CLICHE_PATTERNS[8], C::IndefiniteArticleInflation,
     "İngilizce 'a/an' belgisiz tanımlığının Türkçeye yapay olarak birebir çevrilmesi.",
     "'bir' sözcüğünü kaldırarak doğal Türkçe tamlaması kurun (Örn: 'önemli adım', 'kritik süreç')."},
    {"uclu_simetrik_liste",
     // Three common words; only the first may carry a capital (the start of
     // a sentence): a list of names ("Prag, Budapeşte ve Varşova") is a list.
     R"(\b[ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZabcçdefgğhıijklmnoöprsştuüvyz][abcçdefgğhıijklmnoöprsştuüvyz]*,\s+[abcçdefgğhıijklmnoöprsştuüvyz]+\s+(?:ve|veya)\s+[abcçdefgğhıijklmnoöprsştuüvyz]+\b)",
     C::TricolonParallelList,
     "AI'nin simetrik üçlü liste kalıbı (Tricolon). Metne yapay ve mekanik bir ritim verir.",
     "Listeyi sadeleştirin veya cümle içine doğal eylemlerle dağıtın."},
    {"sozde_soru_retorigi",
     R"((?i)\b(?:peki\s+(?:bu\s+)?(?:neden|nasıl|ne\s+anlama|ne\s+demek)|nasıl\s+mümkün\s+olabilir)\s*[^.?!]*?\?)",
     C::HypophoraQuestion,
     "AI'nin paragraflar arası yapay merak/bağlantı üretmek için kullandığı sözde soru kalıbı.",
     "Soruyu kaldırıp doğrudan açıklama veya argümana geçin."},
}};

// Index i must be below 14. compiled.at throws std::out_of_range otherwise.
const Regex& dynamic_regex(size_t i) {
  // A pattern the detector also counts uses the detector's compiled
  // expression; the others are compiled here.
  static const auto compiled = [] {
    std::vector<const Regex*> v;
    // The Regex objects are held by unique_ptr in a function-static vector. Their addresses stay
    // valid when the vector grows and for the rest of the program, so the stored pointers never
    // dangle.
    static std::vector<std::unique_ptr<Regex>> own;
    for (const DynamicPattern& d : DYNAMIC_PATTERNS) {
      // Entries built from CLICHE_PATTERNS are found there again by std::find. Their position
      // selects the detector's compiled expression, so each of those expressions is compiled only
      // once.
      const auto shared = std::find(CLICHE_PATTERNS.begin(), CLICHE_PATTERNS.end(), d.pattern);
      if (shared != CLICHE_PATTERNS.end()) {
        v.push_back(&ai_detector::cliche_regex(static_cast<size_t>(shared - CLICHE_PATTERNS.begin())));
      } else {
        own.push_back(std::make_unique<Regex>(d.pattern));
        v.push_back(own.back().get());
      }
    }
    return v;
  }();
  return *compiled.at(i);
}

std::vector<MatchedPattern> ClicheMatcher::find_all(std::string_view text) {
  std::vector<MatchedPattern> out;
  // Literal phrases: found in the Turkish lowercase, where a whole-word test
  // is made, then mapped back to the characters of the caller's text that
  // they came from (lowercasing may change byte lengths, as "İ" does).
  const pii::LoweredText lowered(text);
  const std::string_view lower = lowered.lower();
  // One pass per phrase over the whole lowercase. Cost therefore grows with the number of phrases
  // times the length of the text.
  for (const LiteralCliche& lc : LITERAL_CLICHES) {
    size_t at = lower.find(lc.phrase);
    while (at != std::string_view::npos) {
      const size_t end = at + lc.phrase.size();
      // Only letters count as word characters. A neighbouring digit, comma or space is a boundary,
      // so "öte yandan," matches but "bu kapsamdaki" does not.
      const bool before = at > 0 && ai_detector::is_letter(ai_detector::char_before(lower, at));
      const bool after = end < lower.size() && ai_detector::is_letter(ai_detector::char_at(lower, end));
      if (!before && !after) {
        MatchedPattern m;
        m.start = lowered.input_start(at);
        m.end = lowered.input_end(end);
        // The text is cut from the caller's string, so its original capitals are kept, for example
        // "Bu Bağlamda".
        m.text = std::string(text.substr(m.start, m.end - m.start));
        m.id = lc.id;
        m.description = lc.description;
        m.suggestion = lc.suggestion;
        m.category = lc.category;
        out.push_back(std::move(m));
      }
      // The search resumes after the rejected or accepted occurrence. Overlapping occurrences of
      // the same phrase are therefore not reported.
      at = lower.find(lc.phrase, end);
    }
  }
  // Dynamic matches may overlap literal ones. For example, "; bu bağlamda" gives a
  // semicolon-conjunction match starting at ";" and a literal match starting at "b".
  for (size_t i = 0; i < DYNAMIC_PATTERNS.size(); ++i) {
    const DynamicPattern& d = DYNAMIC_PATTERNS[i];
    dynamic_regex(i).for_each_match(text, [&](const Match& match) {
      const Span s = match.span();
      MatchedPattern m;
      m.text = std::string(s.of(text));
      m.id = d.id;
      m.description = d.description;
      m.suggestion = d.suggestion;
      m.start = s.start;
      m.end = s.end;
      m.category = d.category;
      out.push_back(std::move(m));
    });
  }
  // The sort is stable, so at an equal start literal matches stay ahead of dynamic ones, and each
  // group keeps its table order.
  std::stable_sort(out.begin(), out.end(),
                   [](const MatchedPattern& a, const MatchedPattern& b) { return a.start < b.start; });
  return out;
}

}  // namespace selvo::style
