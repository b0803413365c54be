#include "pii/vault.h"

// GCC 12 reports a false -Wrestrict on string concatenations (bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"

#include <algorithm>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "pii/suffix.h"
#include "pii/text.h"
#include "util/json_writer.h"
#include "util/regex.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// Fictitious values for surrogate mode. The numbers fail their check
// digits on purpose, so that no surrogate can be somebody's real number.
// The first values of each label come from the short tables; later ones
// are made from the label's counter, so that no two values of a vault ever
// share a surrogate (restoring would give one of them back for both).
constexpr std::string_view kSurrogateNames[] = {"Selin Aktuğ", "Kerem Soyer", "Ela Durukan", "Baran Oğuzer",
                                                "Defne Aras"};
constexpr std::string_view kSurrogateGiven[] = {"Selin", "Kerem", "Ela",   "Baran", "Defne", "Arda",  "Nehir",
                                                "Umut",  "Ada",   "Çınar", "Lale",  "Emir",  "Duru",  "Tuna"};
constexpr std::string_view kSurrogateFamily[] = {"Aktuğ",  "Soyer",  "Durukan", "Oğuzer", "Aras",   "Erdinç",
                                                 "Kalkan", "Tümer",  "Başak",   "Örsel",  "Gündem", "Sarıca",
                                                 "Yeğin",  "Kozalı", "Demirok", "Ulaşlı"};
constexpr std::string_view kSurrogateTckn[] = {"10000000000", "20000000001", "30000000002", "40000000003"};
constexpr std::string_view kSurrogateUrlPrefix = "https://example.com/dosya/";

std::string zero_padded(uint64_t n, size_t width) {
  std::string d = std::to_string(n);
  if (d.size() < width) d.insert(0, width - d.size(), '0');
  return d;
}

// The tag form "[LABEL_n]", unique by its number.
std::string numbered_tag(std::string_view label, uint64_t n) {
  std::string out = "[";
  out += label;
  out += '_';
  out += std::to_string(n);
  out += ']';
  return out;
}

std::string surrogate_value(std::string_view label, uint64_t m) {
  const uint64_t n = m + 1;
  if (label == "AD" || label == "NAME" || label == "KISI" || label == "PERSON") {
    if (m < 5) return std::string(kSurrogateNames[m]);
    constexpr uint64_t G = std::size(kSurrogateGiven), F = std::size(kSurrogateFamily);
    if (m < G * F) {
      // Every pair of a given and a family name, walked so that consecutive
      // values differ in both.
      return std::string(kSurrogateGiven[m % G]) + " " + std::string(kSurrogateFamily[(m / G + m) % F]);
    }
    return numbered_tag(label, n);
  }
  if (label == "TCKN" || label == "TC") {
    if (m < 4) return std::string(kSurrogateTckn[m]);
    // Eleven digits with a wrong last check digit.
    std::string d = "5" + zero_padded(m % 1000000000, 9);
    int odd = 0, even = 0;
    for (size_t i = 0; i < 9; ++i) (i % 2 == 0 ? odd : even) += d[i] - '0';
    int d10 = ((odd * 7 - even) % 10 + 10) % 10;
    d += static_cast<char>('0' + d10);
    int sum = 0;
    for (char c : d) sum += c - '0';
    d += static_cast<char>('0' + (sum + 1) % 10);
    return m < 1000000000 ? d : numbered_tag(label, n);
  }
  if (label == "IBAN") return "TR" + zero_padded(n, 24);  // check digits 00: never a real IBAN
  if (label == "TEL" || label == "PHONE") {
    if (n >= 10000000) return numbered_tag(label, n);
    std::string d = zero_padded(n, 7);
    return "0500 " + d.substr(0, 3) + " " + d.substr(3, 2) + " " + d.substr(5, 2);
  }
  if (label == "OZEL_URL") return std::string(kSurrogateUrlPrefix) + std::to_string(m + 100001);
  if (label == "OZEL_TARIH" || label == "DOGUM_TARIHI") {
    if (m < 18) return std::to_string(n % 18 + 10) + ".05.1990";
    // Later dates walk the days 10 to 27 of every month, back from 1989.
    const uint64_t k = m - 18;
    const uint64_t year = 1989 - k / (18 * 12);
    if (year < 1900 || k / (18 * 12) > 89) return numbered_tag(label, n);
    return std::to_string(10 + k % 18) + "." + zero_padded(1 + k / 18 % 12, 2) + "." + std::to_string(year);
  }
  return numbered_tag(label, n);
}

std::string build_placeholder(std::string_view label, uint64_t m, MaskMode mode) {
  switch (mode) {
    case MaskMode::Placeholder:
    {
      std::string out = "{{";
      out += pii::unicode_upper(label);
      out += '_';
      out += std::to_string(m + 1);
      out += "}}";
      return out;
    }
    case MaskMode::Tag:
    case MaskMode::Anonymize: {
      std::string out = "[";
      out += pii::unicode_upper(label);
      out += ']';
      return out;
    }
    case MaskMode::Surrogate:
      return surrogate_value(label, m);
  }
  return {};
}

struct Occurrence {
  size_t pos;
  size_t len;
  const VaultEntry* entry;
};

// The placeholders of the vault in `text`, leftmost first and, at one
// position, longest first; non-overlapping. One pass over the text.
std::vector<Occurrence> find_placeholders(std::string_view text, const PiiVault& vault) {
  std::vector<Occurrence> found;
  if (vault.size() == 0) return found;
  for (size_t pos = 0; pos < text.size();) {
    auto [len, entry] = vault.placeholder_at(text, pos);
    if (entry) {
      found.push_back({pos, len, entry});
      pos += len;
    } else {
      ++pos;
    }
  }
  return found;
}

const Regex& placeholder_shape_regex() {
  static const Regex re(R"(\{\{[A-Z_]+_[0-9]+\}\})");
  return re;
}

// Length of the apostrophe (U+0027, U+2019, U+00B4) at byte i, or 0.
size_t apostrophe_at(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  if (text[i] == '\'') return 1;
  if (text.substr(i, 3) == "\u2019") return 3;
  if (text.substr(i, 2) == "\u00B4") return 2;
  return 0;
}

}  // namespace

std::optional<MaskMode> mask_mode_from_name(std::string_view name) {
  std::string key = pii::unicode_lower(name);
  if (key == "placeholder") return MaskMode::Placeholder;
  if (key == "tag") return MaskMode::Tag;
  if (key == "anonymize") return MaskMode::Anonymize;
  if (key == "surrogate" || key == "syntheticsurrogate") return MaskMode::Surrogate;
  return std::nullopt;
}

bool is_placeholder_shape(std::string_view s) noexcept {
  if (s.size() < 7 || !s.starts_with("{{") || !s.ends_with("}}")) return false;
  std::string_view body = s.substr(2, s.size() - 4);
  size_t us = body.rfind('_');
  if (us == std::string_view::npos || us == 0 || us + 1 == body.size()) return false;
  for (size_t i = 0; i < us; ++i) {
    if (!((body[i] >= 'A' && body[i] <= 'Z') || body[i] == '_')) return false;
  }
  for (size_t i = us + 1; i < body.size(); ++i) {
    if (body[i] < '0' || body[i] > '9') return false;
  }
  return true;
}

TextPlaceholders::TextPlaceholders(std::string_view text) : text_(text) {
  if (text.find("{{") == std::string_view::npos) return;
  placeholder_shape_regex().for_each_match(text, [&](const Match& m) { shaped_.insert(m.str()); });
}

bool TextPlaceholders::occurs(std::string_view placeholder) const {
  if (is_placeholder_shape(placeholder)) return shaped_.contains(placeholder);
  return text_.find(placeholder) != std::string_view::npos;
}

void PiiVault::add_entry(std::string placeholder, VaultEntry entry) {
  if (!placeholder.empty()) {
    first_bytes_[static_cast<unsigned char>(placeholder[0])] = true;
    if (std::find(key_lengths_.begin(), key_lengths_.end(), placeholder.size()) == key_lengths_.end()) {
      key_lengths_.push_back(placeholder.size());
      std::sort(key_lengths_.begin(), key_lengths_.end(), std::greater<>());
    }
  }
  placeholder_to_entry_.set(std::move(placeholder), std::move(entry));
}

std::pair<size_t, const VaultEntry*> PiiVault::placeholder_at(std::string_view text, size_t pos) const {
  if (pos >= text.size() || !first_bytes_[static_cast<unsigned char>(text[pos])]) return {0, nullptr};
  for (size_t len : key_lengths_) {
    if (len > text.size() - pos) continue;
    if (const VaultEntry* e = placeholder_to_entry_.find(text.substr(pos, len))) return {len, e};
  }
  return {0, nullptr};
}

std::string PiiVault::register_value(std::string_view original, std::string_view label, std::string_view stem,
                                     const std::optional<std::string>& suffix, MaskMode mode,
                                     const TextPlaceholders* avoid) {
  if (const std::string* p = original_to_placeholder_.find(original)) return *p;
  const bool distinct_stem = !stem.empty() && stem != original;
  if (distinct_stem) {
    if (const std::string* p = original_to_placeholder_.find(stem)) return *p;
  }
  const uint64_t* counter = label_counters_.find(label);
  uint64_t m = counter ? *counter : 0;
  if (m == UINT64_MAX) m = UINT64_MAX - 1;  // a counter read from JSON cannot grow past the top
  std::string placeholder = build_placeholder(label, m, mode);
  if (mode == MaskMode::Placeholder || mode == MaskMode::Surrogate) {
    // A number whose placeholder (or surrogate) is taken already (by an
    // entry read from a mapping or JSON, or by text the caller wrote) would
    // overwrite that entry or make restoring rewrite that text: skip it.
    while (m < UINT64_MAX - 1 &&
           (placeholder_to_entry_.contains(placeholder) || (avoid && avoid->occurs(placeholder)))) {
      ++m;
      placeholder = build_placeholder(label, m, mode);
    }
  }
  label_counters_.set(std::string(label), m + 1);
  add_entry(placeholder, VaultEntry{placeholder, std::string(original), std::string(label), std::string(stem),
                                    suffix});
  original_to_placeholder_.set(std::string(original), placeholder);
  if (distinct_stem) original_to_placeholder_.set(std::string(stem), placeholder);
  return placeholder;
}

std::string PiiVault::restore(std::string_view text) const {
  std::vector<Occurrence> found = find_placeholders(text, *this);
  if (found.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t p = 0;
  for (const Occurrence& o : found) {
    if (o.pos < p) continue;  // inside an ending consumed before
    out.append(text.substr(p, o.pos - p));
    const VaultEntry& e = *o.entry;
    size_t after = o.pos + o.len;
    size_t apos = e.pii_label == kLiteralLabel ? 0 : apostrophe_at(text, after);
    if (apos == 0) {
      out += e.original_text;
      p = after;
      continue;
    }
    size_t suffix_start = after + apos;
    size_t suffix_end = suffix_start;
    while (suffix_end < text.size()) {
      size_t i = suffix_end;
      if (!pii::is_alphabetic(utf8::next(text, i))) break;
      suffix_end = i;
    }
    std::string_view suffix = text.substr(suffix_start, suffix_end - suffix_start);
    std::optional<SuffixCase> c = detect_suffix_case(suffix);
    // The ending the value had in the prompt was written for the value
    // itself: when the answer repeats it, it goes back as it was.
    if (e.original_suffix && suffix == *e.original_suffix) c.reset();
    if (c) {
      out += harmonize_suffix(e.original_stem, *c);
    } else {
      out += e.original_stem;
      out += '\'';
      out += suffix;
    }
    p = suffix_end;
  }
  out.append(text.substr(p));
  return out;
}

void PiiVault::reserve_literal(std::string_view placeholder) {
  if (placeholder_to_entry_.contains(placeholder)) return;
  std::string p(placeholder);
  add_entry(p, VaultEntry{p, p, std::string(kLiteralLabel), p, std::nullopt});
  original_to_placeholder_.set(p, p);
}

PlaceholderMapping PiiVault::get_mapping() const {
  PlaceholderMapping m;
  m.reserve(placeholder_to_entry_.size());
  for (const auto& [key, entry] : placeholder_to_entry_) m.emplace_back(key, entry.original_text);
  return m;
}

PiiVault PiiVault::from_mapping(const PlaceholderMapping& mapping) {
  PiiVault v;
  for (const auto& [placeholder, value] : mapping) {
    v.add_entry(placeholder, VaultEntry{placeholder, value, "PII", value, std::nullopt});
    v.original_to_placeholder_.set(value, placeholder);
  }
  return v;
}

std::string PiiVault::restore_with_mapping(std::string_view text, const PlaceholderMapping& mapping) {
  return from_mapping(mapping).restore(text);
}

Result<std::string> PiiVault::to_json() const {
  JsonWriter w;
  w.begin_object();
  w.key("placeholder_to_entry").begin_object();
  for (const auto& [key, e] : placeholder_to_entry_) {
    w.key(key).begin_object();
    w.key("placeholder").value(e.placeholder);
    w.key("original_text").value(e.original_text);
    w.key("pii_label").value(e.pii_label);
    w.key("original_stem").value(e.original_stem);
    w.key("original_suffix");
    if (e.original_suffix) {
      w.value(*e.original_suffix);
    } else {
      w.null();
    }
    w.end_object();
  }
  w.end_object();
  w.key("original_to_placeholder").begin_object();
  for (const auto& [key, value] : original_to_placeholder_) w.key(key).value(value);
  w.end_object();
  w.key("label_counters").begin_object();
  for (const auto& [key, value] : label_counters_) w.key(key).value(value);
  w.end_object();
  w.end_object();
  return std::move(w).finish();
}

namespace {

// A JSON document read in one pass, objects keeping their members in
// document order. (The order-preserving document type of the JSON library
// finds members by a linear search, which made reading a large vault
// quadratic.)
struct JsonNode {
  enum class Kind : uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };
  Kind kind = Kind::Null;
  std::string str;
  int64_t i = 0;
  uint64_t u = 0;
  std::vector<std::pair<std::string, JsonNode>> members;
  std::vector<JsonNode> items;

  const JsonNode* member(std::string_view key) const {
    for (const auto& [k, v] : members) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};

class JsonTreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonNode root;
  std::string error;

  bool null() override { return put(JsonNode{}); }
  bool boolean(bool) override { return put(node(JsonNode::Kind::Bool)); }
  bool number_integer(number_integer_t v) override {
    JsonNode n = node(JsonNode::Kind::Int);
    n.i = v;
    return put(std::move(n));
  }
  bool number_unsigned(number_unsigned_t v) override {
    JsonNode n = node(JsonNode::Kind::Uint);
    n.u = v;
    return put(std::move(n));
  }
  bool number_float(number_float_t, const string_t&) override { return put(node(JsonNode::Kind::Float)); }
  bool string(string_t& v) override {
    JsonNode n = node(JsonNode::Kind::String);
    n.str = std::move(v);
    return put(std::move(n));
  }
  bool binary(binary_t&) override { return put(JsonNode{}); }
  bool start_object(std::size_t) override {
    open_.push_back(node(JsonNode::Kind::Object));
    return true;
  }
  bool key(string_t& k) override {
    keys_.push_back(std::move(k));
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override {
    open_.push_back(node(JsonNode::Kind::Array));
    return true;
  }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error = ex.what();
    return false;
  }

 private:
  static JsonNode node(JsonNode::Kind k) {
    JsonNode n;
    n.kind = k;
    return n;
  }
  bool close() {
    JsonNode done = std::move(open_.back());
    open_.pop_back();
    return put(std::move(done));
  }
  bool put(JsonNode n) {
    if (open_.empty()) {
      root = std::move(n);
    } else if (open_.back().kind == JsonNode::Kind::Object) {
      open_.back().members.emplace_back(std::move(keys_.back()), std::move(n));
      keys_.pop_back();
    } else {
      open_.back().items.push_back(std::move(n));
    }
    return true;
  }
  std::vector<JsonNode> open_;
  std::vector<std::string> keys_;
};

// A value quoted in an error message, cut so that a huge value does not
// make a huge message.
std::string quote_value(std::string_view s) {
  constexpr size_t kMax = 60;
  std::string out = "\"";
  if (utf8::count(s) <= kMax) {
    out += s;
  } else {
    size_t i = 0;
    for (size_t n = 0; n < kMax; ++n) utf8::next(s, i);
    out += s.substr(0, i);
    out += "…";
  }
  out += '"';
  return out;
}

bool is_known_label(std::string_view label) {
  if (label == "PII" || label == kLiteralLabel) return true;
  for (size_t t = 0; t < kPiiTypeCount; ++t) {
    if (as_str(static_cast<PiiType>(t)) == label) return true;
  }
  return false;
}

// The number n of a placeholder "{{LABEL_n}}" issued for `label`.
std::optional<uint64_t> placeholder_number(std::string_view placeholder, std::string_view label) {
  if (!is_placeholder_shape(placeholder)) return std::nullopt;
  std::string_view body = placeholder.substr(2, placeholder.size() - 4);
  size_t us = body.rfind('_');
  if (body.substr(0, us) != pii::unicode_upper(label)) return std::nullopt;
  uint64_t n = 0;
  for (char c : body.substr(us + 1)) {
    if (n > (UINT64_MAX - 9) / 10) return UINT64_MAX;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return n;
}

}  // namespace

Result<PiiVault> PiiVault::from_json(std::string_view text) {
  auto fail = [](std::string what) { return Error::domain("Invalid vault JSON: " + what); };
  JsonTreeBuilder tree;
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &tree)) return fail(tree.error);
  const JsonNode& doc = tree.root;
  if (doc.kind != JsonNode::Kind::Object) return fail("expected an object");
  const JsonNode* maps[3];
  const char* names[] = {"placeholder_to_entry", "original_to_placeholder", "label_counters"};
  for (size_t k = 0; k < 3; ++k) {
    maps[k] = doc.member(names[k]);
    if (!maps[k]) return fail(std::string("missing key \"") + names[k] + "\"");
    if (maps[k]->kind != JsonNode::Kind::Object) return fail(std::string("\"") + names[k] + "\" must be an object");
  }
  PiiVault v;
  for (const auto& [key, entry] : maps[0]->members) {
    if (entry.kind != JsonNode::Kind::Object) return fail("an entry must be an object: " + quote_value(key));
    if (key.empty()) return fail("a placeholder must not be empty");
    if (v.placeholder_to_entry_.contains(key)) return fail("placeholder " + quote_value(key) + " occurs twice");
    VaultEntry e;
    std::string* fields[] = {&e.placeholder, &e.original_text, &e.pii_label, &e.original_stem};
    const char* field_names[] = {"placeholder", "original_text", "pii_label", "original_stem"};
    for (size_t i = 0; i < 4; ++i) {
      const JsonNode* f = entry.member(field_names[i]);
      if (!f) return fail("entry " + quote_value(key) + " has no \"" + field_names[i] + "\"");
      if (f->kind != JsonNode::Kind::String) {
        return fail("\"" + std::string(field_names[i]) + "\" of entry " + quote_value(key) + " must be a string");
      }
      *fields[i] = f->str;
    }
    if (const JsonNode* f = entry.member("original_suffix"); f && f->kind != JsonNode::Kind::Null) {
      if (f->kind != JsonNode::Kind::String) {
        return fail("\"original_suffix\" of entry " + quote_value(key) + " must be a string or null");
      }
      e.original_suffix = f->str;
    }
    if (e.placeholder != key) return fail("entry " + quote_value(key) + " names another placeholder: " + quote_value(e.placeholder));
    if (!is_known_label(e.pii_label)) return fail("entry " + quote_value(key) + " has an unknown label: " + quote_value(e.pii_label));
    v.add_entry(key, std::move(e));
  }
  for (const auto& [key, value] : maps[1]->members) {
    if (value.kind != JsonNode::Kind::String) {
      return fail("\"original_to_placeholder\" value of " + quote_value(key) + " must be a string");
    }
    // A value leads to the placeholder that stands for it (or for the word
    // it is the stem of); anything else would restore another value.
    const VaultEntry* e = v.placeholder_to_entry_.find(value.str);
    if (!e) return fail(quote_value(key) + " leads to " + quote_value(value.str) + ", which is not a placeholder of the vault");
    // (Tag and surrogate modes may give several values one placeholder; a
    // numbered placeholder stands for one value only.)
    if (is_placeholder_shape(value.str) && e->original_text != key && e->original_stem != key) {
      return fail(quote_value(key) + " leads to " + quote_value(value.str) + ", which stands for " + quote_value(e->original_text));
    }
    if (v.original_to_placeholder_.contains(key)) return fail("value " + quote_value(key) + " occurs twice");
    v.original_to_placeholder_.set(key, value.str);
  }
  for (const auto& [key, value] : maps[2]->members) {
    uint64_t n = 0;
    if (value.kind == JsonNode::Kind::Uint) {
      n = value.u;
    } else if (value.kind == JsonNode::Kind::Int && value.i >= 0) {
      n = static_cast<uint64_t>(value.i);
    } else {
      return fail("\"label_counters\" value of " + quote_value(key) + " must be a non-negative integer");
    }
    if (n == UINT64_MAX) return fail("the counter of " + quote_value(key) + " is at its maximum");
    if (v.label_counters_.contains(key)) return fail("counter " + quote_value(key) + " occurs twice");
    v.label_counters_.set(key, n);
  }
  // Every numbered placeholder lies within its label's counter, so a new
  // value can never be given a number that is taken.
  for (const auto& [key, e] : v.placeholder_to_entry_) {
    std::optional<uint64_t> n = placeholder_number(key, e.pii_label);
    if (!n) continue;
    const uint64_t* counter = v.label_counters_.find(e.pii_label);
    if (!counter || *counter < *n) {
      return fail("the counter of " + quote_value(e.pii_label) + " is below placeholder " + quote_value(key));
    }
  }
  return v;
}

// ---------------------------------------------------------------------------
// Masking

namespace {

bool is_word_char(char32_t c) noexcept { return (c >= '0' && c <= '9') || pii::is_alphabetic(c); }

// Whether a word starts (or, for word_end, ends) at byte `pos` of `text`.
bool word_start(std::string_view text, size_t pos) {
  if (pos == 0) return true;
  size_t i = pos;
  return !is_word_char(utf8::prev(text, i));
}
bool word_end(std::string_view text, size_t pos) {
  if (pos >= text.size()) return true;
  size_t i = pos;
  return !is_word_char(utf8::next(text, i));
}

// The first word of a value: the bytes up to its first character that is
// not a letter or a digit.
std::string_view first_word(std::string_view value) {
  size_t i = 0;
  while (i < value.size()) {
    size_t j = i;
    if (!is_word_char(utf8::next(value, j))) break;
    i = j;
  }
  return value.substr(0, i);
}

struct KnownValue {
  std::string_view value;
  std::string_view label;
};

// Values the text repeats without what gave them away the first time: a
// password named once and pasted alone later, a card's expiry date in a
// tool's arguments. The vault's values (and the values found in this text)
// are looked for as whole words and masked where they stand. Values shorter
// than three characters and ages (small numbers, everywhere in any text)
// are left to detection.
void add_known_values(std::string_view text, const PiiVault& vault, const TurkishPiiEngine& engine,
                      std::vector<PiiEntity>& entities) {
  if (vault.original_to_placeholder().empty() && entities.size() < 2) return;
  std::unordered_map<std::string_view, std::vector<KnownValue>> by_first_word;
  std::vector<KnownValue> odd;  // values that begin with a sign, such as "+90 ..."
  auto consider = [&](std::string_view value, std::string_view label) {
    if (label == kLiteralLabel || label == "YAS" || utf8::count(value) < 3 || is_placeholder_shape(value)) return;
    std::optional<PiiType> type = pii_type_from_name(label);
    if (!type || !engine.is_type_enabled(*type)) return;
    std::string_view head = first_word(value);
    (head.empty() ? odd : by_first_word[head]).push_back({value, label});
  };
  for (const auto& [original, placeholder] : vault.original_to_placeholder()) {
    if (const VaultEntry* e = vault.placeholder_to_entry().find(placeholder)) consider(original, e->pii_label);
  }
  for (const PiiEntity& e : entities) consider(e.text, as_str(e.pii_type));
  if (by_first_word.empty() && odd.empty()) return;

  std::vector<PiiEntity> found;
  auto add = [&](size_t pos, const KnownValue& k) {
    PiiEntity e;
    e.text = std::string(k.value);
    e.label = std::string(k.label);
    e.pii_type = *pii_type_from_name(k.label);
    e.start = pos;
    e.end = pos + k.value.size();
    e.confidence = 1.0f;
    e.stem = e.text;
    found.push_back(std::move(e));
  };
  auto matches_at = [&](size_t pos, std::string_view value) {
    return text.compare(pos, value.size(), value) == 0 && word_end(text, pos + value.size());
  };
  if (!by_first_word.empty()) {
    size_t i = 0;
    bool in_word = false;
    while (i < text.size()) {
      const size_t start = i;
      const bool w = is_word_char(utf8::next(text, i));
      if (w && !in_word) {
        size_t j = i;
        while (j < text.size()) {
          size_t k = j;
          if (!is_word_char(utf8::next(text, k))) break;
          j = k;
        }
        auto it = by_first_word.find(text.substr(start, j - start));
        if (it != by_first_word.end()) {
          const KnownValue* best = nullptr;
          for (const KnownValue& k : it->second) {
            if ((!best || k.value.size() > best->value.size()) && matches_at(start, k.value)) best = &k;
          }
          if (best) add(start, *best);
        }
      }
      in_word = w;
    }
  }
  for (const KnownValue& k : odd) {
    for (size_t pos = text.find(k.value); pos != std::string_view::npos; pos = text.find(k.value, pos + 1)) {
      if (word_start(text, pos) && word_end(text, pos + k.value.size())) add(pos, k);
    }
  }
  if (found.empty()) return;
  // Keep what detection found; a known value goes in only where it overlaps
  // nothing, the longest first where two known values overlap.
  std::sort(found.begin(), found.end(), [](const PiiEntity& a, const PiiEntity& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  const size_t detected = entities.size();
  size_t accepted_end = 0;
  for (PiiEntity& k : found) {
    if (k.start < accepted_end) continue;
    auto it = std::partition_point(entities.begin(), entities.begin() + detected,
                                   [&](const PiiEntity& e) { return e.end <= k.start; });
    if (it != entities.begin() + detected && it->start < k.end) continue;
    accepted_end = k.end;
    entities.push_back(std::move(k));
  }
  if (entities.size() > detected) {
    std::sort(entities.begin(), entities.end(), [](const PiiEntity& a, const PiiEntity& b) { return a.start < b.start; });
  }
}

}  // namespace

MaskResult TurkishPiiEngine::mask_with_vault(std::string_view text, MaskMode mode, PiiVault& vault) const {
  MaskResult r;
  r.original_text = std::string(text);
  r.entities = detect(text);
  add_known_values(text, vault, *this, r.entities);
  std::string& out = r.masked_text;
  out.reserve(text.size());
  const TextPlaceholders in_text(text);

  // Caller text between entities, in placeholder mode. Text that has the
  // shape of a placeholder is kept from ever being restored into something
  // else: a placeholder the vault has issued for a value is itself masked
  // (label METIN), and any other placeholder-shaped text is reserved in the
  // vault as standing for itself, so that no later value is given it.
  const Regex& kPlaceholderShape = placeholder_shape_regex();
  // Placeholders this mode issues all begin with "{{"; when every key of the
  // vault does, a piece without "{{" needs no search.
  bool all_keys_braced = true;
  for (const auto& [key, entry] : vault.placeholder_to_entry()) all_keys_braced = all_keys_braced && key.starts_with("{{");
  auto append_literal = [&](size_t from, size_t to) {
    std::string_view piece = text.substr(from, to - from);
    if (mode != MaskMode::Placeholder || (all_keys_braced && piece.find("{{") == std::string_view::npos)) {
      out.append(piece);
      return;
    }
    struct Literal {
      size_t pos;
      size_t len;
      bool in_vault;
      bool stands_for_itself;
    };
    std::vector<Literal> found;
    for (const Occurrence& o : find_placeholders(piece, vault)) {
      const VaultEntry& e = *o.entry;
      found.push_back({o.pos, o.len, true, e.pii_label == kLiteralLabel && e.original_text == e.placeholder});
    }
    kPlaceholderShape.for_each_match(piece, [&](const Match& m) {
      found.push_back({m.start(), m.end() - m.start(), false, true});
    });
    std::stable_sort(found.begin(), found.end(), [](const Literal& a, const Literal& b) { return a.pos < b.pos; });
    size_t p = 0;
    for (const Literal& l : found) {
      if (l.pos < p) continue;
      out.append(piece.substr(p, l.pos - p));
      std::string_view literal = piece.substr(l.pos, l.len);
      if (l.in_vault && !l.stands_for_itself) {
        out += vault.register_value(literal, kLiteralLabel, literal, std::nullopt, mode, &in_text);
      } else {
        if (!l.in_vault) vault.reserve_literal(literal);
        out.append(literal);
      }
      p = l.pos + l.len;
    }
    out.append(piece.substr(p));
  };

  size_t p = 0;
  for (const PiiEntity& e : r.entities) {
    if (e.start < p) continue;
    append_literal(p, e.start);
    out += vault.register_value(e.text, as_str(e.pii_type), e.stem, e.suffix, mode, &in_text);
    p = e.end;
  }
  append_literal(p, text.size());
  r.mapping = vault.get_mapping();
  r.vault = vault;
  return r;
}

MaskResult TurkishPiiEngine::mask(std::string_view text, MaskMode mode) const {
  PiiVault vault;
  return mask_with_vault(text, mode, vault);
}

std::string TurkishPiiEngine::restore_response(std::string_view text, const PiiVault& vault) const {
  return vault.restore(text);
}

}  // namespace selvo

namespace selvo {

std::optional<PlaceholderMapping> mapping_from_json(std::string_view text) {
  // Document order matters (it decides which of two equal-length
  // placeholders is tried first), so the object is read with the
  // order-preserving flavour of the reader.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  PlaceholderMapping m;
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string()) return std::nullopt;
    m.emplace_back(key, value.get<std::string>());
  }
  return m;
}

}  // namespace selvo
