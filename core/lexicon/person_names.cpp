/*
 * Builds each name list once per process in a function-local static, which C++ initialises on the
 * first call even when threads reach it together. Most lists join words written here with a
 * compiled-in resource list and also store each word's asciified form. That lets "barış" be found
 * as its diacritic-free spelling. NAME_BITS folds all seven lists into one word-to-flags map, and
 * name_bits answers a single lookup against it. The two well-known sets take only the arrays
 * written in this file.
 */
#include "lexicon/person_names.h"

#include "normalization/asciifier.h"
#include "util/resource.h"
#include "util/word_list.h"

namespace selvo {

// The asciified copy is added only when asciification changed the word. "gül" is stored in both
// spellings, while "ali" is stored once.
void insert_with_ascii(std::unordered_set<std::string>& set, std::initializer_list<const char*> words) {
  for (const char* w : words) {
    set.insert(w);
    std::string a = TurkishAsciifier::asciify(w);
    if (a != w) set.insert(std::move(a));
  }
}

namespace {

// The qualified name reaches the two-argument version. Unqualified lookup here would find only
// this one-argument overload, which hides the outer one.
std::unordered_set<std::string> insert_with_ascii(std::initializer_list<const char*> words) {
  std::unordered_set<std::string> set;
  selvo::insert_with_ascii(set, words);
  return set;
}

// A word list compiled into the library together with the words written
// here, each also in its diacritic-free form.
std::unordered_set<std::string> with_list(std::string_view resource, std::initializer_list<const char*> words) {
  std::unordered_set<std::string> set = insert_with_ascii(words);
  // emplace copies each entry into an owned std::string. As with the hand-written words, the
  // asciified form is added when it differs.
  for (std::string_view w : word_list_entries(resource)) {
    set.emplace(w);
    std::string a = TurkishAsciifier::asciify(w);
    if (a != w) set.insert(std::move(a));
  }
  return set;
}

}  // namespace

const std::unordered_set<std::string>& POLYSEMOUS_NAMES() {
  // Hand-written words and resource entries land in one set, so a word that both supply is kept
  // once.
  static const std::unordered_set<std::string> set = with_list(resources::pii_name_common_words(), {"deniz", "barış", "gül", "toprak", "kaya", "demir", "bahar", "güneş", "can", "çiçek", "umut", "zafer", "dilek", "sevgi", "melek", "kartal", "aslan", "bulut", "yağmur", "rüzgar", "derya", "yiğit", "aydın", "mutlu", "oğuz", "ilker", "pınar", "başak", "sarp", "savaş", "yavuz", "özgür", "mert", "bora", "koray", "onur", "taner", "alper", "bilge", "damla", "defne", "engin", "erdem", "fırat", "meriç", "dicle", "tuna", "inanç", "özlem", "duygu", "ezgi", "çağrı", "şafak", "ufuk", "sevinç", "huzur", "ışık", "doğa", "evren", "volkan", "görkem", "sefa", "cihan", "arda", "efe", "eren", "ozan", "doruk", "yaman", "çetin", "coşkun"});
  return set;
}

namespace {

// The given names every engine knows, also without the word list.
constexpr const char* kGivenNames[] = {"mehmet", "mustafa", "ahmet", "ali", "hüseyin", "hasan", "ibrahim", "ismail", "osman", "halil", "süleyman", "yusuf", "ömer", "ramazan", "murat", "mahmut", "salih", "kemal", "recep", "fatih", "şaban", "abdullah", "emre", "adem", "hakan", "bekir", "cemal", "burak", "serkan", "selim", "cihan", "orhan", "sinan", "bülent", "tarık", "sedat", "erhan", "metin", "vedat", "levent", "kaan", "kerem", "batuhan", "furkan", "tolga", "berk", "berkay", "alperen", "oğuzhan", "gökhan", "ferhat", "serdar", "engin", "kenan", "semih", "tayfun", "volkan", "koray", "tuncay", "taner", "ercan", "şerif", "muzaffer", "necati", "sabri", "sadık", "rasim", "nihat", "zeki", "hamza", "yakup", "ilyas", "yunus", "bilal", "harun", "mikail", "lokman", "davut", "eyüp", "enes", "muhammed", "muhammet", "mirac", "berat", "ayaz", "eymen", "alparslan", "göktuğ", "metehan", "emirhan", "bedirhan", "doruk", "poyraz", "kuzey", "rüzgar", "çınar", "atlas", "toprak", "baran", "mert", "arda", "kerim", "selçuk", "caner", "alp", "alper", "cenk", "cem", "çağlar", "çağrı", "serhat", "kadir", "turgut", "tevfik", "cüneyt", "zafer", "uğur", "veysel", "veli", "şinasi", "rıza", "suat", "ferdi", "sadettin", "samet", "fatma", "ayşe", "emine", "hatice", "zeynep", "elif", "meryem", "özlem", "sevim", "filiz", "hülya", "zehra", "hanife", "dilek", "yasemin", "songül", "sultan", "rabia", "esra", "ebru", "büşra", "merve", "kübra", "tuğba", "gülşen", "ayten", "nurten", "nuray", "gülay", "nuran", "neriman", "sevil", "güler", "leyla", "nermin", "nesrin", "figen", "aslı", "şule", "banu", "belgin", "berna", "arzu", "didem", "derya", "damla", "defne", "ece", "ecem", "gamze", "hande", "ilknur", "ipek", "irem", "jale", "melike", "melis", "melisa", "nihal", "nilgün", "nurgül", "pelin", "rüya", "selin", "serap", "seval", "sezen", "simge", "sinem", "sude", "şeyma", "tuba", "tülay", "vildan", "yağmur", "yıldız", "yonca", "zerrin", "zuhal", "zümrüt", "asude", "azra", "bade", "begüm", "beril", "beren", "ceyda", "dilara", "eda", "ela", "elçin", "esma", "eylül", "gaye", "gökçe", "gözde", "gülce", "hale", "hazan", "hilal", "ılgın", "ırmak", "idil", "ilayda", "mina", "miray", "neva", "nisa", "öykü", "sare", "su", "şevval", "alara", "derin", "duru", "lina", "masal", "mira", "parla", "asya", "aylin", "burcu", "ceren", "gizem", "neslihan", "sedef", "nur", "cansu", "reyhan", "sema", "demet", "sevda", "sibel", "meltem", "buket", "inci", "betül", "tülin", "buse", "funda", "gülfem", "serra", "seçil"};

}  // namespace

// The asciified form is inserted even when it equals the word; the set discards the repeat.
const std::unordered_set<std::string>& GIVEN_NAMES() {
  static const std::unordered_set<std::string> set = [] {
    std::unordered_set<std::string> set = with_list(resources::pii_given_names(), {});
    for (const char* w : kGivenNames) {
      set.insert(w);
      set.insert(TurkishAsciifier::asciify(w));
    }
    return set;
  }();
  return set;
}

// Uses kGivenNames alone, never the resource list. Every word it holds is therefore also in
// GIVEN_NAMES.
const std::unordered_set<std::string>& WELL_KNOWN_GIVEN_NAMES() {
  static const std::unordered_set<std::string> set = [] {
    std::unordered_set<std::string> set;
    for (const char* w : kGivenNames) {
      set.insert(w);
      set.insert(TurkishAsciifier::asciify(w));
    }
    return set;
  }();
  return set;
}

namespace {

// The surnames every engine knows, also without the word list.
constexpr const char* kSurnames[] = {"yılmaz", "kaya", "demir", "çelik", "şahin", "yıldız", "yıldırım", "öztürk", "aydın", "özdemir", "arslan", "doğan", "kılıç", "aslan", "çetin", "kara", "koç", "kurt", "özkan", "şimşek", "polat", "özcan", "korkmaz", "çakır", "erdoğan", "yavuz", "avcı", "şen", "acar", "keskin", "yüksel", "güler", "aksoy", "güneş", "bozkurt", "aktaş", "bulut", "ünal", "özmen", "özbal", "turan", "can", "gül", "özer", "sarıkaya", "tekeli", "akın", "aydem", "bayram", "coşkun", "duran", "ergin", "göksu", "gündoğdu", "inan", "ışık", "kahraman", "kaplan", "karaca", "karagöz", "karahan", "karataş", "kocaman", "mutlu", "ocak", "orhan", "sarı", "savaş", "soylu", "taş", "tekin", "topal", "toprak", "tunç", "türker", "türkmen", "uğur", "uzun", "varol", "yalçın", "yanık", "yücel", "zorlu", "özkaya", "albayrak", "barış", "bayrak", "bilgin", "bostancı", "çavuş", "çelebi", "çiftçi", "dalgıç", "duman", "durgun", "ekici", "elmas", "engin", "ergün", "genç", "göçer", "gök", "güzel", "hasanoğlu", "ilhan", "ipek", "karabulut", "kartal", "kavuk", "koca", "mert", "mor", "nalbant", "narin", "ocakoğlu", "oflu", "okur", "pamuk", "pehlivan", "sağlam", "sezer", "sürek", "tamgör", "tanrıverdi", "tatar", "torun", "tüfekçi", "akar", "gündüz", "aydoğan", "kök", "ekinci", "bakır", "yalçınkaya", "kandemir", "dağ", "karakuş", "şentürk", "çakmak", "özbek", "güngör", "yaman", "kocabaş", "başaran"};

}  // namespace

// Built the same way as GIVEN_NAMES, but from the surname resource and kSurnames.
const std::unordered_set<std::string>& SURNAMES() {
  static const std::unordered_set<std::string> set = [] {
    std::unordered_set<std::string> set = with_list(resources::pii_surnames(), {});
    for (const char* w : kSurnames) {
      set.insert(w);
      set.insert(TurkishAsciifier::asciify(w));
    }
    return set;
  }();
  return set;
}

// Only the resource list feeds this set, plus asciified copies.
const std::unordered_set<std::string>& INSTITUTION_WORDS() {
  static const std::unordered_set<std::string> set = with_list(resources::pii_institution_words(), {});
  return set;
}

// Uses kSurnames alone, so every word it holds is also in SURNAMES.
const std::unordered_set<std::string>& WELL_KNOWN_SURNAMES() {
  static const std::unordered_set<std::string> set = [] {
    std::unordered_set<std::string> set;
    for (const char* w : kSurnames) {
      set.insert(w);
      set.insert(TurkishAsciifier::asciify(w));
    }
    return set;
  }();
  return set;
}

// At least three bytes must precede the ending, counted in bytes, not characters. "oğlu" is 5
// bytes because ğ takes two. So "yamanoğlu" (10 bytes) qualifies, while "oğlu" alone or "azade" (5
// bytes, needing 7) do not. "oglu" catches asciified text.
bool has_surname_ending(std::string_view lower) {
  for (std::string_view e : {std::string_view("oğlu"), std::string_view("oglu"), std::string_view("zade")}) {
    if (lower.size() >= e.size() + 3 && lower.ends_with(e)) return true;
  }
  return false;
}

// Resource list only, plus asciified copies.
const std::unordered_set<std::string>& NON_NAME_WORDS() {
  static const std::unordered_set<std::string> set = with_list(resources::pii_non_name_words(), {});
  return set;
}

// Each list ORs its bit into a word's entry, so a word in several lists carries several bits.
// "kaya" is in the polysemous list and in kSurnames, so its value includes 2, 4 and 32.
const std::unordered_map<std::string, uint8_t>& NAME_BITS() {
  static const std::unordered_map<std::string, uint8_t> bits = [] {
    std::unordered_map<std::string, uint8_t> m;
    // operator[] creates a zero entry for a word not yet seen, before the OR.
    auto mark = [&](const std::unordered_set<std::string>& set, uint8_t bit) {
      for (const std::string& w : set) m[w] |= bit;
    };
    // Calling each accessor builds that list if needed, so the first NAME_BITS call pays for all
    // seven lists.
    mark(GIVEN_NAMES(), kGiven);
    mark(SURNAMES(), kSurname);
    mark(POLYSEMOUS_NAMES(), kPolysemous);
    mark(NON_NAME_WORDS(), kNonName);
    mark(INSTITUTION_WORDS(), kInstitution);
    // Both well-known sets share one bit. On its own it does not tell a given name from a surname;
    // read it together with kGiven or kSurname.
    mark(WELL_KNOWN_GIVEN_NAMES(), kWellKnown);
    mark(WELL_KNOWN_SURNAMES(), kWellKnown);
    return m;
  }();
  return bits;
}

// An exact byte match with no case folding, so `lower` must already be in the lower case the lists
// hold. Each call builds a std::string key, because the map is keyed by std::string.
uint8_t name_bits(std::string_view lower) {
  const auto& bits = NAME_BITS();
  auto it = bits.find(std::string(lower));
  return it == bits.end() ? 0 : it->second;
}

}  // namespace selvo
