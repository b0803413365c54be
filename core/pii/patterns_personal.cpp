// Pattern rules for birth dates and other private dates, age, and the
// personal attributes and special categories of personal data (disability,
// health, criminal records, biometrics, gender, nationality, family status,
// ethnic origin, trade-union membership, workplace, birthplace, location,
// parents' names). Their numbers interleave with the identifier rules.
#include <string>

#include "pii/patterns.h"
#include "pii/scorer.h"
#include "util/utf8.h"
#include "pii/text.h"
#include "util/regex.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace selvo {

namespace {

// The match includes the cue word, so the label is ANNE_ADI when it starts with "anne" and
// BABA_ADI otherwise. "Babamın adı Ahmet" becomes BABA_ADI, replacing the rule's default label.
bool parent_label(const PatternInput&, std::string_view match, RuleHit& hit) {
  std::string lower = pii::unicode_lower(match);
  hit.label = lower.size() >= 4 && lower.starts_with("anne") ? "ANNE_ADI" : "BABA_ADI";
  return true;
}

// The `custom` gate of rule 25: without a scorer, private_date_context would drop every match, so
// the regex is skipped.
bool has_scorer(const PatternInput& in) { return in.settings.scorer != nullptr; }

// Rule 26 also needs one of '.', '/' or '-', because each of its date forms contains one.
bool has_scorer_and_separator(const PatternInput& in) {
  return in.settings.scorer != nullptr && in.text.find_first_of("./-") != std::string_view::npos;
}

// The match is a private date when the scorer judges the 40 bytes on each
// side of it (bounds moved inward to character boundaries) to be about one.
bool private_date_context(const PatternInput& in, std::string_view match, RuleHit&) {
  // With no scorer the match is dropped.
  if (!in.settings.scorer) return false;
  const std::string_view t = in.text;
  size_t start = static_cast<size_t>(match.data() - t.data());
  size_t end = start + match.size();
  // The window is clamped at both ends of the text. For a match at byte 10, `from` is 0. The loops
  // that follow move `from` forward and `to` back off UTF-8 continuation bytes, so the scorer gets
  // whole characters. `to` is left alone at the end of the text.
  size_t from = start >= 40 ? start - 40 : 0;
  size_t to = std::min(t.size(), end + 40);
  while (from < start && (static_cast<unsigned char>(t[from]) & 0xC0) == 0x80) ++from;
  while (to > end && to < t.size() && (static_cast<unsigned char>(t[to]) & 0xC0) == 0x80) --to;
  // The window includes the date itself. Keeping or dropping it rests entirely on
  // is_private_date_context.
  return in.settings.scorer->is_private_date_context(t.substr(from, to - from));
}

// Whether an amount in lira is someone's pay: a possessive of a pay word
// shortly before it ("maaşım", "net gelirim", "beklentisi"), or a verb of
// being paid after it ("alıyorum", "yattı") with "net"/"brüt" before it or
// a pay word elsewhere in the text ("zam istiyorum"). A price, a rent or
// the minimum wage ("asgari ücret net 17.002 TL olarak açıklandı") is not.
bool salary_context(const PatternInput& in, std::string_view match, RuleHit&) {
  // A pay word must end at most 30 characters before the amount, with no sentence end in between.
  // A dot between digits ("12.500") does not count as a sentence end. The $ anchors the pattern to
  // the end of the window, so a pay word earlier in the text does not count.
  static const Regex PAY_BEFORE(
      R"re((?i)(?:maa[şsŞS](?:[ıiIİ]m?|[ıiIİ]m[ıiIİ]z|[ıiIİ]n)?|gel[iİ]r(?:[iİ]m|[iİ]|[iİ]m[iİ]z)?|kazanc(?:[ıiIİ]m|[ıiIİ])|[üuÜU]cret(?:[iİ]m|[iİ]m[iİ]z)|beklent[iİ](?:s[iİ]|m|m[iİ]z)|hakedi[şsŞS](?:[iİ]m|[iİ])|emekli\s+maa[şsŞS]\w*|elime)\b(?:[^.!?\n]|(?<=[0-9])\.(?=[0-9])){0,30}$)re");
  // Matches only when net, brüt, aylık or ayda stands right before the amount, e.g. "net 45.000".
  static const Regex NET_BEFORE(R"re((?i)\b(?:net|br[üu]t|ayl[ıi]k|ayda)\s*$)re");
  // The minimum wage is a public figure, not anybody's pay.
  static const Regex MINIMUM_WAGE(R"re((?i)asgari\s+[üu]cret\w*\s*(?:net\s+|br[üu]t\s+)?$)re");
  // Must start the `after` window, apart from white space: the amount must be followed at once by
  // being paid, as in "TL alıyorum" or "TL yattı".
  static const Regex PAID_AFTER(
      R"re((?i)^\s*(?:net\s+|br[üu]t\s+)?(?:al[ıi]yor|kazan[ıi]yor|yat[ıi]yor|yatt[ıi]|yatm[ıi][şs]|yatmas[ıi]|yatacak|maa[şs]|istiyorum|talep\s+ediyorum|ge[çc]iyor|ele\s+ge[çc]))re");
  // Searched over the whole text, not a window.
  static const Regex PAY_WORD(R"re((?i)\b(?:maa[şs]|zam|bordro|brüt|brut)\w*)re");
  // Also searched over the whole text. It is used only with NET_BEFORE.
  static const Regex WORK_WORD(R"re((?i)\b(?:maa[şs]|zam|bordro|[çc]al[ıi][şs][ıi]yor|i[şs]veren|i[şs]\s+teklifi|pozisyon|kariyer|uzman[ıi]?\s+olarak)\w*)re");
  const std::string_view t = in.text;
  const size_t start = static_cast<size_t>(match.data() - t.data());
  const size_t end = start + match.size();
  // 64 bytes is enough for PAY_BEFORE's 30-character reach plus the pay word. `from` moves forward
  // to a character boundary.
  size_t from = start >= 64 ? start - 64 : 0;
  while (from < start && (static_cast<unsigned char>(t[from]) & 0xC0) == 0x80) ++from;
  const std::string_view before = t.substr(from, start - from);
  // Up to 40 bytes after the match.
  const std::string_view after = t.substr(end, std::min<size_t>(40, t.size() - end));
  // Checked in this order. Trace "net 45.000 TL alıyorum" with no pay word in the text:
  // MINIMUM_WAGE fails, PAY_BEFORE fails, WORK_WORD fails, PAID_AFTER matches, and NET_BEFORE then
  // accepts it. For "kira 15.000 TL yattı", PAID_AFTER matches, but neither NET_BEFORE nor
  // PAY_WORD does, so it is dropped.
  if (MINIMUM_WAGE.contains(before)) return false;
  if (PAY_BEFORE.contains(before)) return true;
  if (NET_BEFORE.contains(before) && WORK_WORD.contains(t)) return true;
  if (!PAID_AFTER.contains(after)) return false;
  return NET_BEFORE.contains(before) || PAY_WORD.contains(t);
}

}  // namespace

// Builds the rules of this family. Their numbers fall in the gaps of the identifier list, and
// pattern_rules merges the two lists by number. Here 61 is listed before 57.
std::vector<PatternRule> personal_pattern_rules() {
  std::vector<PatternRule> r;
  using Groups = std::vector<std::pair<int, std::string_view>>;
  auto whole = [](std::string_view label) { return Groups{{0, label}}; };
  auto group = [](int g, std::string_view label) { return Groups{{g, label}}; };

  // Group 1 is the number, from 1 to 99; the "yaşında" forms around it are left out of the span.
  r.push_back({9, "AGE_REGEX", R"re((?i)\b([1-9][0-9]?)\s*(?:ya[şs][ıi]nda(?:y[ıi]m|d[ıi]r|yd[ıi]|ym[ıi][şs]|k[ıi])?|ya[şs][ıi]na\s+(?:girdi|giriyor|girecek|bast[ıi]|basacak|giriyorum|girdim)|ya[şs]lar[ıi]nda)\b)re",
               {.digit = true, .lower_has = {"yaş", "yas"}}, group(1, "YAS"), PiiType::Yas, 0.95f});
  // The whole range "25-30 yaş" is reported as one YAS_ARALIGI entity. No single YAS entity is
  // made here.
  r.push_back({10, "AGE_RANGE_REGEX",
               R"re((?i)\b([1-9][0-9]?)\s*[-–]\s*([1-9][0-9]?)\s*(?:yaş|yaşlarında|yaş\s*arası|yaş\s*aralığı(?:nda)?)\b)re",
               {.digit = true, .lower_has = {"yaş", "yas"}}, whole("YAS_ARALIGI"), PiiType::YasAraligi, 0.95f});
  // The lazy group runs until a stop word (olarak, sebebiyle, nedeniyle, var), punctuation or the
  // end. Its edge blanks are removed by `trim` (the trailing `true`), and a span that is then
  // empty gives no entity.
  r.push_back({17, "DISABILITY_REGEX",
               R"re((?i)\b(?:engel\s*durumu|engell[iİıI]l[iİıI]k(?:\s*oran[ıiIİ])?|engell[iİıI](?:\s*raporu)?|[öoÖO]z[üuÜU]r\s*durumu)[\s:]*([a-zA-ZçğıöşüÇĞİÖŞÜ0-9%\s]+?)(?:\s+(?:olarak|sebeb[iİıI]yle|neden[iİıI]yle|var)|[,;.\n]|$))re",
               {.lower_has = {"engel", "özür", "ozur"}}, group(1, "ENGEL_DURUMU"), PiiType::Saglik, 0.98f, nullptr,
               true});

  // Two branches: a "doğum tarihi" cue before the date, or "doğumlu"/"doğan" after it. Each allows
  // three date forms, with years from 1920 to 2029. The span is the first of groups 1 and 4 that
  // took part, otherwise the whole match.
  r.push_back({22, "BIRTH_DATE_POSITIVE_REGEX",
               R"re((?ix) (?: (?:do[ğgĞG]um\s+tar[iİıI]h[iİıI](?:m|m[iİıI]z|n[iİıI]z)?[:\s]*) (?: ([0-3]?[0-9])\s+(ocak|şubat|mart|nisan|mayıs|haziran|temmuz|ağustos|eylül|ekim|kasım|aralık)\s+(19[2-9][0-9]|20[0-2][0-9]) | (0[1-9]|[12][0-9]|3[01])[./-](0[1-9]|1[0-2])[./-](19[2-9][0-9]|20[0-2][0-9]) | (19[2-9][0-9]|20[0-2][0-9])-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01]) ) ) | (?: (?: ([0-3]?[0-9])\s+(ocak|şubat|mart|nisan|mayıs|haziran|temmuz|ağustos|eylül|ekim|kasım|aralık)\s+(19[2-9][0-9]|20[0-2][0-9]) | (0[1-9]|[12][0-9]|3[01])[./-](0[1-9]|1[0-2])[./-](19[2-9][0-9]|20[0-2][0-9]) | (19[2-9][0-9]|20[0-2][0-9])-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01]) ) (?:\s*(?:'de|'da|'te|'ta|'e|'a)?\s*(?:doğumlu(?:yum)?|doğan(?:lar)?(?:a|a\s+özel)?)) ))re",
               {.digit = true, .lower_has = {"doğ", "dog"}},
               {{1, "DOGUM_TARIHI"}, {4, "DOGUM_TARIHI"}, {0, "DOGUM_TARIHI"}}, PiiType::DogumTarihi, 0.98f});
  // Years here reach 2039, since the trigger dates include future ones such as appointments and
  // deliveries. "ayın 15'i" is accepted too. Only group 1, the date, is the span.
  r.push_back({23, "PRIVATE_DATE_TRIGGER_REGEX",
               R"re((?ix) \b(?: fatura\s+kesim\s+tarihi(?:m)? |son\s+ödeme\s+tarihi(?:m)? |ödeme\s+itiraz\s+tarihi(?:m)? |iptal\s+talebi\s+tarihi(?:m)? |servis\s+(?:ziyaret\s+)?tarihi(?:m)? |abonelik\s+(?:başlangıç|başlangıcı|tarihi)(?:m)? |üyelik\s+tarihi(?:m)? |randevu\s+(?:günü|tarihi)(?:m)? |kurulum\s+(?:randevum?|günü|tarihi)(?:m)? |muayene\s+randevum? |seçtiğim\s+teslim(?:at)?\s+(?:günü|tarihi)(?:m)? |teslim(?:at)?\s+(?:günü|tarihi)(?:m)? |adresime\s+teslim\s+tarihi |rezervasyon\s+tarihi(?:m)? |işlem\s+tarihi(?:m)? |mezuniyet\s+tarihi(?:m)? |sınav\s+kayıt\s+tarihi(?:m)? |kayıt\s+tarihi(?:m)? |üniversite\s+kayıt\s+tarihi(?:m)? |işe\s+giriş\s+tarihi(?:m)? |işten\s+ayrılış\s+tarihi(?:m)? |sözleşme\s+(?:başlangıç|bitiş|imza)?\s*tarihi(?:m)? |başvuru\s+tarihi(?:m)? |talep\s+tarihi(?:m)? |do[ğgĞG]um\s+tar[iİıI]h[iİıI](?:m|n[iİıI]z)? )\s*(?:için)?[:\s]+ ( (?:(?:pazartesi|salı|sali|çarşamba|carsamba|perşembe|persembe|cuma|cumartesi|pazar)\s+)?[0-3]?[0-9]\s+(?:ocak|şubat|mart|nisan|mayıs|haziran|temmuz|ağustos|eylül|ekim|kasım|aralık)(?:\s+(?:19[2-9][0-9]|20[0-3][0-9]))? | (?:0[1-9]|[12][0-9]|3[01])[./-](?:0[1-9]|1[0-2])[./-](?:19[2-9][0-9]|20[0-3][0-9]) | (?:19[2-9][0-9]|20[0-3][0-9])-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12][0-9]|3[01]) | ayın\s+[0-3]?[0-9](?:\'?(?:i|si|sı|ü|u))? )\b)re",
               {.digit = true,
                .lower_has = {"fatura", "ödeme", "odeme", "itiraz", "iptal", "servis", "abonelik", "üyelik", "uyelik",
                              "randevu", "kurulum", "muayene", "teslim", "rezervasyon", "işlem", "islem",
                              "mezuniyet", "sınav", "sinav", "kayıt", "kayit", "üniversite", "universite", "işe",
                              "ise", "işten", "isten", "sözleşme", "sozlesme", "başvuru", "basvuru", "talep",
                              "doğum", "dogum", "tarih", "günü", "gunu"}},
               group(1, "OZEL_TARIH"), PiiType::OzelTarih, 0.98f});
  // A date, then "olan", then one to three words, then tarihi/günü/randevu, as in "15 mart olan
  // teslim tarihim". The only gate needle is "olan".
  r.push_back({24, "PRIVATE_DATE_POST_TRIGGER_REGEX",
               R"re((?ix) \b( (?:(?:pazartesi|salı|sali|çarşamba|carsamba|perşembe|persembe|cuma|cumartesi|pazar)\s+)?[0-3]?[0-9]\s+(?:ocak|şubat|mart|nisan|mayıs|haziran|temmuz|ağustos|eylül|ekim|kasım|aralık)(?:\s+(?:19[2-9][0-9]|20[0-3][0-9]))? | (?:0[1-9]|[12][0-9]|3[01])[./-](?:0[1-9]|1[0-2])[./-](?:19[2-9][0-9]|20[0-3][0-9]) | (?:19[2-9][0-9]|20[0-3][0-9])-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12][0-9]|3[01]) | ayın\s+[0-3]?[0-9](?:\'?(?:i|si|sı|ü|u))? )\s+olan\s+(?:[^\s,;.]+\s+){1,3}(?:tarihi(?:m)?|günü(?:m)?|randevum?)\b)re",
               {.digit = true, .lower_has = {"olan"}}, group(1, "OZEL_TARIH"), PiiType::OzelTarih, 0.98f});
  // 25, 26: dates in any context, kept when the embedding scorer judges
  // their surroundings private.
  r.push_back({25, "TURKISH_DATE_CANDIDATE_REGEX",
               R"re((?i)\b([0-3]?[0-9])\s+(ocak|şubat|mart|nisan|mayıs|haziran|temmuz|ağustos|eylül|ekim|kasım|aralık)(?:\s+(19[2-9][0-9]|20[0-3][0-9]))?\b)re",
               {.digit = true, .custom = &has_scorer}, whole("DOGUM_TARIHI"), PiiType::DogumTarihi, 0.9f,
               &private_date_context});
  // Both candidate rules report DOGUM_TARIHI at 0.9, the lowest date confidence, and only after
  // private_date_context accepts them.
  r.push_back({26, "NUMERIC_DATE_CANDIDATE_REGEX",
               R"re(\b(?:(0[1-9]|[12][0-9]|3[01])[./-](0[1-9]|1[0-2])[./-](19[2-9][0-9]|20[0-3][0-9])|(19[2-9][0-9]|20[0-3][0-9])-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01]))\b)re",
               {.digit = true, .custom = &has_scorer_and_separator}, whole("DOGUM_TARIHI"), PiiType::DogumTarihi,
               0.9f, &private_date_context});
  // Only the one word after the cue is taken, so a second surname is left out.
  r.push_back({38, "MOTHER_MAIDEN_REGEX",
               R"re((?i)\b(?:anne(?:min|m)?\s+kızlık\s+soyadı(?:m|nız|nın)?|anne\s+kizlik\s+soyadi)[:\s]*([A-ZÇĞİÖŞÜa-zçğıöşü]+)\b)re",
               {.lower_has = {"kızlık", "kizlik"}}, group(1, "ANNE_KIZLIK"), PiiType::Ad, 0.95f});
  // The first alternative takes the value after "cinsiyet". The second takes the word after
  // "yaşında"/"yaşındaki", as in "45 yaşında kadın".
  r.push_back({39, "GENDER_REGEX",
               R"re((?i)\b(?:c[iİıI]ns[iİıI]yet(?:[iİıI]|m)?|c[iİıI]ns[iİıI]yet[iİıI])[\s:]*(kad[ıiIİ]n|k[ıiIİ]z|erkek|bayan|d[iİıI][şsŞS][iİıI]|bay|er)\b|\b(?:ya[şsŞS][ıiIİ]nda|ya[şsŞS][ıiIİ]ndak[iİıI])\s+(kad[ıiIİ]n|erkek|k[ıiIİ]z|bayan)\b)re",
               {.lower_has = {"cinsiyet", "kadın", "kadin", "erkek", "bayan", "dişi", "disi"}},
               {{1, "CINSIYET"}, {2, "CINSIYET"}}, PiiType::Cinsiyet, 0.95f});
  // The whole record phrase is the entity. No value after it is taken, and the type is Saglik.
  r.push_back({43, "CRIMINAL_RECORD_REGEX",
               R"re((?i)\b(?:adli\s+para\s+cezası\s+kaydı|kabahat\s+kaydı(?:\s*mevcut)?|denetimli\s+serbestlik\s+kaydı|icra\s+takibi\s+kaydı|adli\s+sicil\s+kaydı|sabıka\s+kaydı)\b)re",
               {.lower_has = {"ceza", "kabahat", "serbestlik", "icra", "sicil", "sabıka", "sabika"}},
               whole("CEZA_KAYDI"), PiiType::Saglik, 0.98f});
  // The one word after the nationality cue.
  r.push_back({44, "NATIONALITY_REGEX",
               R"re((?i)\b(?:uyruğu|uyruk|vatandaşlığı|vatandaşlık)[:\s]*([A-ZÇĞİÖŞÜa-zçğıöşü]+)\b)re",
               {.lower_has = {"uyruk", "uyruğu", "uyrugu", "vatandaş", "vatandas"}}, group(1, "UYRUK"),
               PiiType::Kisi, 0.95f});
  // The first number runs from 10 to 49.x and the second from 20 to 49.x, each with 4 to 7
  // decimals, e.g. "41.0082, 28.9784". Both numbers and their separator make one KONUM span.
  r.push_back({45, "COORDINATES_REGEX", R"re(\b([1-4][0-9]\.[0-9]{4,7})[,\s]+([2-4][0-9]\.[0-9]{4,7})\b)re",
               {.digit = true, .text_has = {"."}}, whole("KONUM"), PiiType::Adres, 0.98f});
  // 4 to 35 letters and blanks after the cue. `trim` removes a trailing blank that the class took
  // in.
  r.push_back({46, "HEALTH_RECORD_REGEX",
               R"re((?i)\b(?:sağlık\s+raporu(?:m)?(?:nda)?|rahatsızlığı|kronik\s+rahatsızlık|engel\s+durumu)[:\s]*([A-ZÇĞİÖŞÜa-zçğıöşü\s]{4,35})\b)re",
               {.lower_has = {"sağlık", "saglik", "rahatsızlık", "rahatsizlik", "kronik", "engel"}},
               group(1, "SAGLIK"), PiiType::Saglik, 0.95f, nullptr, true});
  // The needles "sen " and "sen\n" admit names ending in "Sen". The span is the whole match, so
  // its capture groups are not consulted.
  r.push_back({47, "TRADE_UNION_REGEX",
               R"re((?i)\b(?:sendika(?:\s*bilgisi)?|sendikası)[:\s]*([A-ZÇĞİÖŞÜa-zçğıöşü\s-]+?(?:Sendikası|Sen|-İş)(?:\s+üyesi)?)\b|\b([A-ZÇĞİÖŞÜa-zçğıöşü\s-]+?(?:Sendikası|Sen|-İş)\s+üyesi)\b)re",
               {.lower_has = {"sendika", "sendikası", "sendikasi", "-iş", "-is", "sen ", "sen\n"}},
               whole("SENDIKA"), PiiType::Kisi, 0.98f});
  // Only named methods count ("parmak izi", "iris taraması", "biyometrik veri"). The whole phrase
  // is the entity.
  r.push_back({49, "BIOMETRIC_REGEX",
               R"re((?i)\b(?:avuç\s+içi\s+damar\s+izi|avuc\s+ici\s+damar\s+izi|parmak\s*izi|yüz\s*taraması|yuz\s*taramasi|iris\s*taraması|iris\s*taramasi|retina\s*taraması|retina\s*taramasi|biyometrik\s*(?:veri|imza|kayıt|giriş))\b)re",
               {.lower_has = {"damar", "parmak", "yüz", "yuz", "iris", "retina", "biyometrik"}},
               whole("BIYOMETRIK"), PiiType::Saglik, 0.98f});
  // Only the one word after the cue.
  r.push_back({50, "BIRTHPLACE_REGEX",
               R"re((?i)\b(?:doğum\s+yer(?:i|im|iniz)?|dogum\s+yeri)[:\s]*([A-ZÇĞİÖŞÜ][a-zçğıöşü]+)\b)re",
               {.lower_has = {"doğum", "dogum"}}, group(1, "DOGUM_YERI"), PiiType::Adres, 0.95f});
  // The value runs lazily up to the first ',', ';', '.', newline or end. It is trimmed like rule
  // 17.
  r.push_back({51, "FAMILY_STATUS_REGEX",
               R"re((?i)\b(?:a[iİıI]le\s+durumu|meden[iİıI]\s+hal[iİıI])[:\s]*([a-zçğıöşüA-ZÇĞİÖŞÜ0-9\s]+?)(?:[,;.\n]|$))re",
               {.lower_has = {"aile", "medeni"}}, group(1, "AILE"), PiiType::Kisi, 0.95f, nullptr, true});
  // The one word after the cue, skipping an optional "alanı".
  r.push_back({52, "ETHNIC_ORIGIN_REGEX",
               R"re((?i)\b(?:etn[iİıI]k\s+k[öoÖO]ken(?:[iİıI])?|etn[iİıI]k\s+k[öoÖO]ken)[\s:]*(?:alan[iİıI]\s*)?([A-ZÇĞİÖŞÜa-zçğıöşü]+)\b)re",
               {.lower_has = {"etnik"}}, group(1, "ETNIK_KOKEN"), PiiType::Kisi, 0.95f});
  // "Hastan(?:[iİıI]|e)s[iİıI]": the ordinary spelling "Hastanesi" is
  // matched as well as the variants with i.
  r.push_back({53, "WORKPLACE_REGEX",
               R"re((?i)\b(?:[iİıI][şsŞS]yer[iİıI]|[iİıI]syer[iİıI]|kurum|[şsŞS][iİıI]rket)[:\s]*([A-ZÇĞİÖŞÜ][A-Za-zÇĞİÖŞÜçğıöşü0-9\s.&-]+?(?:Hastan(?:[iİıI]|e)s[iİıI]|Beled[iİıI]yes[iİıI]|M[üuÜU]d[üuÜU]rl[üuÜU][ğgĞG][üuÜU]|Bakanl[ıiIİ][ğgĞG][ıiIİ]|A\.Ş\.|AŞ|Ltd\.\s*[ŞS]t[iİıI]\.|[ÜU]n[iİıI]vers[iİıI]tes[iİıI]|Hold[iİıI]ng|Anon[iİıI]m\s*[ŞS][iİıI]rket[iİıI]))\b|\b([A-ZÇĞİÖŞÜ][A-Za-zÇĞİÖŞÜçğıöşü0-9\s&-]{2,50}?(?:A\.Ş\.|AŞ|Ltd\.\s*[ŞS]t[iİıI]\.|[ŞS][iİıI]rket[iİıI]|[ÜU]n[iİıI]vers[iİıI]tes[iİıI]|Beled[iİıI]yes[iİıI]))\s+b[üuÜU]nyes[iİıI]nde\b)re",
               {.lower_has = {"işyeri", "isyeri", "kurum", "şirket", "sirket", "hastane", "hastanes", "belediye",
                              "belediyes", "müdürlük", "müdürlüğ", "mudurluk", "mudurlug", "bakanlık", "bakanlığ",
                              "bakanlik", "bakanlig", "a.ş", "aş", "ltd", "üniversite", "universite", "holding"}},
               whole("ISYERI"), PiiType::Adres, 0.95f});
  // The regex only sees the "anne"/"baba" forms; parent_label then sets the label from the whole
  // match, since the span is the name alone.
  r.push_back({54, "PARENT_NAMES_REGEX",
               R"re((?i)\b(?:anne|annem(?:in)?|baba|babam(?:ın)?)\s+adı(?:m|nın|sı)?[:\s]*([A-ZÇĞİÖŞÜ][a-zçğıöşü]+)\b)re",
               {.lower_has = {"anne", "baba"}}, group(1, "ANNE_ADI"), PiiType::Ad, 0.95f, nullptr, false,
               &parent_label});
  // Beyond the rules above.
  // 55: an age given as a number and the bare word "yaş" at the end of a
  // clause, as in a medical note ("Hasta Ali Kaya, 58 yaş, erkek").
  r.push_back({55, "AGE_CLAUSE_REGEX", R"re((?i)\b([1-9][0-9]?)\s*ya[şs](?:\s*[,;.)]|\s*$))re",
               {.digit = true, .lower_has = {"yaş", "yas"}}, group(1, "YAS"), PiiType::Yas, 0.9f});
  // 56: a full date later in the sentence that asks for a birth date
  // ("doğum tarihimi sordu, ben de 14.08.1975 dedim").
  r.push_back({56, "BIRTH_DATE_LATER_REGEX",
               R"re((?i)\bdo[ğgĞG]um\s+(?:tar[iİıI]h|g[üuÜU]n)[^\s.!?]*\s+[^\d\s.!?][^.!?\n]{0,60}?\b((?:0[1-9]|[12][0-9]|3[01]|[1-9])[./-](?:0[1-9]|1[0-2]|[1-9])[./-](?:19[0-9][0-9]|20[0-2][0-9])|(?:[0-3]?[0-9])\s+(?:ocak|şubat|subat|mart|nisan|mayıs|mayis|haziran|temmuz|ağustos|agustos|eylül|eylul|ekim|kasım|kasim|aralık|aralik)\s+(?:19[0-9][0-9]|20[0-2][0-9]))\b)re",
               {.digit = true, .lower_has = {"doğum", "dogum"}}, group(1, "DOGUM_TARIHI"), PiiType::DogumTarihi,
               0.95f});
  // 61: an age written in words ("kırk iki yaşında").
  r.push_back({61, "AGE_WORDS_REGEX",
               R"re((?i)\b((?:on|yirmi|otuz|k[ıi]rk|elli|altm[ıi][şs]|yetmi[şs]|seksen|doksan)(?:\s+(?:bir|iki|[üu][çc]|d[öo]rt|be[şs]|alt[ıi]|yedi|sekiz|dokuz))?|bir|iki|[üu][çc]|d[öo]rt|be[şs]|alt[ıi]|yedi|sekiz|dokuz)\s+ya[şs][ıi]nda(?:y[ıi]m|d[ıi]r|yd[ıi]|k[ıi])?\b)re",
               {.lower_has = {"yaş", "yas"}}, group(1, "YAS"), PiiType::Yas, 0.9f});
  // 57: a salary: an amount in lira with what marks it as someone's pay
  // around it (see salary_context).
  r.push_back({57, "SALARY_CONTEXT_REGEX",
               R"re((?i)\b(?:[0-9]{1,3}(?:\.[0-9]{3})+(?:,[0-9]{1,2})?|[0-9]+(?:,[0-9]{1,2})?)(?:(?:\s*bin)?\s*(?:tl|try|lira|₺)|\s*bin)(?![\p{L}\p{N}]))re",
               {.digit = true,
                .lower_has = {"maaş", "maas", "gelir", "kazan", "ücret", "ucret", "beklenti", "net", "brüt", "brut", "elime",
                              "geçiyor", "geciyor",
                              "zam", "bordro", "yatı", "yatt", "yatm", "yati"}},
               whole("MAAS"), PiiType::Maas, 0.9f, nullptr, false, &salary_context});
  // The list comes back in the order pushed. Callers rely on pattern_rules to merge it by number.
  return r;
}

}  // namespace selvo
