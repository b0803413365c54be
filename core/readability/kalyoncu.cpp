/*
 * Scores how hard a Turkish text is to read, using four Kalyoncu formulas. calculate_statistics
 * splits the text into sentences and tokens and skips tokens without a letter. It analyses each
 * distinct written word once, then turns the counts into per-word and per-sentence ratios.
 * evaluate feeds those ratios into four linear formulas, and kalyoncu_grade_level maps each score
 * to a school-level band. The familiar-word set is built once and shared by every analyzer through
 * a pointer.
 */
#include "readability/kalyoncu.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <unordered_map>

#include "phonology/alphabet.h"
#include "tokenization/sentence_segmenter.h"
#include "tokenization/tokenizer.h"
#include "util/error.h"
#include "util/json_writer.h"
#include "util/resource.h"
#include "util/utf8.h"
#include "util/word_list.h"

namespace selvo {

using namespace std::string_view_literals;

// Built on the first call from the bundled word list, with each line trimmed and blank lines
// dropped; later calls return the same set.
const std::unordered_set<std::string>& FAMILIAR_WORDS() {
  static const std::unordered_set<std::string> set = [] {
    std::unordered_set<std::string> s;
    for (std::string_view line : word_list_entries(resources::readability_familiar_words())) {
      std::string_view w = utf8::trim_space(line);
      if (!w.empty()) s.emplace(w);
    }
    return s;
  }();
  return set;
}

// Entries are matched against the lowercased token, so one of these anywhere in a sentence makes
// that sentence complex.
const std::unordered_set<std::string_view>& READABILITY_CONJUNCTIONS() {
  static const std::unordered_set<std::string_view> set = {
      "ve", "veya", "yahut", "ki", "de", "da", "ama", "fakat", "lakin",
      "ancak", "çünkü", "oysa", "oysaki", "halbuki", "ise", "madem", "ile"};
  return set;
}

// A word whose first analysis carries any of these morpheme tags counts as a verbal form
// (fiilimsi).
const std::unordered_set<std::string_view>& VERBAL_FORM_TAGS() {
  static const std::unordered_set<std::string_view> set = {
      "Inf", "ActN", "DevN", "AdvIp", "DevGi", "Manner", "DevGin",
      "DevGen", "FutPart", "AdvErek", "AdvInce", "PresPart", "PastPart"};
  return set;
}

namespace {

// A letter: an ASCII letter or a character with the Unicode Alphabetic
// property.
bool has_letter(std::string_view token) {
  // ASCII letters are tested directly and only non-ASCII code points go to ICU; a token such as
  // "42" or "," has no letter and is skipped by the caller.
  for (size_t i = 0; i < token.size();) {
    const char32_t c = utf8::next(token, i);
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
    if (c >= 0x80 && u_isUAlphabetic(static_cast<UChar32>(c))) return true;
  }
  return false;
}

// The familiar list is written without circumflexes (hala for hâlâ); a
// word or root written with one is looked up in the plain spelling too.
std::string without_circumflex(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const char32_t c = utf8::next(s, i);
    switch (c) {
      // Only the lowercase circumflexed vowels are mapped, which is enough because callers pass
      // lowercased words and roots.
      case U'â': out += 'a'; break;
      case U'î': out += 'i'; break;
      case U'û': out += 'u'; break;
      default: utf8::append(out, c);
    }
  }
  return out;
}

FormulaResult kalyoncu_result(int formula, double score, std::string_view description) {
  // The grade comes from the unrounded score, so it can differ from what the rounded score alone
  // would suggest near a band bound.
  return FormulaResult{round_score(score), std::string(kalyoncu_grade_level(formula, score)),
                       std::string(description)};
}

}  // namespace

std::string_view kalyoncu_grade_level(int formula, double score) {
  static constexpr std::string_view kLevels[] = {"3. Sınıf Öncesi", "3 ve 4. Sınıf", "5 ve 6. Sınıf",
                                                 "7 ve 8. Sınıf",   "9 ve 10. Sınıf", "11 ve 12. Sınıf",
                                                 "Lisans",          "Lisansüstü"};
  // One row per formula. A score below the first bound gets the first level, a score up to bound i
  // gets level i, and anything above the last bound gets "Lisansüstü". Example: formula 2 with a
  // score of 58 passes 45 and 55 and stops at 60, giving "7 ve 8. Sınıf".
  static constexpr double kBounds[4][7] = {{30, 40, 50, 60, 70, 76, 85},
                                           {35, 45, 55, 60, 64, 70, 85},
                                           {35, 45, 55, 60, 65, 70, 85},
                                           {40, 50, 55, 59, 65, 72, 85}};
  // The row is picked as formula - 1, so any value outside 1..4 would index past kBounds.
  SELVO_ASSERT(formula >= 1 && formula <= 4, "no Kalyoncu formula " + std::to_string(formula));
  const double(&bounds)[7] = kBounds[formula - 1];
  if (score < bounds[0]) return kLevels[0];
  for (size_t i = 1; i < 7; ++i) {
    if (score <= bounds[i]) return kLevels[i];
  }
  return kLevels[7];
}

void KalyoncuResults::write_json(JsonWriter& w) const {
  w.begin_object();
  w.key("formula1");
  formula1.write_json(w);
  w.key("formula2");
  formula2.write_json(w);
  w.key("formula3");
  formula3.write_json(w);
  w.key("formula4");
  formula4.write_json(w);
  w.end_object();
}

KalyoncuAnalyzer::KalyoncuAnalyzer() : familiar_(&FAMILIAR_WORDS()) {}

// Proper nouns and numerals always count as familiar. Otherwise the word, the root of its first
// analysis, or that root with an infinitive ending (gel → gelmek) must be in the list, either as
// written or without circumflexes.
bool KalyoncuAnalyzer::is_familiar(std::string_view lower, const MorphParse* first) const {
  if (first && (first->secondary_pos == SecondaryPos::ProperNoun || first->primary_pos == PrimaryPos::Num)) {
    return true;
  }
  auto known = [&](const std::string& w) {
    if (familiar_->contains(w)) return true;
    std::string plain = without_circumflex(w);
    return plain != w && familiar_->contains(plain);
  };
  if (known(std::string(lower))) return true;
  if (!first) return false;
  const std::string& root = first->root;
  return known(root) || known(root + "mak") || known(root + "mek");
}

TextStatistics KalyoncuAnalyzer::calculate_statistics(std::string_view text) const {
  TextStatistics s;
  const std::vector<Sentence> sentences = SentenceSegmenter::segment(text);
  // An empty segmentation still counts as one sentence, so the divisions by sentences_n below
  // never divide by zero.
  s.total_sentences = sentences.empty() ? 1 : sentences.size();
  const auto& conjunctions = READABILITY_CONJUNCTIONS();
  const auto& verbal_tags = VERBAL_FORM_TAGS();
  std::unordered_map<std::string, uint64_t> roots;
  struct WordFacts {
    std::string root;  // of the first analysis, or the lowercase word
    bool familiar = false;
    bool verbal = false;  // the first analysis has a verbal-form suffix
  };
  std::unordered_map<std::string, WordFacts> seen;  // by the word as written

  for (const Sentence& sentence : sentences) {
    uint64_t words = 0, verbal = 0;
    bool conjunction = false;
    for (const Token& token : TurkishTokenizer::tokenize(sentence.text)) {
      if (!has_letter(token.text)) continue;
      const std::string lower = to_turkish_lower(token.text);
      // The vowel count stands for the syllable count; a word with three or more vowels counts as
      // polysyllabic.
      const size_t vowels = count_vowels(lower);
      s.total_syllables += vowels;
      if (vowels > 2) ++s.polysyllabic_words;
      if (conjunctions.contains(lower)) conjunction = true;

      // The word as written, so that a capitalised name gets its
      // proper-noun reading first; each distinct word is analysed once.
      auto [it, added] = seen.try_emplace(std::string(token.text));
      WordFacts& facts = it->second;
      // Only the first sighting is analysed. "Ali" and "ali" are different keys, so each is
      // analysed on its own.
      if (added) {
        const std::vector<MorphParse> parses = morphology_.analyze(token.text);
        const MorphParse* first = parses.empty() ? nullptr : &parses.front();
        // Without any analysis the lowercase word serves as its own root.
        facts.root = first ? first->root : lower;
        facts.familiar = is_familiar(lower, first);
        if (first) {
          facts.verbal = std::any_of(first->morpheme_tags.begin(), first->morpheme_tags.end(),
                                     [&](const std::string& tag) { return verbal_tags.contains(tag); });
        }
      }
      if (facts.verbal) {
        ++s.total_fiilimsiler;
        ++verbal;
      }
      ++roots[facts.root];
      if (!facts.familiar) ++s.unfamiliar_words;
      ++s.total_words;
      ++words;
    }
    // A sentence is complex if it has a verbal form, a conjunction, or more than ten
    // letter-bearing words.
    if (verbal > 0 || conjunction || words > 10) ++s.complex_sentences;
  }
  // Roots that occur exactly once in the whole text; type_token_ratio is the share of these among
  // all words.
  for (const auto& [root, n] : roots) {
    if (n == 1) ++s.single_occurrence_words;
  }

  const double w = static_cast<double>(s.total_words);
  // w1 keeps the per-word ratios from dividing by zero when there are no words, while
  // words_per_sentence uses w and so comes out as 0.
  const double w1 = static_cast<double>(s.total_words > 0 ? s.total_words : 1);
  const double sentences_n = static_cast<double>(s.total_sentences);
  s.words_per_sentence = w / sentences_n;
  s.syllables_per_word = static_cast<double>(s.total_syllables) / w1;
  s.unfamiliar_word_ratio = static_cast<double>(s.unfamiliar_words) / w1 * 100.0;
  s.type_token_ratio = static_cast<double>(s.single_occurrence_words) / w1 * 100.0;
  s.complex_sentence_ratio = static_cast<double>(s.complex_sentences) / sentences_n * 100.0;
  // Verbal forms per sentence, scaled by ten rather than a hundred.
  s.clause_ratio = static_cast<double>(s.total_fiilimsiler) / sentences_n * 10.0;
  s.polysyllabic_word_ratio = static_cast<double>(s.polysyllabic_words) / w1 * 100.0;
  return s;
}

// Depends only on the statistics. Each formula uses a different subset of u, t, w, c and k;
// formula 4 uses just u and w.
KalyoncuResults KalyoncuAnalyzer::evaluate(const TextStatistics& s) {
  const double u = s.unfamiliar_word_ratio, t = s.type_token_ratio, w = s.words_per_sentence,
               c = s.complex_sentence_ratio, k = s.clause_ratio;
  KalyoncuResults r;
  r.formula1 = kalyoncu_result(1, 0.508 * u - 29.829 + 1.191 * t + 0.733 * c - 0.66 * w,
                               "Kalyoncu Formül 1 (En Kapsamlı - R²=0.99)");
  r.formula2 = kalyoncu_result(2, 0.877 * u + 25.457 + 0.668 * t + 0.333 * w, "Kalyoncu Formül 2 (R²=0.82)");
  r.formula3 = kalyoncu_result(3, 0.834 * u + 25.153 + 0.686 * t + 0.226 * k, "Kalyoncu Formül 3 (R²=0.83)");
  r.formula4 = kalyoncu_result(4, 1.008 * u + 43.368 + 0.624 * w, "Kalyoncu Formül 4 (En Pratik - R²=0.78)");
  return r;
}

}  // namespace selvo
