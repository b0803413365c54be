#include "normalization/informal_normalizer.h"

#include <unicode/uchar.h>

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "morphology/analyzer.h"
#include "normalization/corpus_statistics.h"
#include "normalization/deasciifier.h"
#include "normalization/spell_checker.h"
#include "phonology/alphabet.h"
#include "util/resource.h"
#include "util/utf8.h"

namespace selvo {

const std::unordered_map<std::string_view, std::string_view>& INFORMAL_CONTRACTIONS() {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"tmm", "tamam"},          {"tmmdır", "tamamdır"},
      {"ok", "tamam"},           {"oki", "tamam"},
      {"nbr", "ne haber"},       {"naber", "ne haber"},
      {"slm", "selam"},          {"mrb", "merhaba"},
      {"meraba", "merhaba"},     {"tşk", "teşekkürler"},
      {"tskk", "teşekkürler"},   {"tşkler", "teşekkürler"},
      {"teşekkür", "teşekkür ederim"}, {"eyw", "eyvallah"},
      {"kib", "kendine iyi bak"}, {"hoscakal", "hoşça kal"},
      {"hoşçakal", "hoşça kal"}, {"aynen", "aynen"},
      {"nslsn", "nasılsın"},     {"hadi", "hadi"},
      {"aynn", "aynen"},         {"ztn", "zaten"},
      {"bgn", "bugün"},          {"yarin", "yarın"},
      {"inş", "inşallah"},       {"hçbr", "hiçbir"},
      {"hç", "hiç"},             {"bşy", "bir şey"},
      {"bişey", "bir şey"},      {"herşey", "her şey"},
      {"noldu", "ne oldu"},      {"nooldu", "ne oldu"},
      {"nolur", "ne olur"},      {"naptın", "ne yaptın"},
      {"napıyon", "ne yapıyorsun"}, {"napıyorsun", "ne yapıyorsun"},
      {"napıon", "ne yapıyorsun"}, {"nasılsın", "nasılsın"},
      {"napıyonuz", "ne yapıyorsunuz"},
  };
  return table;
}

namespace {

// Spoken forms that chat writes as they sound and that no rule rebuilds:
// a sound dropped from a very common word ("bi", "nası", "böle") or the
// "ne yap-" questions run together ("napcan").
const std::unordered_map<std::string_view, std::string_view>& SPOKEN_FORMS() {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"bi", "bir"},          {"bişi", "bir şey"},       {"nası", "nasıl"},
      {"böle", "böyle"},      {"şöle", "şöyle"},         {"öle", "öyle"},
      {"napcan", "ne yapacaksın"}, {"napcam", "ne yapacağım"}, {"napcaz", "ne yapacağız"},
      {"napıcan", "ne yapacaksın"}, {"napıcam", "ne yapacağım"}, {"napim", "ne yapayım"},
      {"napıyım", "ne yapayım"}, {"napıyosun", "ne yapıyorsun"}, {"napiyon", "ne yapıyorsun"},
      {"napıyonuz", "ne yapıyorsunuz"}, {"napıyosunuz", "ne yapıyorsunuz"},
      {"tabiki", "tabii ki"}, {"tabi", "tabii"},         {"iyiki", "iyi ki"},
      {"şuan", "şu an"},      {"hiçbişey", "hiçbir şey"}, {"dimi", "değil mi"},
      {"diil", "değil"},      {"deyil", "değil"},        {"noolur", "ne olur"},
      {"nbr", "ne haber"},    {"slm", "selam"},           {"tsk", "teşekkürler"},
  };
  return table;
}

// informal<TAB>standard lines of core/data/normalization/chat_contractions.txt.
const std::unordered_map<std::string_view, std::string_view>& CHAT_CONTRACTIONS() {
  static const std::unordered_map<std::string_view, std::string_view> table = [] {
    std::unordered_map<std::string_view, std::string_view> out;
    std::string_view text = resources::normalization_chat_contractions();
    while (!text.empty()) {
      size_t nl = text.find('\n');
      std::string_view line = text.substr(0, nl);
      text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
      size_t tab = line.find('\t');
      if (tab == std::string_view::npos || tab == 0 || tab + 1 >= line.size()) continue;
      out.emplace(line.substr(0, tab), line.substr(tab + 1));
    }
    return out;
  }();
  return table;
}

std::optional<std::string_view> contraction(const std::string& lower) {
  for (const auto* table : {&INFORMAL_CONTRACTIONS(), &SPOKEN_FORMS(), &CHAT_CONTRACTIONS()}) {
    if (auto hit = table->find(lower); hit != table->end()) return hit->second;
  }
  return std::nullopt;
}

// The normalizer's own analyser, built on first use.
const TurkishMorphology& global_morphology() {
  static const TurkishMorphology morphology;
  return morphology;
}

const TurkishSpellChecker& global_checker() {
  static const TurkishSpellChecker checker;
  return checker;
}

bool accepted(std::string_view candidate) { return !global_morphology().analyze(candidate).empty(); }

// A guess the corpora write this often counts as correct whatever the
// analyser says of it; a word as typed only from kCommonWord on (the news
// corpora also write "birşey" and "hergün").
constexpr uint32_t kFrequentWord = 20;
constexpr uint32_t kCommonWord = 200;
// A word without vowels is read as a word of the corpora at least this
// frequent.
constexpr uint32_t kSkeletonWord = 5;

uint32_t frequency(std::string_view lower) { return WordFrequencies::shared().count(lower); }

// A correct word: one the spell checker accepts (a citation form or a
// well-formed analysis that is not a likelier slip of a frequent word), or
// a frequent word of the corpora.
bool correct(std::string_view lower) {
  return frequency(lower) >= kFrequentWord || global_checker().is_correct(lower);
}

// The most frequent correct word among `candidates` (the first on a tie).
std::optional<std::string> best_correct(const std::vector<std::string>& candidates) {
  const std::string* best = nullptr;
  uint32_t best_count = 0;
  for (const std::string& c : candidates) {
    if (c.empty() || (best && *best == c) || !correct(c)) continue;
    uint32_t n = frequency(c);
    if (!best || n > best_count) best = &c, best_count = n;
  }
  if (!best) return std::nullopt;
  return *best;
}

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
bool starts_with(std::string_view s, std::string_view start) {
  return s.size() >= start.size() && s.substr(0, start.size()) == start;
}

char32_t last_char(std::string_view s) {
  size_t end = s.size();
  return s.empty() ? 0 : utf8::prev(s, end);
}
std::string_view drop_last_char(std::string_view s) {
  size_t end = s.size();
  if (!s.empty()) utf8::prev(s, end);
  return s.substr(0, end);
}
bool is_narrow_vowel(char32_t c) { return c == U'ı' || c == U'i' || c == U'u' || c == U'ü'; }
bool back_stem(std::string_view stem) {
  std::optional<char32_t> v = last_vowel(stem);
  return !v || is_back_vowel(*v);
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kProgressive = {{
    {"yolar", "yorlar"}, {"yonuz", "yorsunuz"}, {"yom", "yorum"},
    {"yon", "yorsun"},   {"yoz", "yoruz"},      {"yo", "yor"},
}};
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kNegativeProgressive = {{
    {"mıom", "mıyorum"}, {"miom", "miyorum"}, {"muom", "muyorum"}, {"müom", "müyorum"},
}};
constexpr std::array<std::string_view, 10> kFutureEndings = {
    "cam", "can", "caz", "cak", "caklar", "cem", "cen", "cez", "cek", "cekler"};

// The written future ending for what follows the "c" of a clipped form.
std::string future_ending(std::string_view rest, bool back) {
  if (rest == "am") return back ? "cağım" : "ceğim";
  if (rest == "em") return "ceğim";
  if (rest == "az") return back ? "cağız" : "ceğiz";
  if (rest == "ez") return "ceğiz";
  if (rest == "an") return back ? "caksın" : "ceksin";
  if (rest == "en") return "ceksin";
  if (rest == "ak") return back ? "cak" : "cek";
  if (rest == "ek") return "cek";
  if (rest == "aklar") return back ? "caklar" : "cekler";
  if (rest == "ekler") return "cekler";
  std::string other = "c";
  other.append(rest);
  return other;
}

// yapcam -> yapacağım, gelcez -> geleceğiz, okucam -> okuyacağım: the
// plain rebuilding (the stem as written), kept when the analyser accepts it.
std::optional<std::string> clipped_future(const std::string& lower) {
  if (lower.size() <= 2) return std::nullopt;
  bool matches = false;
  for (std::string_view e : kFutureEndings) matches = matches || ends_with(lower, e);
  if (!matches) return std::nullopt;
  size_t c = lower.rfind('c');
  std::string_view stem = std::string_view(lower).substr(0, c);
  std::string_view rest = std::string_view(lower).substr(c + 1);
  if (stem.empty()) return std::nullopt;
  bool back = back_stem(stem);
  bool vowel_final = is_vowel(last_char(stem));
  // After a vowel the link is "y" and the harmony vowel (oku-ya-cağım).
  std::string link = vowel_final ? (back ? "ya" : "ye") : (back ? "a" : "e");
  std::string candidate = std::string(stem) + link + future_ending(rest, back);
  if (accepted(candidate)) return candidate;
  return std::nullopt;
}

// The written form of what follows the "cA" of a clipped future: "m" ->
// "ğım", "z" -> "ğız", "n" -> "ksın", "nız" -> "ksınız"; anything that
// starts with "k" (cak, caklar, cakmış, cakmısın) stays.
std::optional<std::string> future_tail(std::string_view tail, bool back) {
  if (tail.empty()) return std::nullopt;
  if (tail == "m") return back ? "ğım" : "ğim";
  if (tail == "z") return back ? "ğız" : "ğiz";
  if (tail == "n") return back ? "ksın" : "ksin";
  if (tail == "nız" || tail == "niz") return back ? "ksınız" : "ksiniz";
  if (tail[0] == 'k' || starts_with(tail, "ğ")) return std::string(tail);
  return std::nullopt;
}

// Every reading of a clipped future: the stem as written (yap-acak,
// oku-yacak), a narrowed vowel before the clipped ending restored (gid-i-cez
// -> gid-eceğiz, sor-u-cam -> sor-acağım), also as the vowel of a stem or a
// negative before the buffer y (gitm-i-cem -> gitm-eyeceğim, başl-ı-cak ->
// başl-ayacak, oyn-ıy-caz -> oyn-ayacağız).
std::vector<std::string> future_readings(const std::string& lower) {
  std::vector<std::string> out;
  for (size_t c = lower.find('c', 1); c != std::string::npos; c = lower.find('c', c + 1)) {
    if (c + 1 >= lower.size() || (lower[c + 1] != 'a' && lower[c + 1] != 'e')) continue;
    std::string_view written = std::string_view(lower).substr(0, c);
    std::string_view tail = std::string_view(lower).substr(c + 2);
    std::vector<std::string> bases;  // the stem up to the future's vowel
    auto vowel = [](std::string_view s) { return back_stem(s) ? std::string("a") : std::string("e"); };
    char32_t end = last_char(written);
    // A narrowed vowel first: chat narrows far more often than a stem ends
    // in ı, i, u or ü.
    if (is_narrow_vowel(end)) {
      std::string_view root = drop_last_char(written);
      if (!root.empty() && !is_vowel(last_char(root))) {
        bases.push_back(std::string(root) + vowel(root));
        bases.push_back(std::string(root) + vowel(root) + "y" + vowel(root));
      }
    }
    if (is_vowel(end)) {
      bases.push_back(std::string(written) + "y" + vowel(written));
    } else if (end == U'y' && is_narrow_vowel(last_char(drop_last_char(written)))) {
      std::string_view root = drop_last_char(drop_last_char(written));
      if (!root.empty()) bases.push_back(std::string(root) + vowel(root) + "y" + vowel(root));
    } else {
      bases.push_back(std::string(written) + vowel(written));
    }
    // A stem's final p, ç, t or k is voiced before the vowel (git -> gid-ecek).
    for (size_t b = 0, n = bases.size(); b < n; ++b) {
      std::string_view base = bases[b];
      std::string_view before_vowel = drop_last_char(base);
      char32_t last = last_char(before_vowel);
      std::string_view voiced = last == U'p' ? "b" : last == U'ç' ? "c" : last == U't' ? "d" : last == U'k' ? "ğ" : "";
      if (voiced.empty() || before_vowel.size() < 2) continue;
      bases.push_back(std::string(drop_last_char(before_vowel)) + std::string(voiced) +
                      std::string(base.substr(before_vowel.size())));
    }
    for (const std::string& base : bases) {
      bool back = back_stem(base);
      std::optional<std::string> rest = future_tail(tail, back);
      if (!rest) continue;
      out.push_back(base + "c" + (back ? "a" : "e") + *rest);
    }
  }
  return out;
}

// geliyo -> geliyor, bilmiyodum -> bilmiyordum, diyosun -> diyorsun: the "r"
// of the progressive put back after the last "yo".
std::optional<std::string> progressive_r(const std::string& lower) {
  size_t at = lower.rfind("yo");
  if (at == std::string::npos || at == 0) return std::nullopt;
  if (at + 2 < lower.size() && lower[at + 2] == 'r') return std::nullopt;
  return lower.substr(0, at + 2) + "r" + lower.substr(at + 2);
}

// gelemiyeceğim -> gelemeyeceğim, yapamıyacağım -> yapamayacağım,
// görüşmiyeli -> görüşmeyeli: a negative's vowel narrowed before the
// buffer y.
std::optional<std::string> negative_widened(const std::string& lower) {
  for (auto [narrow, wide] : std::array<std::pair<std::string_view, std::string_view>, 2>{
           {{"mıya", "maya"}, {"miye", "meye"}}}) {
    size_t at = lower.rfind(narrow);
    if (at != std::string::npos && at > 0) {
      return lower.substr(0, at) + std::string(wide) + lower.substr(at + narrow.size());
    }
  }
  return std::nullopt;
}

template <size_t N>
std::optional<std::string> replaced_ending(const std::string& lower,
                                           const std::array<std::pair<std::string_view, std::string_view>, N>& pairs) {
  for (const auto& [informal, written] : pairs) {
    if (lower.size() > informal.size() && ends_with(lower, informal)) {
      std::string candidate = lower.substr(0, lower.size() - informal.size()) + std::string(written);
      if (accepted(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

// The question particle with its person endings, and "ki", written on to
// the word before (izledinmi, gelecekmisin, dedimki).
bool is_particle(std::string_view s) {
  static const std::array<std::string_view, 33> forms = {
      "mı", "mi", "mu", "mü", "mıyım", "miyim", "muyum", "müyüm", "mısın", "misin", "musun", "müsün",
      "mıyız", "miyiz", "muyuz", "müyüz", "mısınız", "misiniz", "musunuz", "müsünüz", "mıdır", "midir",
      "mudur", "müdür", "mıydı", "miydi", "muydu", "müydü", "mıymış", "miymiş", "muymuş", "müymüş", "ki"};
  for (std::string_view f : forms) {
    if (s == f) return true;
  }
  return false;
}

// "X particle" for a word that is X with a particle written on, when X is
// correct; X may itself be an informal form (biliyomusun). The shortest
// particle that leaves such an X wins.
template <class Word>
std::optional<std::string> particle_split(const std::string& lower, Word&& normalize_part) {
  // raporumu is well-formed (raporum-u) even when the checker doubts it.
  if (!global_morphology().analyze_well_formed(lower).empty()) return std::nullopt;
  for (size_t cut = lower.size(); cut-- > 2;) {
    if ((static_cast<unsigned char>(lower[cut]) & 0xC0) == 0x80) continue;
    std::string_view tail = std::string_view(lower).substr(cut);
    if (!is_particle(tail)) continue;
    std::string head = lower.substr(0, cut);
    if (correct(head)) return head + " " + std::string(tail);
    if (std::optional<std::string> fixed = normalize_part(head)) return *fixed + " " + std::string(tail);
  }
  return std::nullopt;
}

// "X Y" for determiners written on to the next word (birşey, hiçkimse,
// hergün, birsürü), when the corpora also write them together: otherwise
// the word is more likely a misspelling (herkez is herkes, not "her kez").
std::optional<std::string> determiner_split(const std::string& lower) {
  if (frequency(lower) == 0) return std::nullopt;
  for (std::string_view d : {"hiçbir", "bir", "her", "hiç"}) {
    if (lower.size() <= d.size() + 2 || !starts_with(lower, d)) continue;
    std::string rest = lower.substr(d.size());
    if (frequency(rest) >= kFrequentWord && correct(rest)) return std::string(d) + " " + rest;
  }
  return std::nullopt;
}

// The vowel-less skeleton of a word without diacritics.
std::string skeleton(std::string_view lower) {
  std::string plain = without_diacritics(lower);
  std::string out;
  for (char ch : plain) {
    if (std::string_view("aeiou").find(ch) == std::string_view::npos) out.push_back(ch);
  }
  return out;
}

// For each skeleton, the most frequent word of the corpora that has it and
// keeps the first letter.
const std::unordered_map<std::string, std::string_view>& SKELETONS() {
  static const std::unordered_map<std::string, std::string_view> table = [] {
    std::unordered_map<std::string, std::pair<std::string_view, uint32_t>> best;
    for (const WordFrequencies::Word& w : WordFrequencies::shared().words()) {
      if (w.count < kSkeletonWord) continue;
      std::string key = skeleton(w.text);
      if (key.size() < 2) continue;
      auto [it, fresh] = best.try_emplace(key, w.text, w.count);
      if (!fresh && (w.count > it->second.second ||
                     (w.count == it->second.second && w.text < it->second.first))) {
        it->second = {w.text, w.count};
      }
    }
    std::unordered_map<std::string, std::string_view> out;
    out.reserve(best.size());
    for (auto& [key, word] : best) out.emplace(key, word.first);
    return out;
  }();
  return table;
}

// cnm -> canım, grşz -> görüşürüz: a word written with no vowel at all,
// read as the most frequent word of its consonants.
std::optional<std::string> without_vowels(const std::string& lower) {
  if (last_vowel(lower) || utf8::count(lower) < 3) return std::nullopt;
  std::string key = skeleton(lower);
  const auto& table = SKELETONS();
  auto hit = table.find(key);
  if (hit == table.end()) return std::nullopt;
  // The first letter must be the word's own (with or without its mark).
  std::string plain = without_diacritics(hit->second);
  if (plain.empty() || without_diacritics(lower).front() != plain.front()) return std::nullopt;
  return std::string(hit->second);
}

// çoook -> çok, tamaam -> tamam, kazandıık -> kazandık: each run of a
// repeated letter cut to one or two, the most frequent correct word.
std::optional<std::string> lengthened(std::string_view word) {
  std::vector<std::string> pieces;  // one letter of each run
  std::vector<bool> repeated;
  for (size_t i = 0; i < word.size();) {
    size_t start = i;
    char32_t c = utf8::next(word, i);
    std::string ch(word.substr(start, i - start));
    if (!pieces.empty() && pieces.back() == ch) {
      repeated.back() = true;
    } else {
      pieces.push_back(ch);
      repeated.push_back(false);
    }
    (void)c;
  }
  std::vector<size_t> runs;
  for (size_t r = 0; r < repeated.size(); ++r) {
    if (repeated[r]) runs.push_back(r);
  }
  if (runs.empty() || runs.size() > 6) return std::nullopt;
  std::vector<std::string> candidates;
  for (uint32_t mask = 0; mask < (1u << runs.size()); ++mask) {
    std::string out;
    size_t k = 0;
    for (size_t r = 0; r < pieces.size(); ++r) {
      out += pieces[r];
      if (repeated[r] && (mask >> k++) & 1u) out += pieces[r];
    }
    candidates.push_back(to_turkish_lower(out));
  }
  return best_correct(candidates);
}

// yalnış -> yanlış, herkez -> herkes: for a word the corpora never wrote
// and the analyser finds ill-formed, the checker's likeliest correction,
// when the corpora write it often.
std::optional<std::string> misspelling(const std::string& lower) {
  if (utf8::count(lower) < 4 || frequency(lower) > 0 || !global_morphology().analyze_well_formed(lower).empty()) {
    return std::nullopt;
  }
  std::vector<SpellSuggestion> found = global_checker().corrections(lower, 2, 1);
  if (found.empty() || frequency(found.front().word) < kCommonWord) return std::nullopt;
  return found.front().word;
}

// What the rules make of a lowercase word that is not correct as written,
// or nothing.
// `typed_lower`: the word was typed in lowercase; a capitalised word (a name,
// an abbreviation) gets no guess at a misspelling or at missing vowels.
std::optional<std::string> rebuilt(const std::string& lower, bool typed_lower, int depth = 0) {
  if (auto hit = contraction(lower)) return std::string(*hit);
  std::vector<std::string> candidates = future_readings(lower);
  if (auto future = clipped_future(lower)) candidates.push_back(*future);
  if (auto p = progressive_r(lower)) candidates.push_back(*p);
  if (auto n = negative_widened(lower)) candidates.push_back(*n);
  if (auto best = best_correct(candidates)) {
    if (auto hit = contraction(*best)) return std::string(*hit);
    return best;
  }
  if (auto progressive = replaced_ending(lower, kProgressive)) return progressive;
  if (auto negative = replaced_ending(lower, kNegativeProgressive)) return negative;
  if (auto future = clipped_future(lower)) return future;  // accepted by the analyser
  if (depth == 0) {
    auto part = [typed_lower, depth](const std::string& head) { return rebuilt(head, typed_lower, depth + 1); };
    if (auto split = particle_split(lower, part)) return split;
    if (auto split = determiner_split(lower)) return split;
    if (!typed_lower) return std::nullopt;
    if (auto skeletal = without_vowels(lower)) return skeletal;
    if (auto fixed = misspelling(lower)) return fixed;
  }
  return std::nullopt;
}

bool has_turkish_letter(std::string_view word) {
  for (size_t i = 0; i < word.size();) {
    if (utf8::next(word, i) >= 0x80) return true;
  }
  return false;
}

// The byte ranges of the runs of letters of `text`, as letter_runs.h cuts.
std::vector<std::pair<size_t, size_t>> letter_runs(std::string_view text) {
  std::vector<std::pair<size_t, size_t>> runs;
  size_t run_start = 0;
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    if (u_isUAlphabetic(static_cast<UChar32>(utf8::next(text, i)))) continue;
    if (start > run_start) runs.emplace_back(run_start, start);
    run_start = i;
  }
  if (run_start < text.size()) runs.emplace_back(run_start, text.size());
  return runs;
}

}  // namespace

std::string TurkishInformalNormalizer::deduplicate_repeated_chars(std::string_view word) {
  std::string kept;       // runs cut to two characters
  std::string collapsed;  // runs cut to one character
  kept.reserve(word.size());
  char32_t previous = 0;
  size_t run = 0;
  for (size_t i = 0; i < word.size();) {
    size_t start = i;
    char32_t c = utf8::next(word, i);
    run = (run > 0 && c == previous) ? run + 1 : 1;
    previous = c;
    std::string_view ch = word.substr(start, i - start);
    if (run <= 2) kept.append(ch);
    if (run == 1) collapsed.append(ch);
  }
  if (run < 2) return kept;  // no repeated run at the end of the word
  if (accepted(to_turkish_lower(collapsed))) return collapsed;
  return kept;
}

std::string TurkishInformalNormalizer::normalize_word(std::string_view word) {
  // The word as typed is looked up first, so keys that end in a doubled
  // letter ("tmm", "aynn") are reached before the repeats are cut.
  const std::string typed = to_turkish_lower(word);
  if (auto hit = contraction(typed)) return std::string(*hit);
  std::string w = deduplicate_repeated_chars(word);
  std::string lower = to_turkish_lower(w);
  if (auto hit = contraction(lower)) return std::string(*hit);
  if (global_checker().is_correct(lower) || frequency(lower) >= kCommonWord) return w;
  // A word the corpora write with diacritics (gercekten, guzel) is left to
  // the deasciifier, which sees its neighbours.
  if (std::span<const WordFrequencies::Word> spellings = WordFrequencies::shared().spellings(without_diacritics(lower));
      !spellings.empty() && spellings.front().count >= kFrequentWord && spellings.front().text != lower) {
    return w;
  }
  // A word in capitals is an abbreviation or a shout: only the tables
  // and the rebuilt verb forms apply.
  const bool typed_lower = typed == word;
  if (!typed_lower && utf8::count(word) > 1 && to_turkish_upper(word) == word) return w;
  if (auto fixed = rebuilt(lower, typed_lower)) return *fixed;
  if (typed_lower) {
    if (auto shorter = lengthened(word)) return *shorter;
  }
  return w;
}

std::string TurkishInformalNormalizer::normalize_text(std::string_view text) {
  // Every run of letters through normalize_word, except a suffix after an
  // apostrophe (Borsası'ndaki), which belongs to the name before it.
  std::string words;
  words.reserve(text.size() + text.size() / 4);
  size_t copied = 0;
  for (auto [start, end] : letter_runs(text)) {
    words.append(text.substr(copied, start - copied));
    std::string_view before = text.substr(0, start);
    const bool suffix = before.ends_with("'") || before.ends_with("’");
    std::string_view word = text.substr(start, end - start);
    if (suffix) {
      words.append(word);
    } else {
      words += normalize_word(word);
    }
    copied = end;
  }
  words.append(text.substr(copied));
  // Missing diacritics, with each word's neighbours as context: a word
  // written only in ASCII letters takes the deasciifier's spelling; one
  // that has some Turkish letters does when it is not correct as written
  // and the restored spelling is, or when the corpora never wrote it and
  // often write the restored spelling (acıklanacak, which "acıkmak" makes
  // well-formed).
  std::string restored = TurkishDeasciifier::deasciify(words);
  auto from = letter_runs(words), to = letter_runs(restored);
  if (from.size() != to.size()) return words;
  std::string out;
  out.reserve(restored.size());
  size_t kept = 0;
  for (size_t r = 0; r < from.size(); ++r) {
    std::string_view mine = std::string_view(words).substr(from[r].first, from[r].second - from[r].first);
    std::string_view theirs = std::string_view(restored).substr(to[r].first, to[r].second - to[r].first);
    out.append(words, kept, from[r].first - kept);
    kept = from[r].second;
    bool take = mine != theirs;
    if (take && has_turkish_letter(mine)) {
      const std::string a = to_turkish_lower(mine), b = to_turkish_lower(theirs);
      take = !correct(a) && correct(b);
      take = take || (frequency(a) == 0 && frequency(b) >= kFrequentWord);
    }
    out.append(take ? theirs : mine);
  }
  out.append(words, kept, std::string::npos);
  return out;
}

}  // namespace selvo
