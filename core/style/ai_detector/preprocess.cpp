/*
 * Turns raw chat or document text into the form the detector scores. preprocess applies the stages
 * in a fixed order: character normalization, removal of think blocks, HTML and LaTeX, dropping of
 * code fences, table rows rewritten as sentences, per-line cleanup, blank-line collapsing, a
 * second normalization, removal of leading chatbot openers, and masking. split_unit supplies the
 * units the opener removal inspects; link_end and email_end find spans that mask_tokens replaces
 * with placeholders.
 */
#include "style/ai_detector/preprocess.h"

#include <algorithm>
#include <array>
#include <vector>

#include "phonology/alphabet.h"
#include "style/ai_detector/markup.h"
#include "style/ai_detector/text.h"
#include "tokenization/sentence_segmenter.h"
#include "util/error.h"
#include "util/normal_form.h"
#include "util/utf8.h"

namespace selvo::ai_detector {

// Removes every combining dot above (U+0307) left after Turkish lowercasing; when its bytes never
// occur the lowered string is returned directly.
std::string lower_text(std::string_view text) {
  std::string lower = to_turkish_lower(text);
  if (lower.find("\xCC\x87") == std::string::npos) return lower;
  std::string out;
  out.reserve(lower.size());
  for (size_t i = 0; i < lower.size();) {
    const size_t start = i;
    if (utf8::next(lower, i) != 0x0307) out.append(lower, start, i - start);
  }
  return out;
}

namespace {

// Only A–Z are folded, so `prefix` must be lowercase; false when fewer than prefix.size() bytes
// remain after `at`.
bool starts_with_ci(std::string_view text, size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k) {
    char c = text[at + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[k]) return false;
  }
  return true;
}

}  // namespace

std::string normalize(std::string_view text) {
  // 1. Characters.
  std::string pass;
  pass.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = utf8::next(text, i);
    switch (c) {
      // Zero-width characters, variation selectors, the byte order mark and the soft hyphen are
      // dropped.
      case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFE0E: case 0xFE0F: case 0xFEFF: case 0x00AD:
        continue;
      case U'\r':
        // CR LF keeps only the LF; a lone CR becomes LF; a paragraph separator below becomes a
        // blank line.
        if (i < text.size() && text[i] == '\n') continue;
        pass += '\n';
        continue;
      case 0x0085: case 0x2028:
        pass += '\n';
        continue;
      case 0x2029:
        pass += "\n\n";
        continue;
      case 0x00A0: case 0x2007: case 0x202F:
        pass += ' ';
        continue;
      case 0x00B4: case 0x02BC:
        pass += '\'';
        continue;
      default:
        break;
    }
    // Other C0 controls except tab and line feed, DEL and C1 controls are dropped.
    if ((c < 0x20 && c != U'\t' && c != U'\n') || (c >= 0x7F && c <= 0x9F)) continue;
    utf8::append(pass, c);
  }
  // 2. Canonical composition.
  pass = normal_form(pass, NormalForm::Nfc);
  // 3. Typographic characters, then 4. white space and dash runs.
  std::string out;
  out.reserve(pass.size());
  size_t i = 0;
  while (i < pass.size()) {
    size_t j = i;
    char32_t c = utf8::next(pass, j);
    // Each white-space run is folded by its line feeds: none gives a space, one a line feed, two
    // or more a blank line, so "a \n \n\n b" becomes "a\n\nb"; runs at the start or end of the
    // text vanish.
    if (is_space(c)) {
      size_t newlines = 0;
      size_t k = i;
      while (k < pass.size()) {
        size_t m = k;
        const char32_t d = utf8::next(pass, m);
        if (!is_space(d)) break;
        if (d == U'\n') ++newlines;
        k = m;
      }
      if (!out.empty() && k < pass.size()) out += newlines == 0 ? " " : newlines == 1 ? "\n" : "\n\n";
      i = k;
      continue;
    }
    i = j;
    switch (c) {
      case 0x00AB: case 0x00BB: case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: case 0x2036:
        c = U'"';
        break;
      case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x2035: case 0x2039: case 0x203A:
        c = U'\'';
        break;
      case 0x2212: case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015:
        c = U'-';
        break;
      case 0x2026:
        out += "...";
        continue;
      default:
        break;
    }
    // Consecutive hyphens, including mapped dashes, merge, so "--" leaves one "-".
    if (c == U'-' && !out.empty() && out.back() == '-') continue;
    utf8::append(out, c);
  }
  return out;
}

// Skips leading white space, then ends the unit at the earliest of the line end, the end of the
// segmenter's first sentence in that line, and just after a colon followed by white space or
// ending the span, so "Not: bu bir deneme." gives "Not:". Offsets are into `text`; nothing when it
// is all white space.
std::optional<std::pair<size_t, size_t>> split_unit(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t k = start;
    if (!is_space(utf8::next(text, k))) break;
    start = k;
  }
  if (start >= text.size()) return std::nullopt;
  size_t line_end = text.find('\n', start);
  if (line_end == std::string_view::npos) line_end = text.size();
  const std::string_view line = text.substr(start, line_end - start);
  size_t end = line_end;
  const auto sentences = SentenceSegmenter::segment(line);
  if (!sentences.empty()) end = std::min(end, start + sentences.front().end);
  for (size_t k = start; k < end; ++k) {
    if (text[k] != ':') continue;
    if (k + 1 == end) {
      end = k + 1;
      break;
    }
    size_t m = k + 1;
    if (is_space(utf8::next(text, m))) {
      end = k + 1;
      break;
    }
  }
  return std::make_pair(start, end);
}

namespace {

enum class OpenerRule { Plain, Colon, Exclamation, Greeting };
struct Opener {
  std::string_view prefix;
  OpenerRule rule;
};
// Prefixes are lowercase and must be followed in the unit by a non-letter; the first entry whose
// prefix and rule both hold removes the unit.
constexpr std::array<Opener, 13> kOpeners = {{
    {"elbette", OpenerRule::Plain},
    {"tabii ki", OpenerRule::Plain},
    {"tabi ki", OpenerRule::Plain},
    {"tabii", OpenerRule::Plain},
    {"harika bir soru", OpenerRule::Plain},
    {"harika soru", OpenerRule::Plain},
    {"güzel bir soru", OpenerRule::Plain},
    {"işte", OpenerRule::Colon},
    {"memnuniyetle", OpenerRule::Plain},
    {"kesinlikle", OpenerRule::Exclamation},
    {"sorunuz için teşekkürler", OpenerRule::Plain},
    {"sorunuz için teşekkür ederim", OpenerRule::Plain},
    {"merhaba", OpenerRule::Greeting},
}};

// Leading non-alphanumeric characters are dropped, so "— Elbette" compares as "elbette".
std::string lowered_unit(std::string_view unit) {
  std::string lower = to_turkish_lower(unit);
  size_t k = 0;
  while (k < lower.size()) {
    size_t m = k;
    if (is_alnum(utf8::next(lower, m))) break;
    k = m;
  }
  return lower.substr(k);
}

size_t count_words(std::string_view s) {
  size_t words = 0;
  bool in_word = false;
  for (size_t i = 0; i < s.size();) {
    const bool space = is_space(utf8::next(s, i));
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

}  // namespace

std::string remove_chatbot_openers(std::string_view text) {
  size_t pos = 0;
  bool removed = false;
  // Each pass takes the next unit and consumes it when it starts with an opener whose rule holds,
  // so several openers in a row all go; the first other unit stops the loop.
  while (true) {
    const auto unit = split_unit(text.substr(pos));
    if (!unit) break;
    const std::string_view raw = text.substr(pos + unit->first, unit->second - unit->first);
    const std::string lower = lowered_unit(raw);
    size_t consumed = 0;  // bytes of text (from pos) that the opener takes
    for (const Opener& o : kOpeners) {
      if (!std::string_view(lower).starts_with(o.prefix)) continue;
      size_t after = o.prefix.size();
      if (after < lower.size() && is_letter(char_at(lower, after))) continue;
      bool holds = false;
      switch (o.rule) {
        case OpenerRule::Plain:
          holds = true;
          break;
        // Holds only when the next non-space character is "!": "Kesinlikle!" goes, "kesinlikle
        // doğru" stays.
        case OpenerRule::Exclamation:
          while (after < lower.size()) {
            size_t m = after;
            if (!is_space(utf8::next(lower, m))) break;
            after = m;
          }
          holds = after < lower.size() && lower[after] == '!';
          break;
        // The trimmed unit must end in a colon, as in "İşte adımlar:".
        case OpenerRule::Colon:
          holds = utf8::trim_space(lower).ends_with(':');
          break;
        // A greeting goes when its unit mentions "yardımcı", or when it has at most four words and
        // the next unit does; then both units go.
        case OpenerRule::Greeting:
          if (lower.find("yardımcı") != std::string::npos) {
            holds = true;
          } else if (count_words(lower) <= 4) {
            const size_t next_from = pos + unit->second;
            const auto next = split_unit(text.substr(next_from));
            if (next) {
              const std::string next_lower =
                  to_turkish_lower(text.substr(next_from + next->first, next->second - next->first));
              if (next_lower.find("yardımcı") != std::string::npos) {
                holds = true;
                consumed = next_from + next->second - pos;
              }
            }
          }
          break;
      }
      if (holds) {
        // consumed counts from pos, so it covers the white space split_unit skipped.
        if (consumed == 0) consumed = unit->second;
        break;
      }
    }
    if (consumed == 0) break;
    pos += consumed;
    removed = true;
  }
  // Without removal the text is returned as given; otherwise white space before the remainder is
  // trimmed.
  if (!removed) return std::string(text);
  while (pos < text.size()) {
    size_t m = pos;
    if (!is_space(utf8::next(text, m))) break;
    pos = m;
  }
  return std::string(text.substr(pos));
}

namespace {

// A placeholder already in the input is copied through, with its suffix, rather than masked again.
constexpr std::array<std::string_view, 5> kPlaceholders = {"<YIL>", "<URL>", "<SAYI>", "<EPOSTA>", "<ÖZEL>"};

bool link_stop(char32_t c) {
  switch (c) {
    case U'"': case U'\'': case U'`': case U'<': case U'>': case 0x2019: case 0x201C: case 0x201D: case 0x00AB:
    case 0x00BB:
      return true;
    default:
      return is_space(c);
  }
}

// The end of a link starting at `at`, or `at` when there is none.
size_t link_end(std::string_view text, size_t at) {
  size_t prefix = 0;
  if (starts_with_ci(text, at, "https://")) {
    prefix = 8;
  } else if (starts_with_ci(text, at, "http://")) {
    prefix = 7;
  } else if (starts_with_ci(text, at, "www.")) {
    prefix = 4;
  } else {
    return at;
  }
  size_t end = at;
  while (end < text.size()) {
    size_t m = end;
    if (link_stop(utf8::next(text, m))) break;
    end = m;
  }
  while (end > at) {
    const char last = text[end - 1];
    if (last == '.' || last == ',' || last == ':' || last == ';' || last == '!' || last == '?' || last == ']' ||
        last == '}') {
      --end;
      continue;
    }
    if (last == ')') {
      const std::string_view link = text.substr(at, end - at);
      if (std::count(link.begin(), link.end(), ')') > std::count(link.begin(), link.end(), '(')) {
        --end;
        continue;
      }
    }
    break;
  }
  // A bare prefix with nothing after it is no link.
  return end > at + prefix ? end : at;
}

bool local_char(char32_t c) { return is_alnum(c) || c == U'.' || c == U'_' || c == U'%' || c == U'+' || c == U'-'; }

// The end of an e-mail address starting at `at`, or `at` when there is none.
size_t email_end(std::string_view text, size_t at) {
  // Local part: 1 to 64 characters among letters, digits and ._%+-, directly before "@"; reading
  // stops at 65 so a longer part fails.
  size_t k = at;
  size_t chars = 0;
  while (k < text.size() && chars <= 64) {
    size_t m = k;
    if (!local_char(utf8::next(text, m))) break;
    k = m;
    ++chars;
  }
  if (chars < 1 || chars > 64 || k >= text.size() || text[k] != '@') return at;
  const size_t domain_start = k + 1;
  size_t end = domain_start;
  size_t dchars = 0;
  while (end < text.size() && dchars < 254) {
    size_t m = end;
    const char32_t c = utf8::next(text, m);
    if (!(is_letter(c) || is_digit(c) || c == U'-' || c == U'.')) break;
    end = m;
    ++dchars;
  }
  while (end > domain_start && (text[end - 1] == '-' || text[end - 1] == '.')) --end;
  if (end == domain_start || !is_alnum(char_at(text, domain_start))) return at;
  const std::string_view domain = text.substr(domain_start, end - domain_start);
  const size_t dot = domain.rfind('.');
  if (dot == std::string_view::npos) return at;
  const std::string_view top = domain.substr(dot + 1);
  size_t letters = 0;
  for (size_t i = 0; i < top.size();) {
    if (!is_letter(utf8::next(top, i))) return at;
    ++letters;
  }
  return letters >= 2 ? end : at;
}

}  // namespace

std::string mask_tokens(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char32_t prev = 0;  // the previous output character
  bool sentence_start = true;
  const size_t n = text.size();
  size_t i = 0;
  // Writes the placeholder, copies the text up to apostrophe_suffix_end after it, and returns
  // where scanning resumes.
  auto emit_with_suffix = [&](std::string_view placeholder, size_t end) {
    out.append(placeholder);
    const size_t suffix_end = apostrophe_suffix_end(text, end);
    out.append(text.substr(end, suffix_end - end));
    prev = char_before(out, out.size());
    sentence_start = false;
    return suffix_end;
  };
  while (i < n) {
    if (text[i] == '<') {
      bool hit = false;
      for (std::string_view p : kPlaceholders) {
        if (text.substr(i).starts_with(p)) {
          i = emit_with_suffix(p, i + p.size());
          hit = true;
          break;
        }
      }
      if (hit) continue;
    }
    size_t j = i;
    const char32_t c = utf8::next(text, j);
    // Links and addresses are tried only where a token starts: the previous output character must
    // not be alphanumeric, a mark or one of %+-./@_.
    if (is_alnum(c) && (prev == 0 || !(is_alnum(prev) || is_mark(prev) || prev == U'%' || prev == U'+' ||
                                       prev == U'-' || prev == U'.' || prev == U'/' || prev == U'@' ||
                                       prev == U'_'))) {
      size_t end = link_end(text, i);
      if (end > i) {
        i = emit_with_suffix("<URL>", end);
        continue;
      }
      end = email_end(text, i);
      if (end > i) {
        i = emit_with_suffix("<EPOSTA>", end);
        continue;
      }
    }
    // Digits with single "." or "," between digits form one number, so "1.234,5" is one; four
    // ASCII digits from 1900 to 2099 give <YIL>, anything else such as "1899" or "12" gives
    // <SAYI>.
    if (is_digit(c)) {
      size_t end = j;
      while (end < n) {
        size_t m = end;
        const char32_t d = utf8::next(text, m);
        if (is_digit(d)) {
          end = m;
        } else if ((d == U'.' || d == U',') && m < n && is_digit(char_at(text, m))) {
          end = m;
        } else {
          break;
        }
      }
      const std::string_view number = text.substr(i, end - i);
      bool year = false;
      if (number.size() == 4 && std::all_of(number.begin(), number.end(), [](char d) { return d >= '0' && d <= '9'; })) {
        const int value = std::stoi(std::string(number));
        year = value >= 1900 && value <= 2099;
      }
      i = emit_with_suffix(year ? "<YIL>" : "<SAYI>", end);
      continue;
    }
    if (is_letter(c) || is_mark(c)) {
      size_t end = j;
      while (end < n) {
        size_t m = end;
        const char32_t d = utf8::next(text, m);
        if (!is_letter(d) && !is_mark(d)) break;
        end = m;
      }
      // A letter run with an apostrophe suffix is masked as a name, the suffix kept.
      if (apostrophe_suffix_end(text, end) > end) {
        i = emit_with_suffix("<ÖZEL>", end);
        continue;
      }
      // A capitalized word is masked unless it opens the text or follows a line feed, ".", "!",
      // "?", ":" or "…".
      if (!sentence_start && is_upper(c)) {
        out.append("<ÖZEL>");
        prev = U'>';
      } else {
        out.append(text.substr(i, end - i));
        prev = char_before(out, out.size());
      }
      sentence_start = false;
      i = end;
      continue;
    }
    out.append(text.substr(i, j - i));
    prev = c;
    // White space does not reset sentence_start, so in "Bitti. Ali geldi" the word "Ali" stays.
    if (c == U'\n' || c == U'.' || c == U'!' || c == U'?' || c == U':' || c == 0x2026) sentence_start = true;
    i = j;
  }
  return out;
}

std::string preprocess(std::string_view input) {
  std::string text = normalize(input);
  text = remove_think_blocks(text);
  text = strip_html(text);
  text = strip_latex(text);

  // Code fences and tables, line by line.
  std::vector<std::string_view> lines;
  {
    // Fenced lines are dropped; each ``` or ~~~ marker line becomes an empty line, and an unclosed
    // fence drops everything after it.
    bool in_fence = false;
    std::string_view all = text;
    size_t start = 0;
    // The `<=` keeps the segment after the last line feed, even an empty one.
    while (start <= all.size()) {
      size_t nl = all.find('\n', start);
      if (nl == std::string_view::npos) nl = all.size();
      const std::string_view line = all.substr(start, nl - start);
      size_t lead = 0;
      while (lead < line.size()) {
        size_t m = lead;
        if (!is_space(utf8::next(line, m))) break;
        lead = m;
      }
      const std::string_view rest = line.substr(lead);
      if (rest.starts_with("```") || rest.starts_with("~~~")) {
        in_fence = !in_fence;
        lines.emplace_back();
      } else if (!in_fence) {
        lines.push_back(line);
      }
      start = nl + 1;
    }
  }
  // `lines` views `text`, so text is not reassigned until joined is built. Flag 2 drops a line,
  // flag 1 rewrites a table row as a sentence; other lines lose emoji, rules and inline marks.
  const std::vector<uint8_t> flags = table_flags(lines);
  std::string joined;
  joined.reserve(text.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    if (flags[k] == 2) continue;
    if (flags[k] == 1) {
      joined += table_row_to_sentence(lines[k]);
    } else {
      const std::string line = remove_emoji(lines[k]);
      if (!is_hr_line(line)) joined += strip_inline(line);
    }
    joined += '\n';
  }
  text = collapse_blank_lines(joined);
  // Folds white space that the stripping stages left behind.
  text = normalize(text);
  // Openers are matched on unmasked words, so their removal comes before masking.
  text = remove_chatbot_openers(text);
  return mask_tokens(text);
}

}  // namespace selvo::ai_detector
