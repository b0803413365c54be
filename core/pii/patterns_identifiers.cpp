// Pattern rules for contact data, network data, identity and account
// numbers, payment and vehicle data, and credentials.
#include <charconv>
#include <string>
#include <unordered_set>

#include "pii/patterns.h"
#include "pii/text.h"
#include "pii/validators.h"
#include "morphology/stopwords.h"

#include <algorithm>

// The rule table is written with designated initializers that name only
// the fields a rule sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace selvo {

namespace {

// Drops the match when is_file_like_email says so, and also when preserve_corporate_emails is set
// and is_corporate_email says so. Rules 4 and 5 both use it. The label and confidence are never
// changed.
bool email_post_check(const PatternInput& in, std::string_view span, RuleHit&) {
  if (is_file_like_email(span)) return false;
  return !(in.settings.preserve_corporate_emails && is_corporate_email(span));
}

// A port is 1 to 5 ASCII digits with a value from 1 to 65535. Five digits can't overflow
// `unsigned`. Examples: "080" gives 80 and passes; "0" fails; "65536" fails; "123456" fails on
// length before any digit is read.
bool port_post_check(const PatternInput&, std::string_view span, RuleHit&) {
  if (span.empty() || span.size() > 5) return false;
  unsigned value = 0;
  for (char c : span) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

// The loopback, "any" and broadcast addresses identify no machine of
// anyone's: 127.x.x.x, 0.0.0.0, 255.255.255.255.
bool is_local_address(std::string_view ip) {
  return ip.starts_with("127.") || ip == "0.0.0.0" || ip == "255.255.255.255";
}

// Rule 6 drops local addresses and keeps every other IPv4 match unchanged.
bool ip_post_check(const PatternInput&, std::string_view span, RuleHit&) { return !is_local_address(span); }

// The second form of the port rule, a colon and digits, is a port only
// after a host ("localhost:8080", "10.0.0.5:22", "db.example.com:5432") or
// near the word "port"; a clock time ("09:30"), a ratio or an address field
// ("No:14", "D:12") is not.
bool port_match_check(const PatternInput& in, std::string_view match, RuleHit&) {
  // Rule 7 has two forms. The word form starts with digits and is accepted here, because the word
  // "port" already marks it. Only the colon form goes on to the host and context tests below.
  if (match.empty() || match.front() != ':') return true;  // "8080 portu"
  const std::string_view t = in.text;
  // The offset is a pointer difference, so `match` must be a view into `in.text`. The walk-back
  // then collects the ASCII host characters just before the colon. A byte of a UTF-8 letter is no
  // host character, so "numarası:8080" gives an empty host.
  const size_t colon = static_cast<size_t>(match.data() - t.data());
  size_t host = colon;
  auto host_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == ']';
  };
  while (host > 0 && host_char(t[host - 1])) --host;
  std::string_view before = t.substr(host, colon - host);
  // A port of the local machine identifies nobody.
  if (is_local_address(before) || pii::unicode_lower(before) == "localhost") return false;
  if (before.find('.') != std::string_view::npos || before.ends_with("]")) {
    // A dotted host, unless it is a number such as "14.00" (a time).
    return before.find_first_not_of("0123456789.") != std::string_view::npos ||
           std::count(before.begin(), before.end(), '.') == 3;
  }
  // With no dot, the port is kept only if "port" occurs in the host plus up to 24 bytes before it.
  // "Port:8080" is kept, because the host "Port" itself contains the word. "saat 09:30" is
  // dropped, because "saat 09" has no "port".
  std::string context = pii::unicode_lower(t.substr(host >= 24 ? host - 24 : 0, colon - (host >= 24 ? host - 24 : 0)));
  return context.find("port") != std::string::npos;
}

// Only ASCII digits are counted, the country code included. "+7 916 482-31-07" has 11 digits and
// is kept. "+1 23 45" has 5 digits and is dropped.
bool international_phone_check(const PatternInput&, std::string_view span, RuleHit&) {
  size_t digits = 0;
  for (char c : span) digits += (c >= '0' && c <= '9') ? 1 : 0;
  return digits >= 8 && digits <= 15;
}

// A 3-2-4 digit shape is reported only when validate_ssn accepts it. Every other dashed number of
// that shape gives no entity.
bool ssn_post_check(const PatternInput&, std::string_view span, RuleHit&) { return validate_ssn(span); }

// The span is the word after a password cue. This check rules out the cases where that word
// continues the sentence instead of being a secret.
bool credentials_post_check(const PatternInput&, std::string_view span, RuleHit&) {
  // These nouns follow "şifre" in phrases about the password itself, such as "şifre sıfırlama" or
  // "şifre değiştirme". They are compared with the span after unicode_lower, so "Sifirlama" is
  // dropped too.
  static const std::unordered_set<std::string> kExcluded = {
      "islemi",    "talebi",     "işlemi",     "isteği",     "hatası",     "ekranı",
      "sifirlama", "sıfırlama",  "degistirme", "değiştirme", "guncelleme", "güncelleme"};
  std::string lower = pii::unicode_lower(span);
  if (kExcluded.contains(lower)) return false;
  // A word in lower-case letters that Turkish uses to join or go on ("şifre
  // veya SMS kodu", "şifre ile giriş") is the sentence, not a password.
  if (std::all_of(span.begin(), span.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
    // These are compared only when the span is all ASCII lower-case letters. A span with a capital
    // letter or a digit ("Abc123", "veya1") is never tested against this list or the stopwords.
    // The entries are therefore ASCII spellings.
    static const std::unordered_set<std::string> kSentenceWords = {
        "veya", "ile", "icin", "gibi", "olarak", "nedir", "nasil", "degil", "yoksa", "yada", "ama", "fakat",
        "ancak", "hem", "daha", "artik", "bile", "sonra", "once", "olan", "olmak", "girin", "giriniz", "gerek",
        "gerekli", "lazim", "yok", "var", "bilgisi", "bilgileri", "kodu", "kodunu", "alani", "kutusu", "olsun",
        "olmasi", "istemeyiz", "istemez", "sormayiz", "paylasmayin", "vermeyin", "yazin", "unuttum", "kurtarma",
        "yenileme", "belirleme", "olusturma", "dogrulama", "politikasi", "kurali", "kurallari", "sifirla"};
    // DEFAULT_STOPWORDS is consulted as well, under the same condition.
    if (kSentenceWords.contains(lower) || DEFAULT_STOPWORDS().contains(lower)) return false;
  }
  return true;
}

// Never drops the match. A span that validate_imei accepts is raised to 1.0. Any other span gets
// 0.95, which is rule 27's own confidence, so an unchecked 15-digit number stays at the default.
bool imei_post_check(const PatternInput&, std::string_view span, RuleHit& hit) {
  hit.confidence = validate_imei(span) ? 1.0f : 0.95f;
  return true;
}

// The `custom_or` of rule 27. Without the word "imei", a text of 14 bytes or fewer can't hold 15
// digits, so the regex is not run.
bool longer_than_14_bytes(const PatternInput& in) { return in.text.size() > 14; }

}  // namespace

// Builds the rules of this family. `whole` and `group` build a one-entry span list: group 0 is the
// entire match, and `group(g, …)` reports capture g. The numbers rise through the list. The
// missing numbers belong to personal_pattern_rules, and pattern_rules merges the two lists.
std::vector<PatternRule> identifier_pattern_rules() {
  std::vector<PatternRule> r;
  auto whole = [](std::string_view label) { return std::vector<std::pair<int, std::string_view>>{{0, label}}; };
  auto group = [](int g, std::string_view label) {
    return std::vector<std::pair<int, std::string_view>>{{g, label}};
  };

  // Turkish numbers, with an optional "+90"/"0090" prefix, or else a word boundary. They cover
  // area codes 2xx to 5xx, 850 lines and 444 short lines, e.g. "0532 123 45 67" or "444 1 234".
  // The only gate is a digit. The whole match, prefix included, is the span.
  r.push_back({1, "PHONE_REGEX",
               R"re((?x) (?:(?:\+90|0090)\s*|\b) (?: (?:\(?0?[2-5][0-9]{2}\)?[\s.-]?[0-9]{3}[\s.-]?[0-9]{2}[\s.-]?[0-9]{2}) | (?:\(?0?850\)?[\s.-]?[0-9]{3}[\s.-]?[0-9]{2}[\s.-]?[0-9]{2}) | (?:444[\s.-]?[0-9][\s.-]?[0-9]{3}) | (?:444[\s.-]?[0-9]{4}) ) \b)re",
               {.digit = true}, whole("TEL"), PiiType::Tel, 0.98f});
  r.push_back({2, "PRIVATE_URL_REGEX",
               R"re((?i)\bhttps?://[^\s<>"'{}|\\^`]+(?:[?&](?:token|k|key|oturum|session|dosya|auth|kod|secret)=[^\s<>"'{}|\\^`]+|/(?:dosya|paylas|u|ticket|kisisel|private|secure)/[^\s<>"'{}|\\^`]+))re",
               {.text_has = {"http://", "https://"}}, whole("OZEL_URL"), PiiType::OzelUrl, 0.98f});
  // A Turkish phrase such as "özel linki" or "takip linki" followed by a URL. Only group 1, the
  // URL, is the span, so the trigger words stay outside the entity.
  r.push_back({3, "PRIVATE_URL_TRIGGER_REGEX",
               R"re((?i)\b(?:özel\s+(?:dosya\s+)?linki?|kişisel\s+(?:dosya\s+)?linki?|teslim\s+linki?|takip\s+linki?|belge\s+linki?|hesap\s+linki?|profil\s+linki?|özel\s+url)[:\s]+(https?://[^\s<>"'{}|\\^`]+))re",
               {.text_has = {"http://", "https://"}}, group(1, "OZEL_URL"), PiiType::OzelUrl, 0.98f});
  // The gate also accepts "[at]"/"(at)" so that it can be shared with rule 5. This pattern itself
  // needs a literal '@'.
  r.push_back({4, "EMAIL_REGEX", R"re((?i)\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}\b)re",
               {.lower_has = {"[at]", "(at)"}, .text_has = {"@"}}, whole("EMAIL"), PiiType::Email, 1.0f,
               &email_post_check});
  r.push_back({5, "EMAIL_OBFUSCATED_REGEX",
               R"re((?i)\b(?:[A-Z0-9._%+-]+\s*(?:\[at\]|\(at\))\s*[A-Z0-9.-]+(?:\s*(?:\[dot\]|\(dot\))\s*|\.)[A-Z]{2,}|[A-Z0-9._%+-]+@[A-Z0-9.-]+(?:\s*(?:\[dot\]|\(dot\))\s*|\.)[A-Z]{2,})\b)re",
               {.lower_has = {"[at]", "(at)"}, .text_has = {"@"}}, whole("EMAIL"), PiiType::Email, 0.95f,
               &email_post_check});
  r.push_back({6, "IPV4_REGEX",
               R"re(\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\b)re",
               {.digit = true, .text_has = {"."}}, whole("IP_ADRES"), PiiType::IpAdres, 0.95f, &ip_post_check});
  // The span is group 1 in the word form ("8080 portu") and group 2 in the colon form (":5432").
  // port_post_check tests the digits first. port_match_check then sees the whole match, colon
  // included. The `false` means the span is not trimmed.
  r.push_back({7, "PORT_REGEX",
               R"re((?i)\b(\d{1,5})\s*(?:nolu\s+|numaralı\s+)?port(?:u|unda|undan|una)?\b|:([0-9]{2,5})\b)re",
               {.digit = true, .lower_has = {"port"}, .text_has = {":"}}, {{1, "PORT"}, {2, "PORT"}},
               PiiType::Port, 0.95f, &port_post_check, false, &port_match_check});
  // The "pasaport" prefix is optional, so a bare "U12345678" or "EP1234567" is matched too. Only
  // group 1, the number, is reported.
  r.push_back({8, "PASSPORT_REGEX",
               R"re((?i)\b(?:pasaport(?:\s*no(?:su)?)?[:\s]*)?([UuAa][0-9]{7,8}|[Ee][Pp][0-9]{7,8})\b)re",
               {.digit = true, .lower_has = {"pasaport"}, .text_has = {"U", "u", "A", "a", "EP", "ep"}},
               group(1, "PASAPORT"), PiiType::Pasaport, 0.95f});
  // Group 1 is the 3 or 4 digits after a CVV/CVC or "güvenlik kodu" cue. The keyword is left out
  // of the span.
  r.push_back({11, "CVV_REGEX",
               R"re((?i)\b(?:cvv(?:(?:\s*['’]?\s*s?[iı])|\s+kodu)?|cvc2?|güvenlik\s+kodu(?:m|nu)?|güvenlik\s+no(?:su)?)[:\s]*([0-9]{3,4})\b)re",
               {.digit = true, .lower_has = {"cvv", "cvc", "güvenlik", "guvenlik"}}, group(1, "CVV"),
               PiiType::Kart, 0.98f});
  // The whole match is the span, cue included. Month 01 to 12, then a two-digit year or a year
  // from 2020 to 2039, e.g. "SKT: 12/27".
  r.push_back({12, "CARD_EXPIRY_REGEX",
               R"re((?i)\b(?:skt|s\.\s?k\.\s?t\.?|son\s+kullanma(?:\s+tarihi)?|son\s+kul\.?|exp(?:iry|iration)?(?:\.|\s+date)?)[:\s]*(0[1-9]|1[0-2])\s*[/.-]\s*([0-9]{2}|20[2-3][0-9])\b)re",
               {.digit = true, .lower_has = {"skt", "s.k.t", "son kul", "exp"}}, whole("KART_SKT"), PiiType::Kart,
               0.95f});
  // Three alternatives: a customer-number cue, a "hesap" cue, and a payment-order cue. Their
  // groups 1, 2 and 3 report MUSTERI_NO, HESAP_NO and HESAP_NO. Whichever took part is the span.
  r.push_back({13, "ACCOUNT_NO_REGEX",
               R"re((?i)\b(?:m[üuÜU][şsŞS]ter[iİıI]\s*(?:no(?:su)?|numaras[ıiIİ]|id(?:s[iİıI])?|kodu)|muster[iİıI]\s*no)[:\s]*([A-Za-z0-9_-]{4,16})\b|\b(?:hesap(?:\s*no(?:su)?)?)[:\s]*([0-9]{3,5}[- ][0-9]{5,8}(?:[- ][0-9]{2,4})?|[0-9]{6,16})\b|\b(?:[öoÖO]deme\s+tal[iİıI]mat[ıiIİ](?:n[ıiIİ])?)[:\s]*([0-9]{3,5}[- ][0-9]{5,8}(?:[- ][0-9]{2,4})?)\b)re",
               {.lower_has = {"müşteri", "musteri", "hesap", "ödeme", "odeme"}},
               {{1, "MUSTERI_NO"}, {2, "HESAP_NO"}, {3, "HESAP_NO"}}, PiiType::HesapNo, 0.95f});
  // The three dash groups have a middle part of at least 5 digits, so a 3-2-4 SSN shape is never
  // taken here.
  r.push_back({14, "BANK_ACCOUNT_FORMAT_REGEX", R"re(\b\d{3,5}-\d{5,8}-\d{2,4}\b)re",
               {.digit = true, .text_has = {"-"}}, whole("HESAP_NO"), PiiType::HesapNo, 0.94f});
  // Confidence 1.0 holds only after ssn_post_check has confirmed the number.
  r.push_back({15, "SSN_CANDIDATE_REGEX", R"re(\b\d{3}-\d{2}-\d{4}\b)re", {.digit = true, .text_has = {"-"}},
               whole("SSN"), PiiType::Ssn, 1.0f, &ssn_post_check});
  // Exactly 10 digits after a tax-number cue ("vergi no", "vergi kimlik no", "vkn"). The type is
  // Tckn.
  r.push_back({16, "VERGI_NO_REGEX",
               R"re((?i)\b(?:verg[iİıI]\s*(?:k[iİıI]ml[iİıI]k)?\s*no(?:su)?|vkn)[\s:]*([0-9]{10})\b)re",
               {.digit = true, .lower_has = {"vergi", "vkn"}}, group(1, "VERGI_NO"), PiiType::Tckn, 0.98f});
  // The separator after the cue ([:\s]+) is required. The candidate is 4 to 32 ASCII letters,
  // digits or symbols, which credentials_post_check may then reject.
  r.push_back({18, "CREDENTIALS_REGEX",
               R"re((?i)\b(?:[şs][iı]fre(?:m|mi|si|niz|n)?|parola(?:m|mı|sı|si)?|pin(?:\s*kodu)?|kullan[ıi]c[ıi]\s+[şs][iı]fresi)[:\s]+([A-Za-z0-9!@#$%^&*()_+=\-]{4,32})\b)re",
               {.lower_has = {"şifre", "sifre", "parola", "pin"}}, group(1, "SIFRE"), PiiType::Sifre, 0.95f,
               &credentials_post_check});
  // Needs a pay word, an amount and a currency word together; the whole match is the span. Rule 57
  // finds amounts without the leading keyword.
  r.push_back({19, "SALARY_REGEX",
               R"re((?i)\b(?:maaş(?:ım|ı)?|aylık\s+gelir(?:im|i)?|ücret(?:im|i)?)[:\s]*((?:aylık\s+)?[0-9]{1,3}(?:[.,][0-9]{3})*(?:[.,][0-9]{2})?|[0-9]+)\s*(?:tl|try|lira|₺)\b)re",
               {.digit = true, .lower_has = {"maaş", "maas", "gelir", "ücret", "ucret"}}, whole("MAAS"),
               PiiType::Maas, 0.95f});
  // A licence cue, optionally followed by "yenilendi"/"verildi", then an optional capital letter
  // and 6 to 8 digits.
  r.push_back({20, "DRIVER_LICENSE_REGEX",
               R"re((?i)\b(?:ehl[iİıI]yet(?:\s*no(?:su)?)?|s[üuÜU]r[üuÜU]c[üuÜU]\s+belges[iİıI](?:\s*no(?:su)?)?|[şsŞS]of[öoÖO]r\s+belge(?:s[iİıI]|m)?(?:\s*no(?:su)?)?)(?:[\s:]+(?:yen[iİıI]lend[iİıI]|ver[iİıI]ld[iİıI]))?[:\s]*([A-Z]?[0-9]{6,8})\b)re",
               {.lower_has = {"ehliyet", "sürücü", "surucu", "şoför", "sofor"}}, group(1, "EHLIYET"),
               PiiType::Ehliyet, 0.95f});
  // The group admits digits, hyphens and spaces, 9 to 16 of them, so a grouped number such as "123
  // 456 789" is one span.
  r.push_back({21, "SGK_NO_REGEX",
               R"re((?i)\b(?:sgk|ssk|bağkur)(?:\s*(?:sicil\s+no|sicil\s+numarası|no))?[:\s]*([0-9- ]{9,16})\b)re",
               {.digit = true, .lower_has = {"sgk", "ssk", "bağkur", "bagkur"}}, group(1, "SGK_NO"),
               PiiType::Tckn, 0.95f});
  // The cue is optional, so any free-standing 15-digit number is a candidate. Its confidence is
  // then set by imei_post_check.
  r.push_back({27, "IMEI_REGEX", R"re((?i)\b(?:imei(?:\s*no(?:su)?)?[:\s]*)?([0-9]{15})\b)re",
               {.lower_has = {"imei"}, .custom_or = &longer_than_14_bytes}, group(1, "IMEI"), PiiType::Imei,
               0.95f, &imei_post_check});
  // Six hex pairs separated by ':' or '-'. The "mac adresi" cue is optional and left out of the
  // span.
  r.push_back({28, "MAC_ADDRESS_REGEX",
               R"re((?i)\b(?:mac(?:\s*adresi?)?[:\s]*)?((?:[0-9A-Fa-f]{2}[:-]){5}[0-9A-Fa-f]{2})\b)re",
               {.text_has = {":", "-"}}, group(1, "MAC_ADRES"), PiiType::IpAdres, 0.98f});
  // Three address shapes. case_sensitive keeps the text needles ("T", "0x") off the skeleton. The
  // pattern has no (?i), so "0X" is a needle but the 0x form still needs a lower-case x.
  r.push_back({29, "CRYPTO_WALLET_REGEX",
               R"re(\b(bc1[a-zA-HJ-NP-Z0-9]{25,59}|0x[a-fA-F0-9]{40}|T[A-Za-z1-9]{33})\b)re",
               {.text_has = {"bc1", "0x", "0X", "T"}, .case_sensitive = true}, whole("KRIPTO_CUZDAN"),
               PiiType::HesapNo, 0.98f});
  // Two letters, a dash or blank, then 6 digits after "ruhsat". The type is Plaka.
  r.push_back({30, "RUHSAT_NO_REGEX", R"re((?i)\b(?:ruhsat(?:\s*no(?:su)?)?)[:\s]*([A-Z]{2}[- ][0-9]{6})\b)re",
               {.lower_has = {"ruhsat"}}, group(1, "RUHSAT_NO"), PiiType::Plaka, 0.95f});
  // Either a dashed or slashed code ("AB-2023/15") or 5 to 10 plain digits.
  r.push_back({31, "CONTRACT_NO_REGEX",
               R"re((?i)\b(?:sözleşme(?:\s*no(?:su)?)?|sozlesme_no)[:\s]*([A-Za-z0-9]+(?:[-/][A-Za-z0-9]+)+|[0-9]{5,10})\b)re",
               {.lower_has = {"sözleşme", "sozlesme"}}, group(1, "SOZLESME_NO"), PiiType::HesapNo, 0.95f});
  // Either a prefix with a separator ("PL-12345678") or 8 to 14 plain alphanumerics.
  r.push_back({32, "POLICY_NO_REGEX",
               R"re((?i)\b(?:poliçe(?:\s*no(?:su)?)?|police_no)[:\s]*([A-Za-z0-9]{2,6}[-/][A-Za-z0-9]{4,12}|[A-Za-z0-9]{8,14})\b)re",
               {.lower_has = {"poliçe", "police"}}, group(1, "POLICE_NO"), PiiType::HesapNo, 0.95f});
  // The third alternative is two or more capitalised words, e.g. "referans olarak Ayşe Demir".
  // This catches a referee's name as well as the REF-/RF codes.
  r.push_back({33, "REFERENCE_NO_REGEX",
               R"re((?i)\b(?:referans(?:[ıiIİ])?(?:\s*olarak)?(?:\s*no(?:su)?)?)[:\s]*(REF-[0-9]{4}-[0-9]{3,5}|RF[0-9]{6,10}|[A-ZÇĞİÖŞÜ][a-zçğıöşü]+(?:\s+[A-ZÇĞİÖŞÜ][a-zçğıöşü]+)+)\b)re",
               {.lower_has = {"referans"}, .text_has = {"REF-", "RF"}}, group(1, "REFERANS"), PiiType::HesapNo,
               0.95f});
  // 17 characters from a class that leaves out I, O and Q.
  r.push_back({34, "CHASSIS_NO_REGEX",
               R"re((?i)\b(?:şasi(?:\s*no(?:su)?)?|sasi(?:\s*no(?:su)?)?|vin)[:\s]*([A-HJ-NPR-Z0-9]{17})\b)re",
               {.lower_has = {"şasi", "sasi", "vin"}}, group(1, "SASI_NO"), PiiType::SasiNo, 0.98f});
  // 8 to 14 alphanumerics after "motor" or "motor no". The type is Plaka.
  r.push_back({35, "MOTOR_NO_REGEX", R"re((?i)\b(?:motor(?:\s*no(?:su)?)?)[:\s]*([A-Z0-9]{8,14})\b)re",
               {.lower_has = {"motor"}}, group(1, "MOTOR_NO"), PiiType::Plaka, 0.95f});
  // A 4 to 8 digit PIN. "pin kodu 1234" can also fire rule 18; the overlap is left to conflict
  // resolution.
  r.push_back({36, "PIN_REGEX",
               R"re((?i)\b(?:pin(?:(?:\s*['’]?\s*i)|\s+kodu)?|kullanıcı\s+pini?)[:\s]*([0-9]{4,8})\b)re",
               {.digit = true, .lower_has = {"pin"}}, group(1, "PIN"), PiiType::Sifre, 0.95f});
  // A 3 or 4 digit score after "kredi notu" or "findeks".
  r.push_back({37, "CREDIT_SCORE_REGEX",
               R"re((?i)\b(?:kredi\s+notu(?:m|nu)?|findeks(?:\s*notu)?)[:\s]*([0-9]{3,4})\b)re",
               {.digit = true, .lower_has = {"kredi", "findeks"}}, group(1, "KREDI_NOTU"), PiiType::HesapNo,
               0.95f});
  // 8 to 36 ID characters after a device cue.
  r.push_back({40, "DEVICE_ID_REGEX",
               R"re((?i)\b(?:c[iİıI]haz\s+id(?:s[iİıI])?|dev[iİıI]ce\s+id|c[iİıI]haz\s+(?:e[şsŞS]le[şsŞS]t[iİıI]rme\s+)?kodu)[:\s]*([A-Za-z0-9_-]{8,36})\b)re",
               {.lower_has = {"cihaz", "device"}}, group(1, "CIHAZ_ID"), PiiType::HesapNo, 0.95f});
  // "sicil" also appears in rules 21, 43 and 58. Each rule reports its own match independently.
  r.push_back({41, "SICIL_NO_REGEX", R"re((?i)\b(?:sicil(?:\s*no(?:su)?)?)[:\s]*([A-Za-z0-9]{4,10})\b)re",
               {.lower_has = {"sicil"}}, group(1, "SICIL_NO"), PiiType::Tckn, 0.95f});
  // Each alternative includes the value, and the whole match is the span.
  r.push_back({42, "SIGNATURE_REGEX",
               R"re((?i)\b(?:dijital\s+imza(?:\s*özeti)?\s+[A-Za-z0-9]+|imza\s*hash\s+[a-f0-9]+|e-imza(?:\s*sertifika(?:\s*seri\s*no)?)?[:\s]*[0-9]+)\b)re",
               {.lower_has = {"imza"}}, whole("IMZA"), PiiType::Sifre, 0.98f});
  // The first alternative is a username after its cue. The second is a name before a genitive and
  // "oturumları", as in "ali.k'nin oturumları".
  r.push_back({48, "USERNAME_REGEX",
               R"re((?i)\b(?:kullan[ıiIİ]c[ıiIİ]\s+ad[ıiIİ](?:m|n[ıiIİ]z|s[ıiIİ])?|kullan[iİıI]c[iİıI]\s*ad[iİıI]|username)[:\s]*([A-Za-z0-9_.-]{4,24})\b|\b([A-Za-z0-9_.-]{4,24})'(?:[iİıI]n|[ıiIİ]n|[üuÜU]n|[uU]n)\s+oturumlar[ıiIİ]\b)re",
               {.lower_has = {"kullanıcı", "kullanici", "username", "oturum"}},
               {{1, "KULLANICI_ADI"}, {2, "KULLANICI_ADI"}}, PiiType::HesapNo, 0.95f});
  // Beyond the rules above.
  // 58: customer, member, subscriber, account, contract and policy numbers
  // in their everyday phrasings ("müşteri numaram 9087557688", "üye
  // numarası 4471209", "hesap numaram 68194027").
  r.push_back({58, "ACCOUNT_CUE_REGEX",
               R"re((?i)\b(?:m[üu][şs]ter[iı]|[üu]ye(?:lik)?|abone(?:lik)?|hesap|s[öo]zle[şs]me|poli[çc]e|sicil|dosya|ba[şs]vuru|hasta|protokol)\s*(?:no(?:su|m|muz)?|numara(?:s[ıi]|m|m[ıi]z|n[ıi]z|s[ıi]n[ıi])?|kodu(?:m)?|id(?:si)?)\s*[:#]?\s*([A-Za-z]{0,4}[-]?[0-9][0-9 -]{3,22}[0-9])\b)re",
               {.digit = true,
                .lower_has = {"müşteri", "musteri", "üye", "uye", "abone", "hesap", "sözleşme", "sozlesme", "poliçe",
                              "police", "sicil", "dosya", "başvuru", "basvuru", "hasta", "protokol"}},
               group(1, "HESAP_NO"), PiiType::HesapNo, 0.95f});
  // 59: a passport number of any country after the word "pasaport"
  // ("pasaport numaram P13378185", "pasaportu 75 4812396").
  r.push_back({59, "PASSPORT_CUE_REGEX",
               R"re((?i)\bpasaport(?:u|um|un|unun)?\s*(?:no(?:su|m)?|numaras[ıi]|numaram|numaras[ıi]n[ıi])?\s*[:#]?\s*([A-Z]{1,2}\s?[0-9]{6,9}|[0-9]{2}\s?[0-9]{7})\b)re",
               {.digit = true, .lower_has = {"pasaport"}}, group(1, "PASAPORT"), PiiType::Pasaport, 0.95f});
  // 60: a phone number with a country code other than Turkey's, in any
  // grouping ("+7 916 482-31-07", "+234 803 417 2290"); 8 to 15 digits.
  r.push_back({60, "INTERNATIONAL_PHONE_REGEX",
               R"re((?<![\w+])\+[1-9][0-9]{0,2}(?:[\s.-]?\(?[0-9]{1,4}\)?)(?:[\s.-]?[0-9]{2,4}){2,5}\b)re",
               {.digit = true, .text_has = {"+"}}, whole("TEL"), PiiType::Tel, 0.95f, &international_phone_check});
  // The list comes back in rising rule number.
  return r;
}

}  // namespace selvo
