#include "pii/engine.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <unordered_set>
#include <array>

#include "normalization/asciifier.h"
#include "phonology/alphabet.h"
#include "pii/checksum.h"
#include "pii/fields.h"
#include "pii/health.h"
#include "pii/names.h"
#include "pii/scan.h"
#include "pii/scorer.h"
#include "pii/secrets.h"
#include "pii/spelled_numbers.h"
#include "pii/text.h"
#include "util/regex.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// Each word, followed by its diacritic-free form when that differs and is
// not listed already.
std::vector<std::string> with_ascii_forms(std::initializer_list<const char*> words) {
  std::vector<std::string> out;
  auto add = [&](std::string w) {
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
  };
  for (const char* w : words) {
    add(w);
    add(TurkishAsciifier::asciify(w));
  }
  return out;
}

PiiEntity make_entity(std::string_view text, size_t start, size_t end, std::string_view label, PiiType type,
                      float confidence) {
  PiiEntity e;
  e.text = std::string(text.substr(start, end - start));
  e.label = std::string(label);
  e.pii_type = type;
  e.start = start;
  e.end = end;
  e.confidence = confidence;
  e.stem = e.text;
  return e;
}

// A detector step of the pipeline that another module provides: it runs
// when `wanted` says so for the engine.
struct DetectorStep {
  int step;
  bool (*wanted)(const TurkishPiiEngine&);
  void (*run)(const TurkishPiiEngine&, std::string_view, std::vector<PiiEntity>&);
};

// The pipeline runs every entry at its place; step 8 runs inside step 7
// (detect_sensitive_categories).
constexpr DetectorStep kDetectorSteps[] = {
    {1, [](const TurkishPiiEngine&) { return true; },
     [](const TurkishPiiEngine& engine, std::string_view text, std::vector<PiiEntity>& out) {
       detect_checksum_entities(engine, text, out);
     }},
    {2, [](const TurkishPiiEngine&) { return true; },
     [](const TurkishPiiEngine& engine, std::string_view text, std::vector<PiiEntity>& out) {
       PatternInput in(text);
       in.settings.preserve_corporate_emails = engine.preserve_corporate_emails();
       in.settings.has_embedding_scorer = engine.has_embedding_scorer();
       in.settings.scorer = engine.embedding_scorer();
       detect_pattern_entities(in, out);
     }},
    {3, [](const TurkishPiiEngine&) { return true; },
     [](const TurkishPiiEngine&, std::string_view text, std::vector<PiiEntity>& out) {
       detect_spelled_numbers(text, out);
     }},
    {4, [](const TurkishPiiEngine& engine) { return engine.is_type_enabled(PiiType::Sifre); },
     [](const TurkishPiiEngine&, std::string_view text, std::vector<PiiEntity>& out) { detect_secrets(text, out); }},
    // Values in labelled fields: JSON members, form and configuration
    // lines, table columns.
    {4, [](const TurkishPiiEngine&) { return true; },
     [](const TurkishPiiEngine&, std::string_view text, std::vector<PiiEntity>& out) {
       detect_labelled_fields(text, out);
     }},
    {5,
     [](const TurkishPiiEngine& engine) {
       return engine.is_type_enabled(PiiType::Ad) || engine.is_type_enabled(PiiType::Kisi);
     },
     [](const TurkishPiiEngine& engine, std::string_view text, std::vector<PiiEntity>& out) {
       detect_names_and_persons(engine, text, out);
     }},
    {6, [](const TurkishPiiEngine& engine) { return engine.is_type_enabled(PiiType::Adres); },
     [](const TurkishPiiEngine&, std::string_view text, std::vector<PiiEntity>& out) {
       detect_addresses(text, out);
     }},
    {7,
     [](const TurkishPiiEngine& engine) {
       return engine.is_type_enabled(PiiType::KanGrubu) || engine.is_type_enabled(PiiType::Saglik) ||
              engine.is_type_enabled(PiiType::Cinsiyet);
     },
     [](const TurkishPiiEngine& engine, std::string_view text, std::vector<PiiEntity>& out) {
       engine.detect_sensitive_categories(text, out);
     }},
};

}  // namespace

const std::vector<std::string>& BLOOD_TYPES() {
  static const std::vector<std::string> set = with_ascii_forms({
      "a rh+",    "a rh-",    "a rh (+)",    "a rh (-)",    "a rh pozitif",    "a rh negatif",
      "b rh+",    "b rh-",    "b rh (+)",    "b rh (-)",    "b rh pozitif",    "b rh negatif",
      "ab rh+",   "ab rh-",   "ab rh (+)",   "ab rh (-)",   "ab rh pozitif",   "ab rh negatif",
      "0 rh+",    "0 rh-",    "0 rh (+)",    "0 rh (-)",    "0 rh pozitif",    "0 rh negatif",
      "sıfır rh+", "sıfır rh-", "sıfır rh pozitif", "sıfır rh negatif",
  });
  return set;
}

const std::vector<std::string>& HEALTH_TERMS() {
  static const std::vector<std::string> set = with_ascii_forms({
      "diyabet",     "şeker hastalığı", "hipertansiyon", "tansiyon",     "kanser",
      "tümör",       "lösemi",          "kemoterapi",    "radyoterapi",  "depresyon",
      "bipolar",     "şizofreni",       "anksiyete",     "panik atak",   "astım",
      "bronşit",     "koah",            "epilepsi",      "sara",         "alzheimer",
      "demans",      "parkinson",       "hepatit",       "hepatit b",    "hepatit c",
      "aids",        "hiv",             "koroner",       "enfarktüs",    "kalp krizi",
      "anjiyo",      "bypass",          "diyaliz",       "böbrek yetmezliği", "otizm",
      "down sendromu", "engelli",       "engellilik",    "özürlü",       "işitme engelli",
      "görme engelli", "ortopedik engelli", "zihinsel engelli", "sağlık kurulu raporu", "ilaç raporu",
      "psikiyatri",  "onkoloji",        "kardiyoloji",   "nöroloji",     "ortopedi",
  });
  return set;
}

const std::vector<std::string>& RELIGION_TERMS() {
  static const std::vector<std::string> set = with_ascii_forms({
      "müslüman", "islam",   "hristiyan", "hıristiyan", "yahudi", "musevi",   "alevi",
      "sünni",    "caferi",  "ortodoks",  "katolik",    "protestan", "budist", "hindu",
      "ateist",   "deist",   "agnostik",  "şinto",      "zerdüşt",
  });
  return set;
}

void detect_addresses(std::string_view text, std::vector<PiiEntity>& out) {
  // The street name before "Caddesi", "Sokağı", ... is at most 80
  // characters: unbounded, the letters-and-blanks run would be re-scanned to
  // the end of the text from every "Mahallesi", which makes a long text of
  // repeated neighbourhood names quadratic.
  static const Regex ADDRESS_REGEX(
      R"re((?ix) \b[A-ZÇĞİÖŞÜ][a-zçğıöşü]+\s+(?:Mahallesi|Mah\.|Mah)\b (?:[,\s]+[A-ZÇĞİÖŞÜ][a-zçğıöşü\s]{1,80}(?:Caddesi|Cad\.|Cad|Sokağı|Sok\.|Sok|Bulvarı|Bulv\.|Bulv))? (?:[,\s]+(?:No|Kapı\s*No|Daire|Kat)[:\s]*[0-9/A-Za-z]+)? (?:[,\s]+[A-ZÇĞİÖŞÜ][a-zçğıöşü]+(?:\s*/\s*[A-ZÇĞİÖŞÜ][a-zçğıöşü]+)?)?)re");
  // Every match holds "Mahallesi", "Mah." or "Mah" in some letter case
  // (no other character folds to m, a or h): text without it is skipped.
  bool has_mah = false;
  for (size_t i = 0; i + 3 <= text.size() && !has_mah; ++i) {
    has_mah = (text[i] | 0x20) == 'm' && (text[i + 1] | 0x20) == 'a' && (text[i + 2] | 0x20) == 'h';
  }
  if (has_mah) {
    pii::scan_fail_closed(ADDRESS_REGEX, text, PiiType::Adres, "ADRES", out, [&](const Match& m) {
    // The entity covers the match without surrounding white space, so that
    // its text is exactly the input between its offsets.
    auto [a, b] = pii::trim_space_range(m.str());
    if (a == b) return;
    // A match never ends inside a word ("Sok" of "Sokak").
    size_t end = m.start() + b;
    while (end < text.size()) {
      size_t i = end;
      char32_t c = utf8::next(text, i);
      if (!pii::is_alphabetic(c)) break;
      end = i;
    }
    out.push_back(make_entity(text, m.start() + a, end, "ADRES", PiiType::Adres, 0.9f));
  });
  }
  detect_street_addresses(text, out);
}

void detect_street_addresses(std::string_view text, std::vector<PiiEntity>& out) {
  // An address as people write it: up to three words and the neighbourhood
  // ("Mahallesi", "Mah.", "Mh."), then its parts in any order: streets
  // ("Lale Sokak", "7. Cadde", "372/8 Sokak", "Atatürk Bulvarı"), numbers
  // ("No: 22/4", "Daire 3", "D:12", "Kat:2"), a postal code, and the district
  // and city ("Pendik/İstanbul"); or a street with its door number and
  // what follows. Every part ends at the end of a word.
  static const Regex STREET_ADDRESS_REGEX([] {
    const std::string word = R"((?:[A-ZÇĞİÖŞÜ][\p{Ll}]+|[A-ZÇĞİÖŞÜ]{2,}))";
    const std::string sep = R"((?:[ \t]*[,;][ \t]*|[ \t]+|[ \t]*\n[ \t]*))";
    const std::string word_end = R"((?![\p{L}\p{N}]))";
    const std::string street_word =
        R"((?:Caddesi|Cadde|Cad\.|Cad|Cd\.|Cd|Sokağı|Sokak|Sok\.|Sok|Sk\.|Sk|Bulvarı|Bulvar|Blv\.|Bulv\.|)"
        R"(Meydanı|Yolu|Çıkmazı|Sitesi|Apartmanı|Apt\.|CADDES[İI]|CADDE|CAD\.|CD\.|SOKA[ĞG][Iİ]|SOKAK|SOK\.|)"
        R"(SK\.|BULVARI|BLV\.|YOLU|S[İI]TES[İI]|APT\.|mevkii|Mevkii|MEVK[İI][İI]|Evleri|EVLER[İI]|Konutları))";
    const std::string street =
        "(?:(?:" + word + R"(\.?|[0-9]{1,5}(?:/[0-9]{1,3})?\.?)[ \t]+){1,4})" + street_word + word_end;
    const std::string number =
        R"((?:(?:No|NO|Numara|Kapı[ \t]*No|KAPI[ \t]*NO|İç[ \t]*Kapı(?:[ \t]*No)?|İÇ[ \t]*KAPI(?:[ \t]*NO)?|)"
        R"(Daire|DAİRE|D|Kat|KAT|K|Blok|BLOK|Bina))"
        R"([ \t]*[:.]?[ \t]*[0-9]{1,5}[A-Za-z]?(?:[ \t]*/[ \t]*[0-9A-Za-z]{1,4})?)" + word_end +
        // A block or stage of a housing estate: "C Blok", "Blok A", "4. Etap".
        R"(|[A-Z][ \t]+(?:Blok|BLOK)|(?:Blok|BLOK)[ \t]*[:.]?[ \t]*[A-Z0-9]{1,3}|[0-9]{1,2}\.[ \t]*(?:Etap|ETAP))" +
        word_end + ")";
    const std::string district = word + R"((?:[ \t]+)" + word + R"()?[ \t]*/[ \t]*)" + word;
    const std::string postal = R"([0-9]{5}(?![\p{N}]))";
    // The neighbourhood, or a village, a housing estate.
    const std::string neighbourhood =
        R"((?:Mahallesi|Mahalle|Mah\.|Mah|Mh\.|Mh|MAHALLES[İI]|MAHALLE|MAH\.|MAH|MH\.|köyü|Köyü|KÖYÜ|)"
        R"(Sitesi|S[İI]TES[İI]|Evleri|EVLER[İI]|Konutları|KONUTLARI))" + word_end;
    // The words before the neighbourhood (after a district named first:
    // "Şahinbey ilçesi, …"), not the word that announces the address
    // ("Adresim", "Teslimat").
    const std::string lead =
        "(?:" + word + R"([ \t]+(?:ilçesi|İlçesi|İLÇES[İI]|ili|İli)[ \t]*,?[ \t]*)?)"
        R"((?:(?!Adres|ADRES|Teslimat|TESL[İI]MAT|Fatura|FATURA|İkamet|Tebligat|Yeni\s+adres))"
        "(?:" + word + R"(|[0-9]{1,4}\.)[ \t]+){1,3})";
    const std::string part = "(?:" + street + "|" + number + "|" + district + "|" + postal + ")";
    const std::string tail = "(?:" + number + "|" + district + "|" + postal + ")";
    return "(?:" + lead + neighbourhood + "(?:" + sep + part + "){0,8})|(?:" + street + sep + number + "(?:" + sep +
           tail + "){0,6})";
  }());
  static constexpr std::string_view kAnchors[] = {"Mah", "MAH", "Mh", "MH", "Cad", "CAD", "Cd", "CD", "Sok",
                                                  "SOK", "Sk", "SK", "Bul", "BUL", "Blv", "BLV", "Yolu",
                                                  "YOLU", "Meyd", "Çıkmaz", "Site", "SİTE", "Apt", "APT",
                                                  "köyü", "Köyü", "KÖYÜ", "Evleri", "EVLER", "Konut", "KONUT"};
  if (std::none_of(std::begin(kAnchors), std::end(kAnchors),
                   [&](std::string_view a) { return text.find(a) != std::string_view::npos; })) {
    return;
  }
  const auto& places = NON_NAME_WORDS();
  pii::scan_fail_closed(STREET_ADDRESS_REGEX, text, PiiType::Adres, "ADRES", out, [&](const Match& m) {
    size_t end = m.end();
    // A district or city written after the last part without a slash
    // ("No:5, Kadıköy, İstanbul") when it is a known place.
    for (int k = 0; k < 2; ++k) {
      size_t i = end;
      while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
      size_t j = i;
      while (j < text.size()) {
        size_t next = j;
        if (!pii::is_alphabetic(utf8::next(text, next))) break;
        j = next;
      }
      std::string_view word = text.substr(i, j - i);
      if (word.empty() || !places.contains(to_turkish_lower(word))) break;
      size_t first = 0;
      if (!u_isupper(static_cast<UChar32>(utf8::next(word, first)))) break;
      end = j;
    }
    out.push_back(make_entity(text, m.start(), end, "ADRES", PiiType::Adres, 0.9f));
  });
}

void TurkishPiiEngine::detect_sensitive_categories(std::string_view text, std::vector<PiiEntity>& out) const {
  pii::LoweredText lowered(text);
  const std::string& lower = lowered.lower();
  auto emit = [&](size_t pos, size_t len, std::string_view label, PiiType type, float confidence) {
    size_t start = lowered.input_start(pos);
    size_t end = lowered.input_end(pos + len);
    if (end > start) out.push_back(make_entity(text, start, end, label, type, confidence));
  };
  // A term starts where a word starts ("hiv" is not taken out of
  // "archive"); a health term's entity runs to the end of the word it ends
  // in ("diyabetim"), so that no mask ends inside a word. The three sets
  // are looked up together in one pass over the word starts of the text.
  auto word_char_before = [&](size_t pos) {
    if (pos == 0) return false;
    size_t i = pos;
    char32_t c = utf8::prev(lower, i);
    return pii::is_alphabetic(c) || (c >= U'0' && c <= U'9');
  };
  auto word_end_after = [&](size_t pos) {
    while (pos < lower.size()) {
      size_t i = pos;
      if (!pii::is_alphabetic(utf8::next(lower, i))) break;
      pos = i;
    }
    return pos;
  };
  struct TermSet {
    const std::vector<std::string>* terms;
    std::string_view label;
    PiiType type;
    float confidence;
    bool every_occurrence;
  };
  const TermSet sets[] = {{&BLOOD_TYPES(), "KAN_GRUBU", PiiType::KanGrubu, 0.98f, false},
                          {&HEALTH_TERMS(), "SAGLIK", PiiType::Saglik, 0.95f, true},
                          {&RELIGION_TERMS(), "DIN", PiiType::Saglik, 0.9f, false}};
  // Terms by their first byte: (set, term).
  static const std::array<std::vector<std::pair<size_t, const std::string*>>, 256> kByFirstByte = [&sets] {
    std::array<std::vector<std::pair<size_t, const std::string*>>, 256> by;
    for (size_t k = 0; k < std::size(sets); ++k) {
      for (const std::string& t : *sets[k].terms) by[static_cast<unsigned char>(t[0])].emplace_back(k, &t);
    }
    return by;
  }();
  std::vector<std::vector<std::pair<size_t, size_t>>> found(std::size(sets));  // (position, length)
  std::vector<std::unordered_set<const std::string*>> seen(std::size(sets));
  for (size_t pos = 0; pos < lower.size();) {
    size_t next = pos;
    utf8::next(lower, next);
    if (!word_char_before(pos)) {
      for (const auto& [k, term] : kByFirstByte[static_cast<unsigned char>(lower[pos])]) {
        if (lower.compare(pos, term->size(), *term) != 0) continue;
        if (!sets[k].every_occurrence) {
          if (!seen[k].insert(term).second) continue;
          found[k].emplace_back(pos, term->size());
          continue;
        }
        size_t end = word_end_after(pos + term->size());
        if (end != pos + term->size()) {
          // A last word of one or two letters ("hepatit b") must be whole;
          // a word that goes on after the term must be the term with an
          // ending ("diyabetim", not "Saraç" for "sara").
          size_t space = term->rfind(' ');
          if (space != std::string::npos && utf8::count(term->substr(space + 1)) <= 2) continue;
          size_t word_start = space == std::string::npos ? pos : pos + space + 1;
          if (!is_term_with_ending(std::string_view(lower).substr(word_start, end - word_start),
                                   space == std::string::npos ? std::string_view(*term)
                                                              : std::string_view(*term).substr(space + 1))) {
            continue;
          }
        }
        found[k].emplace_back(pos, end - pos);
      }
    }
    pos = next;
  }
  for (size_t k = 0; k < std::size(sets); ++k) {
    std::sort(found[k].begin(), found[k].end());
    for (const auto& [pos, len] : found[k]) emit(pos, len, sets[k].label, sets[k].type, sets[k].confidence);
  }
  // Diagnoses and medicines of the word lists, where the text talks about
  // someone's health.
  if (is_type_enabled(PiiType::Saglik)) detect_health_mentions(text, out);

  // Step 8: the word right before a health trigger ("tanısı", ...) is
  // health data when the scorer finds it close to the health anchor.
  if (!scorer_) return;
  static constexpr std::string_view kHealthTriggers[] = {"tanısı",    "tanisi",     "teşhisi", "teshisi",
                                                         "tedavisi",  "ameliyatı",  "ameliyati", "hastalığı",
                                                         "hastaligi", "hastası",    "hastasi"};
  for (std::string_view trigger : kHealthTriggers) {
    for (size_t pos = lower.find(trigger); pos != std::string::npos; pos = lower.find(trigger, pos + trigger.size())) {
      size_t at = lowered.input_start(pos);
      size_t from = at >= 40 ? at - 40 : 0;
      while (from < at && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
      std::string_view window = text.substr(from, at - from);
      auto [a, b] = pii::trim_space_range(window);
      window = window.substr(a, b - a);
      size_t word_begin = window.size();
      while (word_begin > 0) {
        size_t k = word_begin;
        if (utf8::is_space(utf8::prev(window, k))) break;
        word_begin = k;
      }
      std::string_view word = window.substr(word_begin);
      // Strip non-alphabetic characters at both ends.
      size_t ws = 0;
      while (ws < word.size()) {
        size_t k = ws;
        if (pii::is_alphabetic(utf8::next(word, k))) break;
        ws = k;
      }
      size_t we = word.size();
      while (we > ws) {
        size_t k = we;
        if (pii::is_alphabetic(utf8::prev(word, k))) break;
        we = k;
      }
      word = word.substr(ws, we - ws);
      if (word.size() <= 3) continue;
      if (scorer_->score_similarity(word, PiiEmbeddingScorer::Health) < 0.25f) continue;
      size_t in_window = window.rfind(word);
      if (in_window == std::string_view::npos) continue;
      size_t start = static_cast<size_t>(window.data() - text.data()) + in_window;
      out.push_back(make_entity(text, start, start + word.size(), "SAGLIK", PiiType::Saglik, 0.9f));
    }
  }
}

TurkishPiiEngine TurkishPiiEngine::with_embeddings(std::shared_ptr<const TurkishEmbeddings> embeddings) {
  TurkishPiiEngine engine;
  engine.scorer_ = std::make_shared<const PiiEmbeddingScorer>(std::move(embeddings));
  return engine;
}

std::vector<PiiEntity> resolve_conflicts(std::vector<PiiEntity> entities, std::string_view text) {
  std::stable_sort(entities.begin(), entities.end(), [](const PiiEntity& a, const PiiEntity& b) {
    if (a.start != b.start) return a.start < b.start;
    return (a.end - a.start) > (b.end - b.start);
  });
  std::vector<PiiEntity> kept;
  for (PiiEntity& e : entities) {
    if (kept.empty() || e.start >= kept.back().end) {
      kept.push_back(std::move(e));
      continue;
    }
    PiiEntity& last = kept.back();
    if (e.confidence <= last.confidence) {
      // A less confident entity reaching beyond the one kept: what it found
      // after the kept entity stays masked, as an entity of its own ("EDIN
      // MEHMEDOVIC" found as a card holder's name behind a word the entropy
      // scan took).
      if (e.end > last.end) {
        auto [from, to] = pii::trim_space_range(text.substr(last.end, e.end - last.end));
        std::string_view rest = text.substr(last.end + from, to - from);
        bool word = false;
        for (size_t i = 0; i < rest.size() && !word;) {
          char32_t c = utf8::next(rest, i);
          word = pii::is_alphabetic(c) || (c >= U'0' && c <= U'9');
        }
        if (word) {
          e.start = last.end + from;
          e.end = last.end + to;
          e.text = std::string(rest);
          e.stem = e.text;
          e.suffix.reset();
          kept.push_back(std::move(e));
        }
      }
      continue;
    }
    if (e.start == last.start && e.end == last.end) {
      last = std::move(e);  // the same span, found with more confidence
    } else if (e.end > last.end) {
      // A more confident entity reaching beyond the one kept replaces it;
      // what the kept entity covered before it stays masked as a shorter
      // entity of its own, instead of leaking.
      auto [from, to] = pii::trim_space_range(text.substr(last.start, e.start - last.start));
      if (to > from) {
        last.end = last.start + to;
        last.start += from;
        last.text = std::string(text.substr(last.start, last.end - last.start));
        last.stem = last.text;
        last.suffix.reset();
        kept.push_back(std::move(e));
      } else {
        last = std::move(e);
      }
    }
    // A more confident entity inside the kept one (ending with it or before
    // it) does not replace it: the rest of the outer span (a token around a
    // number that passes a checksum) would be left unmasked.
  }
  return kept;
}

namespace {

bool is_word_char(char32_t c) { return pii::is_alphabetic(c) || (c >= U'0' && c <= U'9'); }

// An entity never starts or ends inside a word: a value cut inside a word
// ("Sok" of "Sokak") would leave the rest of the word visible and make the
// masked text read oddly. It grows to the word's edges instead (an ending
// after an apostrophe is not inside the word). Its text is the input
// between its offsets.
void snap_to_words(std::string_view text, PiiEntity& e) {
  size_t start = e.start, end = e.end;
  if (end > start && end < text.size()) {
    size_t before = end;
    if (is_word_char(utf8::prev(text, before))) {
      for (;;) {
        size_t i = end;
        if (i >= text.size() || !pii::is_alphabetic(utf8::next(text, i))) break;
        end = i;
      }
    }
  }
  if (start > 0 && start < end) {
    size_t at = start;
    if (pii::is_alphabetic(utf8::next(text, at))) {
      for (;;) {
        size_t i = start;
        if (i == 0 || !pii::is_alphabetic(utf8::prev(text, i))) break;
        start = i;
      }
    }
  }
  const std::string_view slice = text.substr(start, end - start);
  if (start != e.start || end != e.end) {
    e.start = start;
    e.end = end;
    e.stem = std::string(slice);
    e.suffix.reset();
  }
  if (e.text != slice) e.text = std::string(slice);
}

// The spans of placeholders ("{{SAGLIK_1}}") already in the text: a text
// masked once, or a conversation quoting its own placeholders.
std::vector<std::pair<size_t, size_t>> placeholder_spans(std::string_view text) {
  std::vector<std::pair<size_t, size_t>> spans;
  for (size_t at = text.find("{{"); at != std::string_view::npos; at = text.find("{{", at + 2)) {
    size_t k = at + 2;
    while (k < text.size() && ((text[k] >= 'A' && text[k] <= 'Z') || text[k] == '_')) ++k;
    const size_t digits = k;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
    if (digits > at + 2 && k > digits && text[digits - 1] == '_' && text.substr(k, 2) == "}}") {
      spans.emplace_back(at, k + 2);
    }
  }
  return spans;
}

}  // namespace

std::vector<PiiEntity> TurkishPiiEngine::detect_once(std::string_view text) const {
  std::vector<PiiEntity> found;
  for (const DetectorStep& step : kDetectorSteps) {
    if (step.wanted(*this)) step.run(*this, text, found);
  }
  std::erase_if(found, [&](const PiiEntity& e) { return disabled_.contains(e.pii_type); });
  // The label inside a placeholder is no personal data of its own ("{{SAGLIK_1}}
  // 75 mg" is no medicine called SAGLIK).
  if (text.find("{{") != std::string_view::npos) {
    const auto spans = placeholder_spans(text);
    std::erase_if(found, [&](const PiiEntity& e) {
      return std::any_of(spans.begin(), spans.end(),
                         [&](const auto& s) { return e.start >= s.first && e.end <= s.second; });
    });
  }
  for (PiiEntity& e : found) snap_to_words(text, e);
  return resolve_conflicts(std::move(found), text);
}

std::vector<PiiEntity> TurkishPiiEngine::detect(std::string_view text) const {
  std::vector<PiiEntity> found = detect_once(text);
  if (found.empty()) return found;
  // A second look at the text as it reads once masked. A cue serves the
  // value next to it, and when that value has become a placeholder the cue
  // reaches the next one ("net 36.500 TL alıyorum, en az 48.000 TL
  // istiyorum"). What that look finds is found here already, so a masked
  // text holds nothing a later look at it would find.
  struct Piece {
    size_t probe_start, probe_end, text_start;
  };
  std::vector<Piece> verbatim;
  verbatim.reserve(found.size() + 1);
  std::string probe;
  probe.reserve(text.size() + 16 * found.size());
  size_t p = 0;
  for (size_t i = 0; i < found.size(); ++i) {
    const PiiEntity& e = found[i];
    verbatim.push_back({probe.size(), probe.size() + (e.start - p), p});
    probe.append(text.substr(p, e.start - p));
    probe += "{{";
    probe += as_str(e.pii_type);
    probe += "_" + std::to_string(i + 1) + "}}";
    p = e.end;
  }
  verbatim.push_back({probe.size(), probe.size() + (text.size() - p), p});
  probe.append(text.substr(p));
  bool added = false;
  for (PiiEntity& m : detect_once(probe)) {
    // Only what lies wholly in the text between two placeholders.
    auto it = std::upper_bound(verbatim.begin(), verbatim.end(), m.start,
                               [](size_t pos, const Piece& piece) { return pos < piece.probe_start; });
    if (it == verbatim.begin()) continue;
    --it;
    if (m.end > it->probe_end || m.start == m.end) continue;
    m.start = m.start - it->probe_start + it->text_start;
    m.end = m.end - it->probe_start + it->text_start;
    found.push_back(std::move(m));
    added = true;
  }
  if (added) {
    std::sort(found.begin(), found.end(), [](const PiiEntity& a, const PiiEntity& b) { return a.start < b.start; });
  }
  return found;
}

}  // namespace selvo
