/*
 * Holds the word lists behind the content features and answers membership queries on single
 * lowercased words. Function words and slot words are loaded once into hashed containers, whose
 * transparent hash allows lookup by string_view. The machine and human lexicons are short arrays
 * scanned linearly. Question clitics missing from the slot table fall to slot 31 and also count as
 * human-typical.
 */
#include "style/ai_detector/lexicons.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "style/ai_detector/morph.h"

namespace selvo::ai_detector {

namespace {

// Together with std::equal_to<>, this makes the containers transparent, so find() takes a
// string_view without building a std::string.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// A word listed twice collapses to one set entry, so repeats here have no effect.
constexpr std::string_view kFunctionWords[] = {
    "ve", "veya", "ya", "yahut", "ile", "ama", "fakat", "lakin", "ancak", "oysa", "oysaki", "halbuki", "çünkü",
    "zira", "eğer", "şayet", "madem", "ki", "de", "da", "dahi", "bile", "hem", "ne", "ise", "iken", "yoksa",
    "hatta", "üstelik", "ayrıca", "yani", "nitekim", "dolayısıyla", "böylece", "sonuçta", "ister", "gerek",
    "sanki", "meğer", "gibi", "kadar", "için", "göre", "karşı", "rağmen", "dolayı", "beri", "önce", "sonra",
    "üzere", "doğru", "ait", "dair", "ilişkin", "boyunca", "hakkında", "yerine", "diye", "itibaren", "başka",
    "ötürü", "değin", "dek", "denli", "değil", "olarak", "mi", "mı", "mu", "mü", "var", "yok", "evet", "hayır",
    "bu", "şu", "o", "bunlar", "şunlar", "onlar", "bunu", "şunu", "onu", "bunun", "şunun", "onun", "buna",
    "şuna", "ona", "bunda", "şunda", "onda", "bundan", "şundan", "ondan", "bununla", "şununla", "onunla",
    "bunları", "onları", "bunların", "onların", "ben", "sen", "biz", "siz", "beni", "seni", "bizi", "sizi",
    "bana", "sana", "bize", "size", "benim", "senin", "bizim", "sizin", "bende", "sende", "bizde", "sizde",
    "benden", "senden", "bizden", "sizden", "kendi", "kendisi", "kendini", "kendine", "kendisini",
    "kendilerini", "birbiri", "birbirine", "birbirini", "kim", "kimi", "kime", "kimse", "ne", "neyi", "neden",
    "niçin", "niye", "nasıl", "nerede", "nereye", "nereden", "hangi", "kaç", "biri", "birisi", "hepsi",
    "herkes", "bir", "her", "hiç", "bazı", "birçok", "birkaç", "çok", "az", "daha", "en", "pek", "gayet", "tüm",
    "bütün", "hep", "şey", "kadar", "artık", "yine", "gene", "sadece", "yalnızca", "yalnız", "zaten", "belki",
    "acaba", "böyle", "şöyle", "öyle", "işte", "tabii", "hâlâ", "henüz", "bile", "ancak", "aslında"};

// Slot order is the order of the fw_ feature keys; slot i becomes content feature 25 + i.
constexpr std::string_view kSlotWords[31] = {
    "için", "göre", "gibi", "kadar", "ama", "fakat", "çünkü", "ancak", "ki", "ise", "ya",
    "veya", "hem", "ne", "değil", "var", "yok", "bu", "şu", "o", "bir", "her",
    "daha", "en", "çok", "ben", "biz", "sen", "siz", "kendi", "de"};

// These are prefixes, not whole words, so inflected forms match: "artır" covers "artırmak" and
// "artırılması".
constexpr std::string_view kAiPrefixes[] = {
    "ayrıca", "yetkili", "disiplinli", "özellikle", "derinleş", "yenilikçi", "katılımcı", "taşır",
    "artır", "hızlan", "şeffaflık", "güçlen", "kültürel", "zorluk", "moder", "belirsizlik",
    "gözlemle", "interaktif", "dayanıklılık", "verimlilik", "yenilenebilir", "sürdürülebilir", "çevresel",
    "genellikle", "dalgalan", "duygusal", "kritik", "hedefle", "deneyimli", "vurgula", "şeffaf"};

constexpr std::string_view kHumanPrefixes[] = {
    "şöyle", "şunları", "beraber", "fakat", "hepsi", "ayına", "bunun", "hatta", "belki", "zaten",
    "aslında", "üzere", "satın", "sizlerin", "nerede", "hiçbir", "sonra", "biraz", "kadar"};
// Matched only as whole words: "ya" here does not count "yapmak".
constexpr std::string_view kHumanExact[] = {"diye", "yani", "yine", "hiç", "şu", "beri", "dolayı", "ya",
                                            "ilk", "sana", "yok", "önce", "ama", "bile", "az", "kim"};

const std::unordered_set<std::string, StringHash, std::equal_to<>>& function_set() {
  static const auto s = [] {
    std::unordered_set<std::string, StringHash, std::equal_to<>> set;
    for (std::string_view w : kFunctionWords) set.emplace(w);
    return set;
  }();
  return s;
}

const std::unordered_map<std::string, size_t, StringHash, std::equal_to<>>& slot_map() {
  static const auto m = [] {
    std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> map;
    for (size_t i = 0; i < 31; ++i) map.emplace(std::string(kSlotWords[i]), i);
    // "da" shares slot 30 with "de", so both forms of the clitic feed fw_de.
    map.emplace("da", 30);
    return map;
  }();
  return m;
}

}  // namespace

size_t mask_at(std::string_view text, size_t at) {
  // Every placeholder starts with '<', so other bytes are rejected before the ten forms are tried.
  // The result is in bytes: 7 for "<sayı>" and 6 for "<SAYI>". Both cases are listed because
  // content_features() calls this on lowercased text and sentence_stats() on the original.
  if (at >= text.size() || text[at] != '<') return 0;
  const std::string_view rest = text.substr(at);
  for (std::string_view m : MASKS) {
    if (rest.starts_with(m)) return m.size();
  }
  return 0;
}

bool is_function_word(std::string_view word) { return function_set().find(word) != function_set().end(); }

std::optional<size_t> function_word_index(std::string_view word) {
  const auto& m = slot_map();
  if (auto it = m.find(word); it != m.end()) return it->second;
  // Checked only after the exact slots, so a word that is not in slot_map but that
  // is_question_clitic() accepts lands in slot 31.
  if (is_question_clitic(word)) return 31;
  return std::nullopt;
}

bool in_ai_lexicon(std::string_view word) {
  return std::any_of(std::begin(kAiPrefixes), std::end(kAiPrefixes),
                     [&](std::string_view p) { return word.starts_with(p); });
}

bool in_human_lexicon(std::string_view word) {
  if (std::any_of(std::begin(kHumanPrefixes), std::end(kHumanPrefixes),
                  [&](std::string_view p) { return word.starts_with(p); })) {
    return true;
  }
  if (std::find(std::begin(kHumanExact), std::end(kHumanExact), word) != std::end(kHumanExact)) return true;
  return is_question_clitic(word);
}

}  // namespace selvo::ai_detector
