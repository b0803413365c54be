/*
 * Turns chat-style markup into plain text through independent string passes. Each public function
 * scans its input once from left to right, copies untouched spans into a new string, and returns a
 * plain copy when a cheap pre-check finds none of its trigger characters. strip_inline chains the
 * line-level passes in a fixed order. table_flags classifies runs of pipe-holding lines, and
 * table_row_to_sentence turns one such row into a sentence that then goes through strip_inline. No
 * state is shared between calls apart from constant tables.
 */
#include "style/ai_detector/markup.h"

#include <algorithm>
#include <array>

#include "style/ai_detector/text.h"
#include "util/utf8.h"

namespace selvo::ai_detector {

namespace {

// These helpers look at ASCII only, so a byte of a multi-byte UTF-8 character is never a letter, a
// digit or an upper-case letter here, and ascii_lower leaves it unchanged.
bool ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The first position at or after `from` where `needle` (lowercase ASCII)
// occurs with ASCII case ignored.
size_t find_ci(std::string_view text, std::string_view needle, size_t from) {
  if (needle.size() > text.size()) return std::string_view::npos;
  // The bound i + needle.size() <= text.size() keeps text[i + k] in range, and a `from` past the
  // last possible start yields npos. Only the text side is lowered, so needle must already be
  // lowercase: find_ci("<THINK>", "<think>", 0) is 0.
  for (size_t i = from; i + needle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && ascii_lower(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string remove_think_blocks(std::string_view text) {
  static constexpr std::string_view kOpen = "<think>";
  static constexpr std::string_view kClose = "</think>";
  size_t open = find_ci(text, kOpen, 0);
  size_t close = find_ci(text, kClose, 0);
  // With neither tag present, the text is returned as a copy without building anything.
  if (open == std::string_view::npos && close == std::string_view::npos) return std::string(text);
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    open = find_ci(text, kOpen, pos);
    close = find_ci(text, kClose, pos);
    // A closing tag that comes before any opening tag at or after pos discards everything from pos
    // up to and including the tag. For example, "plan</think>Answer" gives "\n\nAnswer".
    if (close != std::string_view::npos && (open == std::string_view::npos || close < open)) {
      // A closing tag with no opening one: what stands before it is the
      // model's thinking.
      out += "\n\n";
      pos = close + kClose.size();
      continue;
    }
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    // Text before an opening tag is kept. The close is searched for only after the opening tag, so
    // a nested "<think>" inside a block is simply skipped. For example, "a<think>x</think>b" gives
    // "a\n\nb".
    out.append(text.substr(pos, open - pos));
    const size_t end = find_ci(text, kClose, open + kOpen.size());
    if (end == std::string_view::npos) break;  // never closed: the rest is dropped
    out += "\n\n";
    pos = end + kClose.size();
  }
  return out;
}

std::string strip_html(std::string_view text) {
  // Without any '<' there is no tag, comment or placeholder to handle.
  if (text.find('<') == std::string_view::npos) return std::string(text);
  // These exact tokens are copied as they stand, so they are never taken for tags. The match is
  // case-sensitive.
  static constexpr std::array<std::string_view, 4> kPlaceholders = {"<EPOSTA>", "<SAYI>", "<URL>", "<YIL>"};
  static constexpr std::array<std::string_view, 14> kBlockEnds = {
      "li", "tr", "ul", "ol", "h1", "h2", "h3", "h4", "h5", "h6", "div", "pre", "table", "blockquote"};
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (text[i] != '<') {
      // The whole run up to the next '<' is copied in one append rather than byte by byte.
      size_t next = text.find('<', i);
      if (next == std::string_view::npos) next = n;
      out.append(text.substr(i, next - i));
      i = next;
      continue;
    }
    std::string_view rest = text.substr(i);
    // An HTML comment is dropped whole, delimiters included. An unterminated "<!--" keeps its '<',
    // and scanning resumes at the next byte, so the rest is read as text.
    if (rest.starts_with("<!--")) {
      const size_t end = text.find("-->", i + 4);
      if (end != std::string_view::npos) {
        i = end + 3;
        continue;
      }
      out += '<';
      ++i;
      continue;
    }
    bool placeholder = false;
    for (std::string_view p : kPlaceholders) {
      if (rest.starts_with(p)) {
        out.append(p);
        i += p.size();
        placeholder = true;
        break;
      }
    }
    if (placeholder) continue;
    // A tag needs an optional '/', then an ASCII letter, then letters, digits or hyphens, followed
    // by white space, '/' or '>'. Anything else keeps its '<' literally, as in "a < b" or "x<3".
    size_t j = i + 1;
    bool closing = false;
    if (j < n && text[j] == '/') {
      closing = true;
      ++j;
    }
    if (j < n && ascii_alpha(text[j])) {
      const size_t name_start = j;
      while (j < n && (ascii_alpha(text[j]) || ascii_digit(text[j]) || text[j] == '-')) ++j;
      const std::string_view name = text.substr(name_start, j - name_start);
      if (j < n && (text[j] == '\t' || text[j] == '\n' || text[j] == '\f' || text[j] == '\r' || text[j] == ' ' ||
                    text[j] == '/' || text[j] == '>')) {
        size_t k = j;
        bool found = false;
        // The '>' is looked for only within about 1000 bytes after the name, and the search stops
        // at another '<'. A stray '<' therefore cannot swallow a long stretch of following text.
        for (; k < n && k <= j + 1000; ++k) {
          if (text[k] == '>') {
            found = true;
            break;
          }
          if (text[k] == '<') break;
        }
        if (found) {
          std::string lname;
          for (char c : name) lname += ascii_lower(c);
          // Only br (opening or closing) and closing p or kBlockEnds tags leave a line feed. For
          // example, "<li>one</li><li>two</li>" becomes "one\ntwo\n", while opening tags and
          // inline tags vanish without a trace.
          bool newline = lname == "br" || (closing && lname == "p");
          if (closing && !newline) {
            newline = std::find(kBlockEnds.begin(), kBlockEnds.end(), lname) != kBlockEnds.end();
          }
          if (newline) out += '\n';
          i = k + 1;
          continue;
        }
      }
    }
    out += '<';
    ++i;
  }
  return out;
}

std::string strip_latex(std::string_view text) {
  // Every construct handled below starts with a backslash or a dollar sign.
  if (text.find('\\') == std::string_view::npos && text.find('$') == std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  bool replaced = false;
  const size_t n = text.size();
  // Once a closer is missing from some position on, it is missing from every
  // later one: remember that so that stray openers stay linear.
  bool no_paren_close = false, no_bracket_close = false, no_display_close = false;
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    // A \( ... \) or \[ ... \] span becomes one space, content included. Without a closer, the
    // flag is set and the backslash is copied; the '(' or '[' is then copied as ordinary text on
    // the next pass.
    if (c == '\\' && i + 1 < n) {
      const char d = text[i + 1];
      if ((d == '(' && !no_paren_close) || (d == '[' && !no_bracket_close)) {
        const size_t end = text.find(d == '(' ? "\\)" : "\\]", i + 2);
        if (end != std::string_view::npos) {
          out += ' ';
          i = end + 2;
          replaced = true;
          continue;
        }
        (d == '(' ? no_paren_close : no_bracket_close) = true;
      } else if (d == '\\') {
        out += ' ';
        i += 2;
        replaced = true;
        continue;
      } else if (ascii_alpha(d)) {
        size_t j = i + 1;
        while (j < n && ascii_alpha(text[j])) ++j;
        if (j < n && text[j] == '*') ++j;
        out += ' ';
        i = j;
        replaced = true;
        continue;
      }
      // A backslash before anything else (a digit, punctuation, a non-ASCII byte, or the last
      // byte) is kept.
      out += c;
      ++i;
      continue;
    }
    if (c == '$') {
      // $$ ... $$ display math becomes one space. An unmatched "$$" is copied, and
      // no_display_close stops later "$$" from searching again.
      if (i + 1 < n && text[i + 1] == '$') {
        if (!no_display_close) {
          const size_t end = text.find("$$", i + 2);
          if (end != std::string_view::npos) {
            out += ' ';
            i = end + 2;
            replaced = true;
            continue;
          }
          no_display_close = true;
        }
        out += "$$";
        i += 2;
        continue;
      }
      size_t k = i + 1;
      while (k < n && k <= i + 301 && text[k] != '$' && text[k] != '\n') ++k;
      if (k < n && text[k] == '$') {
        const std::string_view content = text.substr(i + 1, k - i - 1);
        if (!content.empty() && content.size() <= 300 && content.find_first_of("\\^=_{") != std::string_view::npos) {
          out += ' ';
          i = k + 1;
          replaced = true;
          continue;
        }
      }
      out += c;
      ++i;
      continue;
    }
    out += c;
    ++i;
  }
  // Braces are erased only after some replacement, and then every brace in the output goes, not
  // only those that stood inside math.
  if (replaced) std::erase_if(out, [](char ch) { return ch == '{' || ch == '}'; });
  return out;
}

// Consecutive lines holding '|' form one block. If any line of the block is a separator (only | -
// : space tab, with both '|' and '-'), separators get 2 and every other line gets 1. Otherwise a
// line is a row only if, trimmed, it starts with '|' and has at least two bars. For example, "| a
// | b |", "|---|---|", "| 1 | 2 |" give 1, 2, 1, while a lone "a | b" gives 0.
std::vector<uint8_t> table_flags(const std::vector<std::string_view>& lines) {
  std::vector<uint8_t> flags(lines.size(), 0);
  auto is_separator = [](std::string_view line) {
    std::string_view t = utf8::trim_space(line);
    if (t.find('|') == std::string_view::npos || t.find('-') == std::string_view::npos) return false;
    return t.find_first_not_of("|-: \t") == std::string_view::npos;
  };
  size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].find('|') == std::string_view::npos) {
      ++i;
      continue;
    }
    size_t j = i;
    bool has_separator = false;
    while (j < lines.size() && lines[j].find('|') != std::string_view::npos) {
      has_separator = has_separator || is_separator(lines[j]);
      ++j;
    }
    for (size_t k = i; k < j; ++k) {
      if (has_separator) {
        flags[k] = is_separator(lines[k]) ? 2 : 1;
      } else {
        std::string_view t = utf8::trim_space(lines[k]);
        flags[k] = t.starts_with('|') && std::count(t.begin(), t.end(), '|') >= 2 ? 1 : 0;
      }
    }
    i = j;
  }
  return flags;
}

std::string table_row_to_sentence(std::string_view line) {
  std::string_view t = utf8::trim_space(line);
  // Only one outer bar on each side is dropped, so an inner empty cell still splits the row.
  if (t.starts_with('|')) t.remove_prefix(1);
  if (t.ends_with('|')) t.remove_suffix(1);
  std::string joined;
  size_t start = 0;
  // The condition start <= t.size() lets the cell after the last bar be read. start passes
  // t.size() only after bar has reached t.size().
  while (start <= t.size()) {
    size_t bar = t.find('|', start);
    if (bar == std::string_view::npos) bar = t.size();
    std::string_view cell = utf8::trim_space(t.substr(start, bar - start));
    if (!cell.empty()) {
      if (!joined.empty()) joined += ", ";
      joined.append(cell);
    }
    start = bar + 1;
  }
  // A full stop is added unless the last cell already ends in . ! ? : ; or an ellipsis. For
  // example, "| Name | Age |" becomes "Name, Age.", while "|  |" gives an empty string with no
  // stop.
  if (!joined.empty()) {
    const bool closed = joined.ends_with('.') || joined.ends_with('!') || joined.ends_with('?') ||
                        joined.ends_with(':') || joined.ends_with(';') || joined.ends_with("\u2026");
    if (!closed) joined += '.';
  }
  return strip_inline(joined);
}

namespace {

// Membership is by code point only. U+200D is not in the set, so remove_emoji accepts it only as a
// joiner between two members.
bool is_emoji(char32_t c) noexcept {
  if (c >= 0x1F000 && c <= 0x1F3FA) return true;
  if (c >= 0x1F400 && c <= 0x1FAFF) return true;  // includes the skin-tone modifiers
  if (c >= 0x2600 && c <= 0x27BF) return true;
  if (c >= 0x2B05 && c <= 0x2B07) return true;
  if (c >= 0x23E9 && c <= 0x23F3) return true;
  if (c >= 0x23F8 && c <= 0x23FA) return true;
  if (c >= 0x25FB && c <= 0x25FE) return true;
  if (c >= 0xE0020 && c <= 0xE007F) return true;
  if (c >= 0x1F3FB && c <= 0x1F3FF) return true;
  switch (c) {
    case 0x2B1B: case 0x2B1C: case 0x2B50: case 0x2B55: case 0x3030: case 0x303D: case 0x3297: case 0x3299:
    case 0x25AA: case 0x25AB: case 0x25B6: case 0x25C0: case 0x24C2: case 0x231A: case 0x231B: case 0x2328:
    case 0x20E3: case 0x23CF: case 0xFE0E: case 0xFE0F:
      return true;
    default:
      return false;
  }
}

bool may_hold_emoji(std::string_view text) {
  // Every emoji character above is encoded with a lead byte of 0xE2, 0xE3,
  // 0xEF or 0xF0/0xF3.
  for (char ch : text) {
    // The check is a coarse pre-filter. A true result may also come from other characters with
    // these lead bytes, such as typographic quotes, which start with 0xE2.
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0xE2 || b == 0xE3 || b == 0xEF || b == 0xF0 || b == 0xF3) return true;
  }
  return false;
}

}  // namespace

std::string remove_emoji(std::string_view text) {
  if (!may_hold_emoji(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    const char32_t c = utf8::next(text, j);
    size_t end = i;
    // '#', '*' or a digit, optionally followed by U+FE0F, is removed only when U+20E3 follows. A
    // bare digit, or a digit followed only by U+FE0F, stays as text.
    if (c == U'#' || c == U'*' || (c >= U'0' && c <= U'9')) {
      size_t k = j;
      if (k < n && char_at(text, k) == 0xFE0F) utf8::next(text, k);
      if (k < n && char_at(text, k) == 0x20E3) {
        utf8::next(text, k);
        end = k;
      }
    } else if (is_emoji(c)) {
      end = j;
      while (end < n) {
        size_t k = end;
        char32_t d = utf8::next(text, k);
        if (is_emoji(d)) {
          end = k;
        } else if (d == 0x200D && k < n && is_emoji(char_at(text, k))) {
          end = k;
        } else {
          break;
        }
      }
    }
    // No emoji starts here, so exactly one character (j - i bytes) is copied.
    if (end == i) {
      out.append(text.substr(i, j - i));
      i = j;
      continue;
    }
    i = end;
    // Mend the spacing where the emoji stood.
    const char32_t last = out.empty() ? 0 : char_before(out, out.size());
    const char32_t next = i < n ? char_at(text, i) : 0;
    // When a letter or digit touches the removed run on both sides, a space keeps the words apart:
    // "yes👍ok" becomes "yes ok". A space before the run is dropped when the text ends there or
    // white space or closing punctuation follows: "great 🎉!" becomes "great!".
    if (last && next && is_alnum(last) && is_alnum(next)) {
      out += ' ';
    } else if (last == U' ' && (i >= n || is_space(next) || next == U'!' || next == U')' || next == U',' ||
                                next == U'.' || next == U':' || next == U';' || next == U'?')) {
      out.pop_back();
    }
  }
  return out;
}

bool is_hr_line(std::string_view line) {
  std::string_view t = utf8::trim_space(line);
  // The line is checked one code point at a time, so a lone "-" counts, and so do "- - -" and
  // "===". Any letter rejects the line.
  if (t.empty()) return false;
  for (size_t i = 0; i < t.size();) {
    char32_t c = utf8::next(t, i);
    switch (c) {
      case U'-': case U'*': case U'_': case U'=': case U'~': case U'\u2013': case U'\u2014': case U' ': case U'\t':
        break;
      default:
        return false;
    }
  }
  return true;
}

// One leading marker and the ASCII blanks after it are cut repeatedly until nothing matches, so ">
// - 1. text" reduces to "text". Leading white space is tested with is_space, but the blank after a
// marker must be a space or tab.
std::string strip_line_prefixes(std::string_view line) {
  static constexpr std::array<std::u32string_view, 22> kBullets = {
      U"-", U"*", U"+", U"\u2022", U"\u25E6", U"\u25AA", U"\u25AB", U"\u2023", U"\u25CB", U"\u25CF", U"\u25A0",
      U"\u25A1", U"\u27A4", U"\u25BA", U"\u25B6", U"\u2713", U"\u2013", U"\u2014", U"\u2043", U"\u2192", U"\u2219",
      U"\u2714"};
  std::string_view s = line;
  auto skip_blanks = [](std::string_view v, size_t k) {
    while (k < v.size() && is_blank(v[k])) ++k;
    return k;
  };
  while (true) {
    // Leading white space.
    size_t lead = 0;
    while (lead < s.size()) {
      size_t k = lead;
      if (!is_space(utf8::next(s, k))) break;
      lead = k;
    }
    s.remove_prefix(lead);
    // A line of white space only ends up empty.
    if (s.empty()) break;
    size_t cut = 0;
    if (s[0] == '#') {
      size_t k = 0;
      while (k < s.size() && s[k] == '#') ++k;
      // A heading needs one to six '#' followed by a blank or the end, so "#tag" and "#######"
      // stay.
      if (k <= 6 && (k == s.size() || (is_blank(s[k])))) cut = skip_blanks(s, k);
    } else if (s[0] == '>') {
      cut = skip_blanks(s, 1);
    } else if (ascii_digit(s[0])) {
      size_t k = 0;
      while (k < s.size() && ascii_digit(s[k])) ++k;
      // A list number has at most three digits, then '.' or ')', then a blank. So "1999. " and
      // "12.5" keep their digits.
      if (k <= 3 && k < s.size() && (s[k] == '.' || s[k] == ')') && k + 1 < s.size() && is_blank(s[k + 1])) {
        cut = skip_blanks(s, k + 1);
      }
    } else if (s.starts_with("[ ]") || s.starts_with("[x]") || s.starts_with("[X]")) {
      if (s.size() == 3 || is_blank(s[3])) cut = skip_blanks(s, 3);
    }
    if (cut == 0) {
      size_t k = 0;
      const char32_t c = utf8::next(s, k);
      for (std::u32string_view b : kBullets) {
        // Every kBullets entry is a single code point, so comparing b[0] with the first character
        // is the whole test. The bullet must be followed by a blank, so "-x" stays.
        if (b[0] == c && k < s.size() && is_blank(s[k])) {
          cut = skip_blanks(s, k);
          break;
        }
      }
    }
    if (cut == 0) break;
    s.remove_prefix(cut);
  }
  return std::string(s);
}

// [text](target) becomes its text: "see [docs](x)" gives "see docs". The text may not hold '[',
// ']' or a line feed and is limited to 500 bytes. The target must close with ')' on the same line
// within 2000 bytes. In "[a [b](c)" only the inner link matches, giving "[a b".
std::string strip_links(std::string_view text) {
  if (text.find("](") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (text[i] != '[') {
      out += text[i++];
      continue;
    }
    size_t k = i + 1;
    while (k < n && k - i - 1 <= 499 && text[k] != ']' && text[k] != '[' && text[k] != '\n') ++k;
    const bool text_ok = k < n && text[k] == ']' && k - i - 1 <= 499;
    if (text_ok && k + 1 < n && text[k + 1] == '(') {
      size_t t = k + 2;
      while (t < n && t - k - 2 <= 1999 && text[t] != ')' && text[t] != '\n') ++t;
      if (t < n && text[t] == ')' && t - k - 2 <= 1999) {
        // For an image, the '!' before the '[' has already been copied, so it is taken back:
        // "![alt](p)" leaves "alt".
        if (i > 0 && text[i - 1] == '!' && !out.empty() && out.back() == '!') out.pop_back();  // image link
        out.append(text.substr(i + 1, k - i - 1));
        i = t + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// Only marker[0] and the marker's length are used, so the marker is treated as one character
// repeated. An opener is a run of exactly that length that does not follow a letter or digit and
// is followed by a non-space. A closer has the mirrored conditions and must lie within about 1000
// characters. With "**", "a **bold** b" becomes "a bold b", while "snake_case" keeps its '_'
// because it follows a letter.
std::string remove_pairs(std::string_view text, std::string_view marker) {
  const char ch = marker[0];
  const size_t len = marker.size();
  if (text.find(ch) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  auto run_end = [&](size_t k) {
    while (k < n && text[k] == ch) ++k;
    return k;
  };
  size_t i = 0;
  while (i < n) {
    if (text[i] != ch) {
      size_t next = text.find(ch, i);
      if (next == std::string_view::npos) next = n;
      out.append(text.substr(i, next - i));
      i = next;
      continue;
    }
    // Runs are measured whole, so with "*" a "**" run is neither opener nor closer and is copied
    // intact.
    const size_t j = run_end(i);
    const bool opens = j - i == len && (i == 0 || !is_alnum(char_before(text, i))) && j < n &&
                       !is_space(char_at(text, j));
    if (opens) {
      size_t k = j;
      size_t chars = 0;
      size_t close = std::string_view::npos, close_end = 0;
      while (k < n && chars <= 1000) {
        if (text[k] == ch) {
          const size_t l = run_end(k);
          if (l - k == len && !is_space(char_before(text, k)) && (l == n || !is_alnum(char_at(text, l)))) {
            close = k;
            close_end = l;
            break;
          }
          // Runs of the wrong length inside the content are stepped over and counted toward the
          // limit.
          chars += l - k;
          k = l;
          continue;
        }
        utf8::next(text, k);
        ++chars;
      }
      if (close != std::string_view::npos) {
        out.append(text.substr(j, close - j));
        i = close_end;
        continue;
      }
    }
    out.append(text.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string strip_emphasis(std::string_view text) {
  if (text.find_first_of("*_~`") == std::string_view::npos) return std::string(text);
  std::string s(text);
  // Longer markers go first, so each pass sees only runs that earlier passes left. "***x***" and
  // "**x**" each lose exactly their own delimiters, and code spans lose their backticks but keep
  // their content.
  for (std::string_view m : {"***", "**", "*", "___", "__", "_", "~~", "``", "`"}) s = remove_pairs(s, m);
  return s;
}

std::string strip_inline(std::string_view line) {
  std::string s = strip_line_prefixes(line);
  s = strip_links(s);
  s = strip_emphasis(s);
  s = remove_emoji(s);
  // Prefixes are cut again because removing a link, emphasis or emoji can expose one. For example,
  // "🔥 - item" only becomes " - item" after remove_emoji, and this second call reduces it to
  // "item".
  return strip_line_prefixes(s);
}

// Each line loses its trailing white space. A line that is then empty only sets blank_between,
// which makes the next kept line follow "\n\n" instead of "\n". Blank lines at the start add
// nothing because out is still empty, and trailing ones are never followed by a kept line. For
// example, "a  \n\n\n b\n" gives "a\n\n b", and leading spaces stay.
std::string collapse_blank_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool blank_between = false;
  size_t start = 0;
  // start <= size also reads the empty piece after a final line feed; that piece is blank and
  // changes nothing.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(start, nl - start);
    size_t last = line.size();
    while (last > 0) {
      size_t k = last;
      if (!is_space(utf8::prev(line, k))) break;
      last = k;
    }
    line = line.substr(0, last);
    if (line.empty()) {
      blank_between = true;
    } else {
      if (!out.empty()) out += blank_between ? "\n\n" : "\n";
      out.append(line);
      blank_between = false;
    }
    start = nl + 1;
  }
  return out;
}

}  // namespace selvo::ai_detector
