/*
 * Finds personal data that a key announces: JSON members, "KEY: value" and "KEY=value" lines, and
 * delimited tables whose header names columns. Each of the three scanners maps the key through
 * kind_of, which tries an exact normalised match in field_keys and then a known key ending, and
 * checks the value with has_shape. It then appends a field_entity with confidence 0.9 to the
 * caller's list. The entities are only appended: none is merged or removed here.
 */
#include "pii/fields.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "normalization/asciifier.h"
#include "pii/scan.h"
#include "pii/text.h"
#include "util/regex.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// What a key announces: the category and the label of the entity.
struct FieldKind {
  PiiType type;
  std::string_view label;
};

// Keys as they are compared: lower case, without diacritics, without
// blanks, underscores, hyphens and dots ("Ad Soyad", "AD_SOYAD", "adSoyad"
// are all "adsoyad").
std::string key_form(std::string_view key) {
  std::string lower = TurkishAsciifier::asciify(pii::unicode_lower(key));
  // The general lowercase keeps a dotted capital İ as "i̇": drop the dot.
  std::string out;
  // Walks code points with utf8::next and copies each one as its whole byte range [at, i), so
  // multibyte letters stay intact; only the listed separators and the combining dot above are
  // dropped.
  for (size_t i = 0; i < lower.size();) {
    size_t at = i;
    char32_t c = utf8::next(lower, i);
    if (c == U' ' || c == U'_' || c == U'-' || c == U'.' || c == U'\u0307' || c == U'\t') continue;
    out.append(lower, at, i - at);
  }
  return out;
}

const std::unordered_map<std::string, FieldKind>& field_keys() {
  // Built once, on first call, as a function-local static. Every name passes through key_form, so
  // a lookup with key_form of the input ignores case, diacritics and separators. Where two names
  // share a normalised form ("e-mail" and "email"), emplace keeps the first registration.
  static const std::unordered_map<std::string, FieldKind> keys = [] {
    std::unordered_map<std::string, FieldKind> m;
    auto add = [&](std::initializer_list<const char*> names, PiiType type, std::string_view label) {
      for (const char* n : names) m.emplace(key_form(n), FieldKind{type, label});
    };
    add({"ad", "adı", "adi", "isim", "ismi", "full name", "first name", "last name", "given name",
         "surname", "family name", "soyad", "soyadı", "ad soyad", "adı soyadı", "isim soyisim", "holder",
         "card holder", "kart sahibi", "hesap sahibi", "müşteri adı", "yolcu adı", "hasta adı", "ad-soyad",
         "öğrenci adı", "personel adı", "çalışan adı", "veli adı", "anne adı", "baba adı"},
        PiiType::Ad, "AD");
    add({"tckn", "tc", "tc no", "tc kimlik", "tc kimlik no", "kimlik no", "kimlik numarası", "national id",
         "tcno", "yabancı kimlik no"},
        PiiType::Tckn, "TCKN");
    add({"vkn", "vergi no", "vergi kimlik no", "tax id"}, PiiType::Vkn, "VKN");
    add({"tel", "telefon", "phone", "gsm", "cep", "cep tel", "cep telefonu", "mobile", "phone number",
         "telefon no", "tel no", "iletişim no"},
        PiiType::Tel, "TEL");
    add({"email", "e-mail", "eposta", "e-posta", "mail", "mail adresi", "e-posta adresi"}, PiiType::Email, "EMAIL");
    add({"iban"}, PiiType::Iban, "IBAN");
    add({"card number", "kart no", "kart numarası", "card no", "pan"}, PiiType::Kart, "KART");
    // Expiry and CVV keys share the Kart category but keep their own labels, so has_shape applies
    // the Kart rule of at least three digits to all three.
    add({"expiry", "expiration", "exp", "exp date", "expiry date", "skt", "son kullanma", "son kullanma tarihi"},
        PiiType::Kart, "KART_SKT");
    add({"cvc", "cvv", "cvv2", "cvc2", "security code", "güvenlik kodu"}, PiiType::Kart, "CVV");
    add({"password", "passwd", "pass", "pwd", "şifre", "parola", "secret", "client secret", "token",
         "access token", "api key", "apikey", "pin", "smtp pass", "smtp password", "db password"},
        PiiType::Sifre, "SIFRE");
    add({"doğum tarihi", "birth date", "date of birth", "dob", "birthday", "d tarihi"}, PiiType::DogumTarihi,
        "DOGUM_TARIHI");
    add({"adres", "address", "ev adresi", "teslimat adresi", "fatura adresi", "ikametgah", "ikamet adresi"},
        PiiType::Adres, "ADRES");
    add({"maaş", "brüt", "net maaş", "brüt maaş", "salary", "ücret", "aylık gelir", "gelir", "maaş tutarı"},
        PiiType::Maas, "MAAS");
    add({"pasaport", "pasaport no", "passport", "passport no", "passport number"}, PiiType::Pasaport, "PASAPORT");
    add({"müşteri no", "hesap no", "account no", "account number", "customer id", "customer no", "üye no",
         "abone no", "poliçe no", "sözleşme no", "müşteri numarası", "hesap numarası"},
        PiiType::HesapNo, "HESAP_NO");
    add({"ip", "ip adresi", "ip address", "client ip"}, PiiType::IpAdres, "IP_ADRES");
    return m;
  }();
  return keys;
}

// The exact table is tried first. An ending only matches a key strictly longer than it, so "pass"
// alone is found only through the exact table. For example, "MAIL_PASS" becomes "mailpass", which
// ends with "pass" and so yields SIFRE. The endings are tried in order and the first match wins.
std::optional<FieldKind> kind_of(std::string_view key) {
  const auto& keys = field_keys();
  const std::string form = key_form(key);
  if (auto it = keys.find(form); it != keys.end()) return it->second;
  // Names built around the word: "MAIL_PASS", "db_password", "githubToken",
  // "musteriIban", "yedekTelefon".
  struct Ending {
    std::string_view end;
    FieldKind kind;
  };
  static constexpr Ending kEndings[] = {
      {"password", {PiiType::Sifre, "SIFRE"}}, {"passwd", {PiiType::Sifre, "SIFRE"}},
      {"pass", {PiiType::Sifre, "SIFRE"}},     {"pwd", {PiiType::Sifre, "SIFRE"}},
      {"secret", {PiiType::Sifre, "SIFRE"}},   {"token", {PiiType::Sifre, "SIFRE"}},
      {"apikey", {PiiType::Sifre, "SIFRE"}},   {"sifre", {PiiType::Sifre, "SIFRE"}},
      {"sifresi", {PiiType::Sifre, "SIFRE"}},  {"parola", {PiiType::Sifre, "SIFRE"}},
      {"iban", {PiiType::Iban, "IBAN"}},       {"tckn", {PiiType::Tckn, "TCKN"}},
      {"email", {PiiType::Email, "EMAIL"}},    {"eposta", {PiiType::Email, "EMAIL"}},
      {"phone", {PiiType::Tel, "TEL"}},        {"telefon", {PiiType::Tel, "TEL"}},
      {"telefonu", {PiiType::Tel, "TEL"}},
  };
  for (const Ending& e : kEndings) {
    if (form.size() > e.end.size() && form.ends_with(e.end)) return e.kind;
  }
  return std::nullopt;
}

// Counts code points, not bytes, that satisfy `pred`.
size_t count_if_chars(std::string_view v, bool (*pred)(char32_t)) {
  size_t n = 0;
  for (size_t i = 0; i < v.size();) n += pred(utf8::next(v, i)) ? 1 : 0;
  return n;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_letter(char32_t c) { return pii::is_alphabetic(c); }

// Whether `v` has the shape of a value of `kind` (a name is words of
// letters, a number has digits, …); an empty value, a boolean, a reference
// to a secret kept elsewhere or a mask has none.
bool has_shape(const FieldKind& kind, std::string_view v) {
  // Values over 200 bytes are rejected. So are templating placeholders, values in angle brackets,
  // and values made only of '*', 'x' or 'X' ("****", "xxxx").
  if (v.empty() || v.size() > 200) return false;
  std::string lower = pii::unicode_lower(v);
  if (lower == "null" || lower == "none" || lower == "true" || lower == "false" || lower == "-" || lower == "n/a") {
    return false;
  }
  if (v.starts_with("${") || v.starts_with("{{") || v.starts_with("$(") || (v.starts_with("<") && v.ends_with(">")) ||
      std::all_of(v.begin(), v.end(), [](char c) { return c == '*' || c == 'x' || c == 'X'; })) {
    return false;
  }
  const size_t digits = count_if_chars(v, &is_digit);
  const size_t letters = count_if_chars(v, &is_letter);
  switch (kind.type) {
    case PiiType::Ad: {
      // A name has no digits, at least two letters and at most four words. Words are counted by
      // single spaces, so "Ayşe Nur Yılmaz" gives 3, while a double space counts as two
      // separators.
      if (digits > 0 || letters < 2) return false;
      size_t words = 1;
      for (char c : v) words += c == ' ' ? 1 : 0;
      return words <= 4;
    }
    case PiiType::Sifre:
      return v.size() >= 3;
    case PiiType::Email:
      return v.find('@') != std::string_view::npos;
    case PiiType::Adres:
      return letters >= 4;
    case PiiType::Tel:
      return digits >= 7;
    case PiiType::Kart:
      return digits >= 3;
    case PiiType::Tckn:
    case PiiType::Vkn:
      return digits >= 10;
    case PiiType::Maas:
      return digits >= 3;
    // Any other category, including birth dates, IBANs, passports, account numbers and IP
    // addresses, needs just three digits.
    default:
      return digits >= 3;
  }
}

PiiEntity field_entity(std::string_view text, Span span, const FieldKind& kind) {
  // Every labelled field gets the fixed confidence 0.9, and its stem is the value text unchanged.
  PiiEntity e;
  e.text = std::string(span.of(text));
  e.stem = e.text;
  e.label = std::string(kind.label);
  e.pii_type = kind.type;
  e.start = span.start;
  e.end = span.end;
  e.confidence = 0.9f;
  return e;
}

// `span` without white space and quotes around it.
Span trimmed(std::string_view text, Span span) {
  // Matching quote pairs are stripped repeatedly, so "'abc'" in double quotes gives abc. A lone
  // quote or a mismatched pair stays.
  auto [a, b] = pii::trim_space_range(span.of(text));
  span = Span{span.start + a, span.start + b};
  while (span.size() >= 2 && (text[span.start] == '"' || text[span.start] == '\'') &&
         text[span.end - 1] == text[span.start]) {
    ++span.start;
    --span.end;
  }
  return span;
}

void json_members(std::string_view text, std::vector<PiiEntity>& out) {
  // Quick exit: every member the regex accepts has a quoted key.
  if (text.find('"') == std::string_view::npos) return;
  // The key is 1 to 40 characters with no quote, backslash or newline. The value is either a
  // quoted string of up to 200 units (escapes count as one) or a bare number. true, false and null
  // never match, because an unquoted value must start with a digit or a minus. Group 2's span lies
  // inside the quotes, so escape sequences stay in the offsets.
  static const Regex JSON_MEMBER_REGEX(
      R"re("([^"\\\n]{1,40})"\s*:\s*(?:"((?:[^"\\\n]|\\.){1,200})"|(-?[0-9][0-9.,]*)))re");
  pii::scan_fail_closed(JSON_MEMBER_REGEX, text, PiiType::HesapNo, "ALAN", out, [&](const Match& m) {
    std::optional<FieldKind> kind = kind_of(m.group(1));
    if (!kind) return;
    std::optional<Span> value = m.group_span(2);
    if (!value) value = m.group_span(3);
    if (!value || !has_shape(*kind, value->of(text))) return;
    out.push_back(field_entity(text, *value, *kind));
  });
}

// "KEY: value" and "KEY=value" lines of forms, configuration files and
// .env files: the value is the rest of the line (a password may hold
// blanks: "SMTP_PASS=qzmx ukte vbrn yahs"), or, for names, numbers and
// dates, the text up to a comma or semicolon.
void field_lines(std::string_view text, std::vector<PiiEntity>& out) {
  // An optional bullet, then a key that starts with a letter (lazy, at most 31 characters), then
  // ':' or '='. The value is the rest of the line, without trailing blanks or a carriage return.
  static const Regex FIELD_LINE_REGEX(
      R"re((?m)^[ \t]*(?:[-*•][ \t]*)?([\p{L}][\p{L}\p{N} _./-]{0,30}?)[ \t]*[:=][ \t]*([^\n]*?)[ \t]*\r?$)re");
  if (text.find(':') == std::string_view::npos && text.find('=') == std::string_view::npos) return;
  pii::scan_fail_closed(FIELD_LINE_REGEX, text, PiiType::HesapNo, "ALAN", out, [&](const Match& m) {
    std::optional<FieldKind> kind = kind_of(m.group(1));
    if (!kind) return;
    Span value = *m.group_span(2);
    std::string_view v = value.of(text);
    const bool assignment = m.str().find('=') < m.str().find(':');
    size_t cut = std::string_view::npos;
    if (kind->type == PiiType::Sifre) {
      // A configuration line's value runs to its end; after a colon, a
      // password is one word.
      if (!assignment) cut = v.find_first_of(" \t");
    } else if (kind->type == PiiType::Adres) {
      // An address runs to the end of its sentence.
      for (std::string_view end : {". ", "? ", "! "}) cut = std::min(cut, v.find(end));
    } else {
      // "Tel: 0532 111 22 33, mesai saatinde" is cut at the comma to "0532 111 22 33".
      cut = v.find_first_of(",;");
    }
    if (cut != std::string_view::npos) value.end = value.start + cut;
    value = trimmed(text, value);
    // A trailing comment of a configuration line is not the value.
    v = value.of(text);
    // " #" starts a trailing comment, so "PASS=abc #old" yields abc. The rest is trimmed again
    // because the blank before '#' remains.
    if (size_t hash = v.find(" #"); hash != std::string_view::npos) value = trimmed(text, Span{value.start, value.start + hash});
    if (value.empty() || !has_shape(*kind, value.of(text))) return;
    out.push_back(field_entity(text, value, *kind));
  });
}

// The cells of one line of a table, with their byte ranges.
std::vector<Span> cells(std::string_view text, Span line, char delimiter) {
  std::vector<Span> out;
  size_t start = line.start;
  // The loop runs to i == line.end to close the last cell, so "a,,b" gives three cells with an
  // empty middle one. Each cell is trimmed of blanks and matching quotes.
  for (size_t i = line.start; i <= line.end; ++i) {
    if (i == line.end || text[i] == delimiter) {
      out.push_back(trimmed(text, Span{start, i}));
      start = i + 1;
    }
  }
  return out;
}

// Tables of comma-, semicolon-, tab- or bar-separated values whose header
// names columns of personal data: every cell under such a column.
void table_columns(std::string_view text, std::vector<PiiEntity>& out) {
  std::vector<Span> lines;
  // Lines drop a trailing '\r'. Text ending in '\n' yields a final empty line.
  for (size_t pos = 0; pos <= text.size();) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    size_t e = end;
    if (e > pos && text[e - 1] == '\r') --e;
    lines.push_back(Span{pos, e});
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  for (size_t li = 0; li < lines.size(); ++li) {
    std::string_view line = lines[li].of(text);
    // Delimiters are tried in this order, and the first that yields a header ends the search for
    // that line. For example, "Merhaba, nasılsın" splits on ',' but names no known key, so ';' is
    // tried next.
    for (char delimiter : {',', ';', '\t', '|'}) {
      if (std::count(line.begin(), line.end(), delimiter) < 1) continue;
      std::vector<Span> header = cells(text, lines[li], delimiter);
      std::vector<std::optional<FieldKind>> kinds;
      bool any = false, all_short = true;
      for (const Span& c : header) {
        std::string_view h = c.of(text);
        // Every header cell must be non-empty, at most 25 code points long and free of digits. At
        // least one cell must name a known key.
        all_short = all_short && !h.empty() && utf8::count(h) <= 25 && count_if_chars(h, &is_digit) == 0;
        kinds.push_back(kind_of(h));
        any = any || kinds.back().has_value();
      }
      if (!any || !all_short) continue;
      size_t row = li + 1;
      for (; row < lines.size(); ++row) {
        std::vector<Span> values = cells(text, lines[row], delimiter);
        // Rows count as part of the table only while their cell count equals the header's.
        // "Ad;TCKN;Şehir" accepts only three-cell rows, and the first row that differs ends the
        // table.
        if (values.size() != header.size()) break;
        for (size_t k = 0; k < values.size(); ++k) {
          if (!kinds[k] || values[k].empty() || !has_shape(*kinds[k], values[k].of(text))) continue;
          out.push_back(field_entity(text, values[k], *kinds[k]));
        }
      }
      // After the loop's ++li, scanning resumes at the row that ended the table, so that row may
      // start a new table itself.
      li = row - 1;
      break;
    }
  }
}

}  // namespace

// The scanners run in this order: JSON members, then key lines, then tables. All append to `out`,
// and overlaps are left to the caller.
void detect_labelled_fields(std::string_view text, std::vector<PiiEntity>& out) {
  json_members(text, out);
  field_lines(text, out);
  table_columns(text, out);
}

}  // namespace selvo
