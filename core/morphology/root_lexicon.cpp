/*
 * Keeps the root lexicon: a vector of dictionary items, filled first from a built-in table and
 * then from whitespace-separated lines of embedded text or a file, with two open-addressing hash
 * indices over it. The root index maps each distinct root to a chain of item indices linked
 * through next_same_root_; the lemma index does the same through next_same_lemma_, but only for
 * items whose lemma differs from their root. Every shown path that adds an item goes through
 * add_item, which drops exact duplicates and appends at chain tails, so each chain lists its items
 * in insertion order. The file also maps the part-of-speech and attribute enums to display names
 * and parses name words case-insensitively.
 */
#include "morphology/root_lexicon.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "phonology/alphabet.h"
#include "util/resource.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// ---------------------------------------------------------------------------
// Names.

constexpr std::array<std::string_view, kPrimaryPosCount> kPrimaryNames = {
    "Noun", "Verb", "Adj", "Adv", "Pron", "Num", "Conj",
    "Postp", "Interj", "Q", "Punc", "Dup", "Unknown", "Det",
};

// Indexed by the enum value, so the order must match the SecondaryPos declaration; name() falls
// back to "None" past the end.
constexpr std::array<std::string_view, kSecondaryPosCount> kSecondaryNames = {
    "None",          "ProperNoun", "Time",      "Ordinal",    "Cardinal",
    "Distributive",  "Percentage", "Demonstrative", "Personal", "Reflexive",
    "Reciprocal",    "Quantitive", "Question",  "Relative",   "Abbreviation",
};

template <class T>
struct NameEntry {
  std::string_view word;  // lowercase
  T value;
};

// Both "q" and "ques" give Q. Keys are lowercase ASCII because find_name compares them with the
// folded field.
constexpr NameEntry<PrimaryPos> kPrimaryWords[] = {
    {"noun", PrimaryPos::Noun},     {"verb", PrimaryPos::Verb},   {"adj", PrimaryPos::Adj},
    {"adv", PrimaryPos::Adv},       {"pron", PrimaryPos::Pron},   {"num", PrimaryPos::Num},
    {"conj", PrimaryPos::Conj},     {"postp", PrimaryPos::Postp}, {"interj", PrimaryPos::Interj},
    {"q", PrimaryPos::Q},           {"ques", PrimaryPos::Q},      {"punc", PrimaryPos::Punc},
    {"dup", PrimaryPos::Dup},       {"det", PrimaryPos::Det},
};

constexpr NameEntry<SecondaryPos> kSecondaryWords[] = {
    {"prop", SecondaryPos::ProperNoun},        {"proper", SecondaryPos::ProperNoun},
    {"propernoun", SecondaryPos::ProperNoun},  {"time", SecondaryPos::Time},
    {"ord", SecondaryPos::Ordinal},            {"ordinal", SecondaryPos::Ordinal},
    {"card", SecondaryPos::Cardinal},          {"cardinal", SecondaryPos::Cardinal},
    {"dist", SecondaryPos::Distributive},      {"distributive", SecondaryPos::Distributive},
    {"percent", SecondaryPos::Percentage},     {"demons", SecondaryPos::Demonstrative},
    {"demonstrative", SecondaryPos::Demonstrative}, {"pers", SecondaryPos::Personal},
    {"personal", SecondaryPos::Personal},      {"reflex", SecondaryPos::Reflexive},
    {"reflexive", SecondaryPos::Reflexive},    {"recip", SecondaryPos::Reciprocal},
    {"reciprocal", SecondaryPos::Reciprocal},  {"quant", SecondaryPos::Quantitive},
    {"quantitive", SecondaryPos::Quantitive},  {"ques", SecondaryPos::Question},
    {"question", SecondaryPos::Question},      {"rel", SecondaryPos::Relative},
    {"relative", SecondaryPos::Relative},      {"abbrv", SecondaryPos::Abbreviation},
    {"abbreviation", SecondaryPos::Abbreviation},
};

constexpr NameEntry<RootAttribute> kAttributeWords[] = {
    {"voicing", RootAttribute::Voicing},
    {"voweldrop", RootAttribute::VowelDrop},
    {"doubling", RootAttribute::Doubling},
    {"inverseharmony", RootAttribute::InverseHarmony},
    {"vowelmutation", RootAttribute::VowelMutation},
    {"compoundp3sg", RootAttribute::CompoundP3sg},
    {"plural", RootAttribute::Plural},
};

// The longest word of the three tables, "demonstrative" and "abbreviation"
// included, is shorter than this; longer fields cannot be names.
constexpr size_t kMaxNameBytes = 16;

// Lowercases a field for name matching. The names are ASCII, so ASCII
// letters fold directly (VOICING is voicing, not the Turkish "voıcıng");
// anything else goes through the Turkish lowercase, so that a field typed
// with İ (VOİCİNG) matches too. Returns false when the field is too long to
// be a name.
bool fold_name(std::string_view field, std::array<char, kMaxNameBytes>& buf, std::string_view& out) {
  // Fields longer than twice the name limit are rejected before folding. A non-ASCII field such as
  // "VOİCİNG" can shrink when lowercased, so it is only measured against the limit after folding.
  if (field.size() > kMaxNameBytes * 2) return false;
  bool ascii = true;
  for (char ch : field) {
    if (static_cast<unsigned char>(ch) >= 0x80) {
      ascii = false;
      break;
    }
  }
  std::string folded;
  std::string_view src = field;
  if (!ascii) {
    folded = to_turkish_lower(field);
    src = folded;
  }
  // buf holds kMaxNameBytes characters, so this check also keeps the copy below inside it.
  if (src.size() > kMaxNameBytes) return false;
  for (size_t i = 0; i < src.size(); ++i) {
    char ch = src[i];
    // Only A–Z are lowered here, so an ASCII "I" becomes "i" and never the dotless ı that a
    // Turkish lowercase would give.
    buf[i] = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
  }
  out = std::string_view(buf.data(), src.size());
  return true;
}

template <class T, size_t N>
std::optional<T> find_name(const NameEntry<T> (&table)[N], std::string_view word) {
  // The folded view points into this local buffer and is used only inside the loop below.
  std::array<char, kMaxNameBytes> buf;
  std::string_view folded;
  if (!fold_name(word, buf, folded)) return std::nullopt;
  for (const auto& e : table) {
    if (e.word == folded) return e.value;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Whitespace (Unicode White_Space) and fields.

// White space is rare outside ASCII, and every non-ASCII White_Space
// character starts with one of the lead bytes C2, E1, E2 or E3; other
// characters (all Turkish letters among them) are stepped over by length.
bool is_space_at(std::string_view s, size_t i, size_t& len) {
  // ASCII white space is space plus tab, line feed, vertical tab, form feed and carriage return
  // (0x09–0x0D).
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    len = 1;
    return b == ' ' || (b >= 0x09 && b <= 0x0D);
  }
  // Only these lead bytes are decoded and checked against ICU's White_Space property. For U+00A0
  // (C2 A0), len becomes 2 and the function returns true.
  if (b == 0xC2 || (b >= 0xE1 && b <= 0xE3)) {
    size_t j = i;
    char32_t c = utf8::next(s, j);
    len = j - i;
    return u_isUWhiteSpace(static_cast<UChar32>(c));
  }
  // Any other lead byte: skip the sequence (an ill-formed one byte by byte).
  size_t j = i;
  // The decoder sets how far to step, so a field never ends in the middle of a multi-byte
  // character.
  utf8::next(s, j);
  len = j - i;
  return false;
}

// Splits a line into fields at runs of white space.
class Fields {
 public:
  // The view must outlive the Fields object; next() returns subviews of it.
  explicit Fields(std::string_view line) : s_(line) {}

  // Skips leading white space, then takes the run up to the next white space. It returns nullopt
  // once only white space remains, so an empty or blank line yields no field.
  std::optional<std::string_view> next() {
    size_t len = 0;
    while (pos_ < s_.size() && is_space_at(s_, pos_, len)) pos_ += len;
    if (pos_ >= s_.size()) return std::nullopt;
    size_t start = pos_;
    while (pos_ < s_.size() && !is_space_at(s_, pos_, len)) pos_ += len;
    return s_.substr(start, pos_ - start);
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// Built-in roots, added before the embedded text in this order. Lemma and
// root are equal for all of them, verbs included.
// (tools/build_lexicon.py reads this table to compare it with its source.)

struct BuiltinGroup {
  // Every root of a group gets this primary part of speech, secondary part of speech and attribute
  // set.
  PrimaryPos primary;
  SecondaryPos secondary;
  RootAttributes attributes;
  // Roots are lowercase UTF-8 words. make_builtin_items splits them at single spaces and uses each
  // one as both lemma and root.
  const char* roots;  // separated by single spaces
};

// BEGIN BUILT-IN ROOTS
constexpr RootAttributes kNoAttributes{};
// Group order fixes the order of the built-in items and therefore their order in each root chain.
// A root in more than one group ("doğru" as an adjective and as a postposition) becomes one item
// per group.
constexpr BuiltinGroup kBuiltinGroups[] = {
    {PrimaryPos::Noun, SecondaryPos::None, RootAttribute::Voicing,
     "kitap ağaç kanat ayak bebek çiçek köpek renk yurt dert kurt ekmek kapak tabak bardak "
     "çorap kulak dolap hesap sebep cevap kasap kırbaç araç amaç sonuç inanç kazanç sevinç "
     "bayrak toprak yaprak sokak kaynak örnek ördek böcek etek gömlek bilek kemik gözlük "
     "sözlük yüzük kütük bellek çocuk ilaç sağlık müzik"},
    {PrimaryPos::Noun, SecondaryPos::None, RootAttribute::Voicing | RootAttribute::InverseHarmony,
     "kalp"},
    {PrimaryPos::Adj, SecondaryPos::None, RootAttribute::Voicing,
     "korkunç büyük küçük yüksek alçak sıcak soğuk genç"},
    {PrimaryPos::Noun, SecondaryPos::None, RootAttribute::VowelDrop,
     "burun akıl karın şehir ağız alın oğul fikir resim isim cisim nesil asıl sabır omuz "
     "göğüs boyun bağır zehir nehir emir devir tavır kavim metin"},
    {PrimaryPos::Noun, SecondaryPos::None, RootAttribute::Voicing | RootAttribute::VowelDrop,
     "vakit"},
    {PrimaryPos::Noun, SecondaryPos::None, RootAttribute::Doubling,
     "hak his af hat sır zam had haz şan şer fen"},
    {PrimaryPos::Noun, SecondaryPos::None, RootAttribute::Voicing | RootAttribute::Doubling,
     "tıp ret"},
    {PrimaryPos::Noun, SecondaryPos::Time, RootAttribute::InverseHarmony, "saat"},
    {PrimaryPos::Noun, SecondaryPos::None, RootAttribute::InverseHarmony,
     "alkol rol gol petrol sembol harf kontrol santral general moral helal hilal kemal cemal "
     "hayal meal sual misal itidal usul kabul mahsul meçhul meşgul makul"},
    {PrimaryPos::Noun, SecondaryPos::None, kNoAttributes,
     "türkü şarkı yazılım donanım bilişim bilgisayar internet ağ veri veritabanı sunucu "
     "istemci zeka algoritma model kod program uygulama geliştirici arayüz sistem işlemci "
     "ekran kamera sensör robot otomasyon bulut ev araba kapı kedi masa oda okul sınıf yol su "
     "adam kadın arkadaş kardeş insan deniz göz el kol baş dil anne baba öğrenci öğretmen "
     "doktor hastane eczane hasta devlet hükümet kanun yasa mahkeme avukat hâkim savcı sanat "
     "edebiyat sinema tiyatro tarih coğrafya matematik fizik kimya biyoloji felsefe sosyoloji "
     "psikoloji ekonomi para banka şirket fabrika iş işçi patron müdür memur yardım"},
    {PrimaryPos::Adj, SecondaryPos::None, kNoAttributes,
     "yapay güzel iyi kötü yeni eski hızlı yavaş zor kolay ak kara uzun kısa geniş dar ağır "
     "hafif zengin fakir mutlu üzgün yaşlı temiz kirli doğru yanlış"},
    {PrimaryPos::Noun, SecondaryPos::Time, kNoAttributes, "gün yıl hafta ay gece sabah akşam"},
    {PrimaryPos::Noun, SecondaryPos::ProperNoun, RootAttribute::ProperNoun,
     "türkiye türk türkçe ankara istanbul izmir bursa antalya adana trabzon konya "
     "ayşe fatma ali mustafa emine selvo"},
    {PrimaryPos::Noun, SecondaryPos::ProperNoun, RootAttribute::Voicing | RootAttribute::ProperNoun,
     "ahmet mehmet murat"},
    {PrimaryPos::Verb, SecondaryPos::None, kNoAttributes,
     "gel yap al ver ol kal bak gör sev yaz oku bil bul koş dur anla anlat dinle öğren öğret "
     "çalış konuş otur kalk gül ağla uyu uyan düşün başla bitir kazan tanı unut hatırla"},
    {PrimaryPos::Verb, SecondaryPos::None, RootAttribute::Voicing, "git et tat güt hisset kaybet"},
    {PrimaryPos::Verb, SecondaryPos::None, RootAttribute::VowelMutation, "ye de"},
    {PrimaryPos::Pron, SecondaryPos::Personal, kNoAttributes, "ben sen o biz siz onlar"},
    {PrimaryPos::Pron, SecondaryPos::Demonstrative, kNoAttributes, "bu şu"},
    {PrimaryPos::Pron, SecondaryPos::Reflexive, kNoAttributes, "kendi"},
    {PrimaryPos::Pron, SecondaryPos::Question, kNoAttributes, "kim ne nere hangi kaç"},
    {PrimaryPos::Adv, SecondaryPos::Quantitive, kNoAttributes, "çok az"},
    {PrimaryPos::Adv, SecondaryPos::None, kNoAttributes,
     "daha en hiç hep genellikle mutlaka kesinlikle belki birlikte"},
    {PrimaryPos::Adv, SecondaryPos::Time, kNoAttributes, "şimdi sonra önce erken geç bazen"},
    {PrimaryPos::Conj, SecondaryPos::None, kNoAttributes,
     "ve ile veya ama fakat ancak çünkü oysa madem halbuki"},
    {PrimaryPos::Postp, SecondaryPos::None, kNoAttributes,
     "için gibi kadar göre karşı rağmen doğru"},
    {PrimaryPos::Num, SecondaryPos::Cardinal, kNoAttributes,
     "bir iki üç beş altı yedi sekiz dokuz on yirmi otuz kırk elli altmış yetmiş seksen "
     "doksan yüz bin milyon milyar"},
    {PrimaryPos::Num, SecondaryPos::Cardinal, RootAttribute::Voicing, "dört"},
};
// END BUILT-IN ROOTS

constexpr size_t kBuiltinCount = 380;

// The groups expand to kBuiltinCount items. The assertion at the end fails if the table gains or
// loses a root without that constant changing.
std::vector<DictionaryItem> make_builtin_items() {
  std::vector<DictionaryItem> items;
  items.reserve(kBuiltinCount);
  for (const auto& g : kBuiltinGroups) {
    std::string_view roots(g.roots);
    while (!roots.empty()) {
      size_t sp = roots.find(' ');
      std::string_view root = roots.substr(0, sp);
      // An empty piece, such as one between two adjacent spaces, is skipped rather than added as a
      // root.
      if (!root.empty()) {
        items.emplace_back(std::string(root), std::string(root), g.primary, g.secondary,
                           g.attributes);
      }
      // The last root has no trailing space, so the loop ends here instead of through
      // roots.empty().
      if (sp == std::string_view::npos) break;
      roots.remove_prefix(sp + 1);
    }
  }
  SELVO_ASSERT(items.size() == kBuiltinCount, "the built-in root table has the wrong size");
  return items;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string_view name(PrimaryPos pos) noexcept {
  // An out-of-range value gives "Unknown" rather than reading past the array.
  auto i = static_cast<size_t>(pos);
  return i < kPrimaryNames.size() ? kPrimaryNames[i] : std::string_view("Unknown");
}

std::string_view name(SecondaryPos pos) noexcept {
  auto i = static_cast<size_t>(pos);
  return i < kSecondaryNames.size() ? kSecondaryNames[i] : std::string_view("None");
}

std::string_view name(RootAttribute attribute) noexcept {
  switch (attribute) {
    case RootAttribute::Voicing: return "Voicing";
    case RootAttribute::VowelDrop: return "VowelDrop";
    case RootAttribute::Doubling: return "Doubling";
    case RootAttribute::InverseHarmony: return "InverseHarmony";
    case RootAttribute::ProperNoun: return "ProperNoun";
    case RootAttribute::VowelMutation: return "VowelMutation";
    case RootAttribute::CompoundP3sg: return "CompoundP3sg";
    case RootAttribute::Plural: return "Plural";
  }
  // Any value that is not one of the single named flags, such as a combination, gives an empty
  // view.
  return {};
}

std::optional<PrimaryPos> parse_primary_pos(std::string_view word) {
  return find_name(kPrimaryWords, word);
}

std::optional<SecondaryPos> parse_secondary_pos(std::string_view word) {
  return find_name(kSecondaryWords, word);
}

std::optional<RootAttribute> parse_root_attribute(std::string_view word) {
  return find_name(kAttributeWords, word);
}

// head_ is the first index of the chain the list was built from; with a size of zero it would be
// kEnd, hence the assertion.
const DictionaryItem& RootLexicon::Items::front() const {
  SELVO_ASSERT(size_ != 0, "front() of an empty item list");
  return (*items_)[head_];
}

// ---------------------------------------------------------------------------

RootLexicon::RootLexicon() {
  // The constructor loads the built-ins and then the embedded text. Because add_item drops exact
  // duplicates, a text line that repeats a built-in item adds nothing.
  std::string_view text = resources::root_lexicon();
  SELVO_ASSERT(!text.empty(), "the embedded root lexicon is empty");
  // About one key per 40 bytes of text; reserving avoids rehashing.
  roots_.reserve(kBuiltinCount + text.size() / 34);
  items_.reserve(kBuiltinCount + text.size() / 34);
  next_same_root_.reserve(items_.capacity());
  next_same_lemma_.reserve(items_.capacity());
  add_builtins();
  load_from_str(text);
}

// The NoEntries constructor skips loading, so this lexicon starts with no items and empty indices.
RootLexicon RootLexicon::empty() { return RootLexicon(NoEntries{}); }

RootLexicon RootLexicon::builtin_only() {
  RootLexicon lex{NoEntries{}};
  lex.add_builtins();
  return lex;
}

// A function-local static, built once on first call; C++ makes its initialisation safe across
// threads.
const RootLexicon& RootLexicon::shared() {
  static const RootLexicon instance;
  return instance;
}

// Expanded from kBuiltinGroups once and shared by every lexicon that calls add_builtins.
const std::vector<DictionaryItem>& RootLexicon::builtin_items() {
  static const std::vector<DictionaryItem> items = make_builtin_items();
  return items;
}

void RootLexicon::add_builtins() {
  for (const DictionaryItem& item : builtin_items()) add_item(item);
}

// ---------------------------------------------------------------------------
// KeyIndex

const RootLexicon::KeyIndex::Slot* RootLexicon::KeyIndex::find(std::string_view key, uint32_t hash,
                                                               const std::vector<DictionaryItem>& items,
                                                               Field field) const noexcept {
  // An index that has never had a key inserted or reserved has no slots and finds nothing.
  if (slots_.empty()) return nullptr;
  // Slot counts are always powers of two (64 doubled as needed), so masking gives the same result
  // as a modulo.
  const size_t mask = slots_.size() - 1;
  // Linear probing from the hash's home slot. insert_new keeps at least half the slots empty, so
  // the scan always reaches an empty slot and ends.
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.head == kEnd) return nullptr;
    // The stored hash is compared first to avoid most string comparisons. The key is read through
    // the member pointer from the slot's head item, so one index type serves both roots and
    // lemmas.
    if (slot.hash == hash && items[slot.head].*field == key) return &slot;
  }
}

void RootLexicon::KeyIndex::insert_new(uint32_t hash, uint32_t item) {
  // Grows before the load would pass one half. With 32 keys in 64 slots, inserting a 33rd gives 66
  // > 64, so the table doubles to 128.
  if ((size_ + 1) * 2 > slots_.size()) rehash(std::max<size_t>(64, slots_.size() * 2));
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].head != kEnd) i = (i + 1) & mask;
  // A new chain has head and tail both at the item and size 1. No check for an existing key is
  // made here; callers call find first.
  slots_[i] = Slot{hash, item, item, 1};
  ++size_;
}

void RootLexicon::KeyIndex::reserve(size_t keys) {
  // Picks the smallest power of two, at least 64, that holds `keys` at half load. It never shrinks
  // the table.
  size_t capacity = 64;
  while (capacity < keys * 2) capacity *= 2;
  if (capacity > slots_.size()) rehash(capacity);
}

// Slots are moved using their stored hash, so no key string is read or rehashed.
void RootLexicon::KeyIndex::rehash(size_t capacity) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  const size_t mask = capacity - 1;
  for (const Slot& slot : old) {
    if (slot.head == kEnd) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].head != kEnd) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

// ---------------------------------------------------------------------------

bool RootLexicon::add_item(DictionaryItem item) {
  // The index lookup happens before the push_back below, while `item` still holds its strings.
  const uint32_t root_hash = KeyIndex::hash_of(item.root);
  KeyIndex::Slot* chain = roots_.find(item.root, root_hash, items_, &DictionaryItem::root);
  if (chain != nullptr) {
    // The whole item is compared, so the same root with a different lemma, part of speech or
    // attribute set is still added; only an exact repeat returns false.
    for (uint32_t i = chain->head; i != kEnd; i = next_same_root_[i]) {
      if (items_[i] == item) return false;
    }
  }
  // kEnd marks the end of a chain and the empty slot, so item indices must stay below it.
  SELVO_ASSERT(items_.size() < kEnd - 1, "root lexicon is full");
  const auto at = static_cast<uint32_t>(items_.size());
  items_.push_back(std::move(item));
  next_same_root_.push_back(kEnd);
  next_same_lemma_.push_back(kEnd);
  // Links the new item after the current tail, keeping the root chain in insertion order.
  if (chain != nullptr) {
    next_same_root_[chain->tail] = at;
    chain->tail = at;
    ++chain->size;
  } else {
    roots_.insert_new(root_hash, at);
  }
  // Read back from items_ because `item` was moved into the vector.
  const DictionaryItem& added = items_.back();
  // Items whose lemma equals their root stay out of the lemma index; lookup_lemma finds those
  // through the root chain instead.
  if (added.lemma != added.root) {
    const uint32_t lemma_hash = KeyIndex::hash_of(added.lemma);
    KeyIndex::Slot* lemma_chain = lemmas_.find(added.lemma, lemma_hash, items_, &DictionaryItem::lemma);
    if (lemma_chain != nullptr) {
      next_same_lemma_[lemma_chain->tail] = at;
      lemma_chain->tail = at;
      ++lemma_chain->size;
    } else {
      lemmas_.insert_new(lemma_hash, at);
    }
  }
  return true;
}

void RootLexicon::load_line(std::string_view line) {
  Fields fields(line);
  auto lemma = fields.next();
  // A line whose first field starts with '#' is a comment. A blank line has no first field and is
  // skipped too.
  if (!lemma || lemma->front() == '#') return;
  auto root = fields.next();
  auto primary_name = fields.next();
  // Fewer than three fields (lemma, root, part of speech) skips the line.
  if (!root || !primary_name) return;

  // An unrecognised part-of-speech word does not reject the line; the item becomes a Noun.
  PrimaryPos primary = parse_primary_pos(*primary_name).value_or(PrimaryPos::Noun);
  SecondaryPos secondary = SecondaryPos::None;
  RootAttributes attributes;
  while (auto field = fields.next()) {
    // Each further field is tried as a secondary part of speech first, then as an attribute.
    // Unknown words are ignored, and a later secondary replaces an earlier one.
    if (auto s = parse_secondary_pos(*field)) {
      secondary = *s;
      if (secondary == SecondaryPos::ProperNoun) attributes.add(RootAttribute::ProperNoun);
    } else if (auto a = parse_root_attribute(*field)) {
      attributes.add(*a);
    }
  }
  add_item(DictionaryItem(std::string(*lemma), std::string(*root), primary, secondary, attributes));
}

// Splits at '\n' and strips a trailing '\r', so CRLF text loads the same. A last line with no
// newline is still loaded.
void RootLexicon::load_from_str(std::string_view text) {
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    load_line(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

Result<void> RootLexicon::load_from_file(const std::string& path) {
  // fopen would read the path only up to the first NUL and open another file.
  if (path.find('\0') != std::string::npos) return Error::domain("embedded null byte");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    int err = errno;
    return Error::io(err, std::strerror(err));
  }
  char* buf = nullptr;
  size_t cap = 0;
  Result<void> result;
  size_t line_no = 0;
  for (;;) {
    // getline returns -1 both at end of file and on error, so ferror decides which. If errno was
    // left at zero, EIO stands in so the error still carries a code.
    errno = 0;
    ssize_t n = ::getline(&buf, &cap, f);
    if (n < 0) {
      if (std::ferror(f)) {
        int err = errno != 0 ? errno : EIO;
        result = Error::io(err, std::strerror(err));
      }
      break;
    }
    ++line_no;
    // The line still ends in its '\n'; load_from_str splits it off.
    std::string_view line(buf, static_cast<size_t>(n));
    // Stops at the first line that is not valid UTF-8. Lines read before it have already been
    // added and stay in the lexicon.
    if (!utf8::is_valid(line)) {
      result = Error::io(EILSEQ, "stream did not contain valid UTF-8 (line " +
                                     std::to_string(line_no) + ")");
      break;
    }
    load_from_str(line);
  }
  // getline allocates and grows buf with malloc, so it is released with free whether reading
  // succeeded or not.
  std::free(buf);
  std::fclose(f);
  return result;
}

// Returns a view over the root chain (items, links, first index, count), or an empty view with
// head kEnd when the root is absent.
RootLexicon::Items RootLexicon::lookup(std::string_view root) const {
  const KeyIndex::Slot* chain = roots_.find(root, KeyIndex::hash_of(root), items_, &DictionaryItem::root);
  if (chain == nullptr) return Items(&items_, &next_same_root_, kEnd, 0);
  return Items(&items_, &next_same_root_, chain->head, chain->size);
}

bool RootLexicon::contains_root(std::string_view root) const {
  return roots_.find(root, KeyIndex::hash_of(root), items_, &DictionaryItem::root) != nullptr;
}

// Collects two disjoint sets: items from the root chain keyed by `lemma` whose lemma equals their
// root, and items from the lemma chain, whose lemma differs from their root. Sorting the indices
// returns them in insertion order. For example, "gel" yields the built-in verb gel, while a lemma
// listed only with a different root comes from the second chain.
std::vector<const DictionaryItem*> RootLexicon::lookup_lemma(std::string_view lemma) const {
  std::vector<uint32_t> at;
  const uint32_t hash = KeyIndex::hash_of(lemma);
  if (const auto* chain = roots_.find(lemma, hash, items_, &DictionaryItem::root)) {
    for (uint32_t i = chain->head; i != kEnd; i = next_same_root_[i]) {
      if (items_[i].lemma == lemma) at.push_back(i);
    }
  }
  if (const auto* chain = lemmas_.find(lemma, hash, items_, &DictionaryItem::lemma)) {
    for (uint32_t i = chain->head; i != kEnd; i = next_same_lemma_[i]) at.push_back(i);
  }
  std::sort(at.begin(), at.end());
  std::vector<const DictionaryItem*> out;
  out.reserve(at.size());
  for (uint32_t i : at) out.push_back(&items_[i]);
  return out;
}

}  // namespace selvo
