// Markup removal for the machine-text detector: the steps that turn a text
// copied from a chat window (Markdown, HTML, LaTeX, tables, emoji, thinking
// sections) into plain lines. Each function takes a text and returns a new
// one, or the text unchanged when its trigger characters do not occur.
// preprocess.h chains them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace selvo::ai_detector {

// Every "<think>" ... "</think>" block (ASCII case ignored) becomes two line
// feeds; text before a closing tag without an opening one is dropped (and
// replaced by two line feeds); an unclosed block drops the rest.
std::string remove_think_blocks(std::string_view text);

// HTML comments and tags removed; block-ending tags leave a line feed.
std::string strip_html(std::string_view text);

// LaTeX math and commands replaced by a space; braces removed when anything
// was replaced.
std::string strip_latex(std::string_view text);

// Per line: 0 ordinary, 1 table row, 2 table separator row.
std::vector<uint8_t> table_flags(const std::vector<std::string_view>& lines);

// A table row as a sentence: its non-empty cells joined with ", ".
std::string table_row_to_sentence(std::string_view line);

// Emoji sequences and keycaps removed, with the spacing around them mended.
std::string remove_emoji(std::string_view text);

// A horizontal rule: non-empty after trimming and made of - * _ = ~ – —,
// spaces and tabs only.
bool is_hr_line(std::string_view line);

// Line prefixes (headings, quotes, bullets, numbers, check boxes), links,
// emphasis and emoji of one line.
std::string strip_inline(std::string_view line);
std::string strip_line_prefixes(std::string_view line);
std::string strip_links(std::string_view text);
std::string strip_emphasis(std::string_view text);
std::string remove_pairs(std::string_view text, std::string_view marker);

// Trailing white space of lines removed, blank lines at both ends dropped,
// runs of blank lines between two lines reduced to one.
std::string collapse_blank_lines(std::string_view text);

}  // namespace selvo::ai_detector
