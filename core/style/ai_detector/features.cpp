/*
 * Turns a preprocessed text into the 68 content feature values, in the order of
 * CONTENT_FEATURE_KEYS. One pass over the lowercased text collects letter-run words, their type
 * ids and per-word lexicon and suffix counts, and feeds the cliché gate. A second pass splits the
 * original text into lines and sentences for rhythm, question, capitalisation and tense
 * statistics. Character and punctuation-run counts, the cliché count and the DEFLATE ratio follow.
 * Rates with a zero count of words or sentences come out as 0.
 */
#include "style/ai_detector/features.h"

#include <zlib.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "style/ai_detector/cliches.h"
#include "style/ai_detector/lexicons.h"
#include "style/ai_detector/morph.h"
#include "style/ai_detector/text.h"
#include "tokenization/sentence_segmenter.h"
#include "util/error.h"
#include "util/utf8.h"

namespace selvo::ai_detector {

// Index k of this list names values[k]; the 32 fw_ keys fill indices 25 to 56 in the slot order of
// function_word_index().
const std::array<std::string_view, kContentFeatures> CONTENT_FEATURE_KEYS = {
    "commas_per_sentence", "semicolons_per_100w", "questions_per_100s", "exclamations_per_100s",
    "colons_per_100w", "sent_len_mean", "sent_len_cv", "long_sent_share", "mattr_50", "hapax_ratio", "yules_k",
    "mean_word_len", "lexical_density", "ai_lex_per_100w", "human_lex_per_100w", "ve_per_100w", "ile_per_100w",
    "cliche_per_100w", "mis_per_100w", "makta_per_100w", "dik_per_100w", "passive_per_100w", "oov_rate",
    "log_words", "aorist_ratio", "fw_icin", "fw_gore", "fw_gibi", "fw_kadar", "fw_ama", "fw_fakat", "fw_cunku",
    "fw_ancak", "fw_ki", "fw_ise", "fw_ya", "fw_veya", "fw_hem", "fw_ne", "fw_degil", "fw_var", "fw_yok", "fw_bu",
    "fw_su", "fw_o", "fw_bir", "fw_her", "fw_daha", "fw_en", "fw_cok", "fw_ben", "fw_biz", "fw_sen", "fw_siz",
    "fw_kendi", "fw_de", "fw_mi", "lower_start_share", "short_word_share", "long_word_share", "multi_excl",
    "interrobang", "ellipsis", "multi_q", "word_entropy", "heaps_exponent", "compression_ratio",
    "atesman_readability"};

namespace {

// Letters of the word statistics: letters and combining marks.
bool word_char(char32_t c) { return is_letter(c) || is_mark(c); }

// Returns the byte offset just past the run of letters and marks that starts at i, decoding one
// code point at a time.
size_t letter_run_end(std::string_view s, size_t i) {
  while (i < s.size()) {
    size_t k = i;
    if (!word_char(utf8::next(s, k))) break;
    i = k;
  }
  return i;
}

// Counts vowel code points, circumflexed ones included, as syllables, with a floor of 1: "masa"
// gives 2, and a run with no vowel still adds 1 to the total.
size_t syllables(std::string_view w) {
  size_t n = 0;
  for (size_t i = 0; i < w.size();) {
    switch (utf8::next(w, i)) {
      case U'a': case U'e': case U'ı': case U'i': case U'o': case U'ö': case U'u': case U'ü': case U'â': case U'î':
      case U'û': case U'A': case U'E': case U'I': case U'İ': case U'O': case U'Ö': case U'U': case U'Ü': case U'Â':
      case U'Î': case U'Û':
        ++n;
        break;
      default:
        break;
    }
  }
  return n == 0 ? 1 : n;
}

struct SentenceStats {
  size_t tokens = 0;
  bool question = false;
  bool exclamation = false;
  bool lower_start = false;
  int tense = kNoTense;
};

// One sentence: letter-run words and placeholders as tokens.
SentenceStats sentence_stats(std::string_view s) {
  SentenceStats st;
  st.question = s.find('?') != std::string_view::npos;
  st.exclamation = s.find('!') != std::string_view::npos;
  // The last two tokens are kept because predicate_tense() reads the sentence's final token and,
  // when there are at least two tokens, the one before it.
  std::optional<std::string_view> last, previous;
  bool first = true;
  size_t i = 0;
  while (i < s.size()) {
    if (const size_t m = mask_at(s, i)) {
      previous = last;
      last.reset();  // a placeholder is no word
      ++st.tokens;
      first = false;
      i = skip_apostrophe_suffix(s, i + m);
      continue;
    }
    size_t j = i;
    const char32_t c = utf8::next(s, j);
    if (word_char(c)) {
      const size_t end = letter_run_end(s, i);
      previous = last;
      last = s.substr(i, end - i);
      if (first) st.lower_start = is_lower(c);
      first = false;
      ++st.tokens;
      i = skip_apostrophe_suffix(s, end);
      continue;
    }
    i = j;
  }
  if (st.tokens > 0) st.tense = predicate_tense(last, st.tokens >= 2 ? previous : std::nullopt);
  return st;
}

}  // namespace

double compression_ratio(std::string_view text) {
  if (text.empty()) return 0.0;
  z_stream z{};
  // Window bits of -15 select raw DEFLATE, with no zlib header or checksum, so the ratio measures
  // only the compressed data.
  SELVO_ASSERT(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK, "deflateInit2 failed");
  // deflateBound() plus slack lets one Z_FINISH call write everything, which the Z_STREAM_END
  // check below requires.
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  const size_t written = z.total_out;
  deflateEnd(&z);
  SELVO_ASSERT(rc == Z_STREAM_END, "deflate did not finish");
  return static_cast<double>(written) / static_cast<double>(text.size());
}

ContentFeatures content_features(std::string_view text) {
  ContentFeatures f;
  // Word statistics run on the lowercased text so that case variants share one type; the sentence,
  // character and punctuation statistics below use the original text.
  const std::string lower = lower_text(text);
  const std::string_view l = lower;

  // 1. Words.
  std::unordered_map<std::string_view, size_t> type_ids;
  // The type id of every word in text order, used by the moving-window ratio and the Heaps fit;
  // the views in type_ids point into lower, which outlives them.
  std::vector<size_t> sequence;
  std::vector<size_t> freq;
  std::vector<std::string_view> types;
  size_t content = 0, ai_lex = 0, human_lex = 0, ve = 0, ile = 0, mis = 0, makta = 0, dik = 0, passive = 0;
  size_t long_words = 0, short_words = 0, letters = 0, syll = 0;
  std::array<size_t, kFunctionSlots> slots{};
  ClicheGate gate;
  size_t i = 0;
  while (i < l.size()) {
    if (const size_t m = mask_at(l, i)) {
      i = skip_apostrophe_suffix(l, i + m);
      continue;
    }
    size_t j = i;
    if (!word_char(utf8::next(l, j))) {
      i = j;
      continue;
    }
    const size_t end = letter_run_end(l, i);
    const std::string_view w = l.substr(i, end - i);
    i = skip_apostrophe_suffix(l, end);

    auto [it, inserted] = type_ids.emplace(w, types.size());
    if (inserted) {
      types.push_back(w);
      freq.push_back(0);
    }
    ++freq[it->second];
    sequence.push_back(it->second);

    std::u32string chars;
    // Lengths count code points, not bytes: "çalışma" has 7 letters in 9 bytes, so the long (>9)
    // and short (<4) word shares follow letters.
    for (size_t k = 0; k < w.size();) chars += utf8::next(w, k);
    const size_t len = chars.size();
    if (!is_function_word(w)) ++content;
    if (in_ai_lexicon(w)) ++ai_lex;
    if (in_human_lexicon(w)) ++human_lex;
    if (w == "ve") ++ve;
    if (w == "ile") ++ile;
    if (is_mis(w)) ++mis;
    if (is_makta(w)) ++makta;
    if (is_dik(chars)) ++dik;
    if (is_passive(chars)) ++passive;
    if (len > 9) ++long_words;
    if (len < 4) ++short_words;
    letters += len;
    syll += syllables(w);
    if (const auto slot = function_word_index(w)) ++slots[*slot];
    gate.push(w);
  }
  const size_t N = sequence.size();
  const size_t V = types.size();
  f.n_words = N;
  f.n_distinct_words = V;

  // 2. Sentences.
  std::vector<SentenceStats> sentences;
  {
    size_t start = 0;
    // The <= lets a final line without a newline be read; a text ending in a newline yields one
    // more empty line, which is skipped.
    while (start <= text.size()) {
      size_t nl = text.find('\n', start);
      if (nl == std::string_view::npos) nl = text.size();
      const std::string_view line = utf8::trim_space(text.substr(start, nl - start));
      start = nl + 1;
      if (line.empty()) continue;
      for (const Sentence& s : SentenceSegmenter::segment(line)) {
        SentenceStats st = sentence_stats(s.text);
        // Sentences with no word or placeholder, such as a lone punctuation mark, are dropped, so
        // S counts only sentences with tokens.
        if (st.tokens > 0) sentences.push_back(st);
      }
    }
  }
  const size_t S = sentences.size();

  // 3. Characters.
  size_t commas = 0, semicolons = 0;
  for (char c : text) {
    commas += c == ',';
    semicolons += c == ';';
  }
  const auto [colons, label_colons] = label_colon_counts(text);

  // 4. Punctuation runs.
  size_t interrobangs = 0, multi_excl = 0, multi_q = 0, ellipses = 0;
  {
    size_t excl = 0, quest = 0, dots = 0;
    auto end_run = [&] {
      if (excl && quest) {
        ++interrobangs;
      } else if (excl >= 2) {
        ++multi_excl;
      } else if (quest >= 2) {
        ++multi_q;
      }
      excl = quest = 0;
    };
    auto end_dots = [&] {
      if (dots >= 3) ++ellipses;
      dots = 0;
    };
    std::string scan(text);
    // The added space closes a run that ends the text.
    scan += ' ';
    for (size_t k = 0; k < scan.size();) {
      const char32_t c = utf8::next(scan, k);
      // An !/? run and a dot run close each other: "Ne?!" is one interrobang, "!!" is one
      // multi_excl, and "..." or "…" (worth 3 dots) is one ellipsis.
      if (c == U'!' || c == U'?') {
        end_dots();
        (c == U'!' ? excl : quest) += 1;
      } else if (c == U'.' || c == 0x2026) {
        end_run();
        dots += c == U'.' ? 1 : 3;
      } else {
        end_run();
        end_dots();
      }
    }
  }

  // 5. Clichés, only when the gate saw a possible one.
  const size_t cliches = N > 0 && gate.is_open() ? count_cliches(text) : 0;

  // 6. Compression.
  const double compression = compression_ratio(l);

  // Every ratio goes through div, so a zero word, type or sentence count gives 0 instead of NaN or
  // infinity.
  auto div = [](double a, double b) { return b == 0 ? 0.0 : a / b; };
  const double n = static_cast<double>(N);
  const double s = static_cast<double>(S);
  auto per100w = [&](double x) { return div(x * 100.0, n); };
  auto per100s = [&](double x) { return div(x * 100.0, s); };

  double len_mean = 0, len_cv = 0, long_share = 0;
  size_t questions = 0, exclamations = 0, lower_starts = 0, aorist = 0, progressive = 0;
  for (const SentenceStats& st : sentences) {
    len_mean += static_cast<double>(st.tokens);
    long_share += st.tokens > 30 ? 1 : 0;
    questions += st.question;
    exclamations += st.exclamation;
    lower_starts += st.lower_start;
    aorist += st.tense == kAorist;
    progressive += st.tense == kProgressive;
  }
  len_mean = div(len_mean, s);
  // Coefficient of variation of sentence length, using the population deviation: lengths 10 and 20
  // give mean 15, deviation 5 and CV 0.33.
  if (S >= 2 && len_mean > 0) {
    double var = 0;
    for (const SentenceStats& st : sentences) var += (static_cast<double>(st.tokens) - len_mean) * (static_cast<double>(st.tokens) - len_mean);
    len_cv = std::sqrt(var / s) / len_mean;
  }
  long_share = div(long_share, s);

  // 8. Moving-average type-token ratio over windows of 50.
  double mattr = 0;
  // Up to 50 words the plain type-token ratio is used; beyond that, the mean distinct count over
  // every 50-word window, divided by 50.
  if (N > 0 && N <= 50) {
    mattr = static_cast<double>(V) / n;
  } else if (N > 50) {
    std::vector<size_t> window(V, 0);
    size_t distinct = 0;
    double sum = 0;
    for (size_t k = 0; k < N; ++k) {
      if (window[sequence[k]]++ == 0) ++distinct;
      // The window slides: word k enters and word k-50 leaves, so from k = 49 on it holds exactly
      // 50 words; N = 51 gives two windows.
      if (k >= 50 && --window[sequence[k - 50]] == 0) --distinct;
      if (k >= 49) sum += static_cast<double>(distinct);
    }
    mattr = sum / (50.0 * static_cast<double>(N - 49));
  }

  size_t hapax = 0;
  double sum_f2 = 0, entropy = 0;
  for (size_t fr : freq) {
    hapax += fr == 1;
    sum_f2 += static_cast<double>(fr) * static_cast<double>(fr);
    const double p = static_cast<double>(fr) / n;
    entropy -= p * std::log(p);
  }
  // Yule's K as 10^4 (Σf² − N) / N²: four distinct words give Σf² = 4 and K = 0, and repetition
  // raises it.
  const double yules = N > 0 ? 10000.0 * (sum_f2 - n) / (n * n) : 0.0;
  // Entropy in nats divided by ln N, its value when every word is distinct, so it lies between 0
  // and 1; N < 2 gives 0 because ln 1 = 0.
  const double word_entropy = N >= 2 ? entropy / std::log(n) : 0.0;

  // 9. Heaps exponent.
  double heaps = 0;
  // Least-squares slope of ln(distinct types so far) against ln(words so far) over every prefix; a
  // text made only of new words gives slope 1.
  if (N >= 10) {
    std::vector<char> seen(V, 0);
    size_t distinct = 0;
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (size_t k = 0; k < N; ++k) {
      if (!seen[sequence[k]]) {
        seen[sequence[k]] = 1;
        ++distinct;
      }
      const double x = std::log(static_cast<double>(k + 1));
      const double y = std::log(static_cast<double>(distinct));
      sx += x;
      sy += y;
      sxy += x * y;
      sxx += x * x;
    }
    const double den = n * sxx - sx * sx;
    heaps = den > 0 ? (n * sxy - sx * sy) / den : 0.0;
  }

  size_t oov = 0;
  {
    std::vector<char> known(V);
    // is_known() runs once per type, and each occurrence of an unknown type adds 1, so oov_rate is
    // measured per word occurrence.
    for (size_t t = 0; t < V; ++t) known[t] = is_known(types[t]) ? 1 : 0;
    for (size_t id : sequence) oov += known[id] ? 0 : 1;
  }

  auto& v = f.values;
  v[0] = div(static_cast<double>(commas), s);
  v[1] = per100w(static_cast<double>(semicolons));
  v[2] = per100s(static_cast<double>(questions));
  v[3] = per100s(static_cast<double>(exclamations));
  // Colons that label_colon_counts() reports as label colons are left out; the comparison keeps
  // the unsigned subtraction from wrapping.
  v[4] = per100w(static_cast<double>(colons > label_colons ? colons - label_colons : 0));
  v[5] = len_mean;
  v[6] = len_cv;
  v[7] = long_share;
  v[8] = mattr;
  v[9] = div(static_cast<double>(hapax), static_cast<double>(V));
  v[10] = yules;
  v[11] = div(static_cast<double>(letters), n);
  v[12] = div(static_cast<double>(content), n);
  v[13] = per100w(static_cast<double>(ai_lex));
  v[14] = per100w(static_cast<double>(human_lex));
  v[15] = per100w(static_cast<double>(ve));
  v[16] = per100w(static_cast<double>(ile));
  v[17] = per100w(static_cast<double>(cliches));
  v[18] = per100w(static_cast<double>(mis));
  v[19] = per100w(static_cast<double>(makta));
  v[20] = per100w(static_cast<double>(dik));
  v[21] = per100w(static_cast<double>(passive));
  v[22] = div(static_cast<double>(oov), n);
  v[23] = std::log(1.0 + n);
  // The aorist share among sentences whose predicate is aorist or progressive; other tenses are
  // left out of both counts.
  v[24] = div(static_cast<double>(aorist), static_cast<double>(aorist + progressive));
  for (size_t w = 0; w < kFunctionSlots; ++w) v[25 + w] = per100w(static_cast<double>(slots[w]));
  v[57] = div(static_cast<double>(lower_starts), s);
  v[58] = div(static_cast<double>(short_words), n);
  v[59] = div(static_cast<double>(long_words), n);
  v[60] = per100s(static_cast<double>(multi_excl));
  v[61] = per100s(static_cast<double>(interrobangs));
  v[62] = per100s(static_cast<double>(ellipses));
  v[63] = per100s(static_cast<double>(multi_q));
  v[64] = word_entropy;
  v[65] = heaps;
  v[66] = compression;
  // Readability as 198.825 − 40.175·syllables/words − 2.61·words/sentences: 100 words, 150
  // syllables and 10 sentences give 112.46.
  v[67] = N > 0 && S > 0 ? 198.825 - 40.175 * static_cast<double>(syll) / n - 2.61 * n / s : 0.0;
  return f;
}

}  // namespace selvo::ai_detector
