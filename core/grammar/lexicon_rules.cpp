/*
 * Looks up three kinds of lexical errors in fixed tables: a single token that should be two words,
 * two adjacent tokens that should be one word, and a redundant word pair anywhere in the text. The
 * first two compare the Turkish lowercase of tokens and reuse their spans. The third searches a
 * lowercased copy of the whole text and maps a match back to original bytes through a per-byte
 * origin table, because lowercasing can change a character's byte length. Each match appends one
 * finding.
 */
#include "grammar/lexicon_rules.h"

#include <limits>

#include "grammar/rule_text.h"
#include "phonology/alphabet.h"
#include "util/utf8.h"

namespace selvo {

using namespace grammar;

// Keys are whole words, so a token matches only when its lowercase equals a key; other inflections
// are not found.
const std::unordered_map<std::string_view, std::string_view>& SEPARATE_COMPOUND_VERBS() {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"terketmek", "terk etmek"},     {"terketti", "terk etti"},       {"terkettiler", "terk ettiler"},
      {"farketmek", "fark etmek"},     {"farkettim", "fark ettim"},     {"farketti", "fark etti"},
      {"ayırdetmek", "ayırt etmek"},   {"arzetmek", "arz etmek"},       {"sağol", "sağ ol"},
      {"sağolun", "sağ olun"},         {"yokolmak", "yok olmak"},       {"varketmek", "var etmek"},
      {"haketmek", "hak etmek"},       {"dahilolmak", "dahil olmak"},   {"yardımetmek", "yardım etmek"},
      {"teslimolmak", "teslim olmak"}, {"hayranolmak", "hayran olmak"},
  };
  return table;
}

// Keys join the two lowercase words with exactly one space, which is the form L2 builds for each
// adjacent pair.
const std::unordered_map<std::string_view, std::string_view>& ATTACHED_COMPOUND_VERBS() {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"hiss etmek", "hissetmek"},   {"hiss etti", "hissetti"},     {"red etmek", "reddetmek"},
      {"red etti", "reddetti"},      {"af etmek", "affetmek"},      {"af etti", "affetti"},
      {"kayıp olmak", "kaybolmak"},  {"kayıp oldu", "kayboldu"},    {"zehir olmak", "zehrolmak"},
      {"zehir oldu", "zehroldu"},    {"hüküm etmek", "hükmetmek"},  {"hüküm etti", "hükmetti"},
      {"sabır etmek", "sabretmek"},  {"sabır etti", "sabretti"},    {"devir etmek", "devretmek"},
      {"devir etti", "devretti"},    {"hal olmak", "hallolmak"},    {"hal oldu", "halloldu"},
  };
  return table;
}

// Phrases are searched as plain substrings of the lowercased text, with no word boundaries, so
// "kendi özel" also contains "kendi öz".
const std::vector<TautologyPair>& TAUTOLOGY_PAIRS() {
  static const std::vector<TautologyPair> table = {
      {"henüz hala", "henüz", "Eşanlamlı veya çelişkili zarfların bir arada kullanımı gereksiz sözcük tekrarıdır."},
      {"hala henüz", "hâlâ", "Gereksiz sözcük tekrarı."},
      {"birlikte beraber", "birlikte", "Gereksiz sözcük tekrarı."},
      {"beraber birlikte", "beraber", "Gereksiz sözcük tekrarı."},
      {"ilk başlangıç", "başlangıç", "Gereksiz sözcük kullanımı."},
      {"geri iade", "iade", "'İade etmek' zaten geri vermektir; 'geri' sözcüğü gereksizdir."},
      {"kendi öz", "öz", "Gereksiz sözcük kullanımı."},
      {"şüphesiz kuşkusuz", "şüphesiz", "Gereksiz sözcük tekrarı."},
      {"aynen tamamen", "tamamen", "Gereksiz sözcük tekrarı."},
  };
  return table;
}

namespace {

constexpr size_t kNoPosition = std::numeric_limits<size_t>::max();

// The Turkish lowercase of `text` and, for every byte position of it, the
// position in `text` of the character whose lowercase starts there
// (kNoPosition inside the lowercase of one character); one entry more for
// the end.
struct LoweredText {
  std::string lower;
  std::vector<size_t> origin;
};

LoweredText lower_with_origin(std::string_view text) {
  LoweredText out;
  out.lower.reserve(text.size());
  out.origin.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = utf8::next(text, i);
    const size_t before = out.lower.size();
    append_turkish_lower(out.lower, c);
    out.origin.push_back(start);
    // Pushing entries for the extra bytes keeps origin as long as lower, so origin[k] exists for
    // every byte k.
    for (size_t k = before + 1; k < out.lower.size(); ++k) out.origin.push_back(kNoPosition);
  }
  // The end entry lets a phrase that ends at the last byte map `to` to text.size().
  out.origin.push_back(text.size());
  return out;
}

}  // namespace

void LexiconRuleEngine::check(std::string_view text, const std::vector<std::string>& tokens,
                              const std::vector<TokenSpan>& spans, std::vector<GrammarFinding>& findings) {
  // L1: compound verb written attached.
  for (size_t i = 0; i < tokens.size(); ++i) {
    // The replacement is the table value as written, so a capitalized token gets a lowercase
    // replacement.
    const std::string l = to_turkish_lower(tokens[i]);
    auto it = SEPARATE_COMPOUND_VERBS().find(l);
    if (it == SEPARATE_COMPOUND_VERBS().end()) continue;
    findings.push_back(make_finding(ErrorCategory::CompoundWordOrthography, 0.99f, spans[i], tokens[i],
                                    std::string(it->second),
                                    "Ses düşmesi veya türemesi olmayan birleşik fiiller ayrı yazılır.",
                                    "Compound auxiliary verbs without phonological mutation must be written separately."));
  }

  // L2: compound verb written apart.
  for (size_t j = 0; j + 1 < tokens.size(); ++j) {
    const std::string key = to_turkish_lower(tokens[j]) + " " + to_turkish_lower(tokens[j + 1]);
    auto it = ATTACHED_COMPOUND_VERBS().find(key);
    if (it == ATTACHED_COMPOUND_VERBS().end()) continue;
    // The span runs from the first token's start to the second's end, so the whitespace between
    // them is replaced too.
    findings.push_back(make_finding(ErrorCategory::CompoundWordOrthography, 0.99f,
                                    {spans[j].first, spans[j + 1].second}, tokens[j] + " " + tokens[j + 1],
                                    std::string(it->second),
                                    "Ses düşmesi veya ünsüz türemesine uğrayan birleşik fiiller bitişik yazılır.",
                                    "Compound auxiliary verbs with sound changes must be written attached."));
  }

  // L3: redundant pairs, the first occurrence of each.
  const LoweredText lowered = lower_with_origin(text);
  for (const TautologyPair& pair : TAUTOLOGY_PAIRS()) {
    // Only the first occurrence is found, so each phrase gives at most one finding per text.
    const size_t at = lowered.lower.find(pair.phrase);
    if (at == std::string::npos) continue;
    const size_t from = lowered.origin[at];
    const size_t to = lowered.origin[at + pair.phrase.size()];
    // A match that starts or ends inside one character's lowercase has no original byte position
    // and is skipped.
    if (from == kNoPosition || to == kNoPosition) continue;
    findings.push_back(make_finding(ErrorCategory::TautologyRedundancy, 0.98f, {from, to},
                                    std::string(text.substr(from, to - from)), std::string(pair.replacement),
                                    std::string(pair.message_tr), "Tautological redundancy in phrase pairing."));
  }
}

}  // namespace selvo
