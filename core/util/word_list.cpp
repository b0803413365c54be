/*
 * Splits a word-list text into its entry lines, skipping empty lines and lines that start with
 * "#", and word_list_set gathers the same entries into a set, so both functions follow one parsing
 * rule.
 */
#include "util/word_list.h"

namespace selvo {

std::vector<std::string_view> word_list_entries(std::string_view text) {
  std::vector<std::string_view> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(pos, end - pos);
    // A line that holds only "\r" becomes empty here and is then dropped like any other empty
    // line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() != '#') out.push_back(line);
    // end + 1 steps past the line feed; with no line feed left, end is text.size(), so pos goes
    // past it and the loop stops. For "a\n", pos becomes 2, which equals the size, so no empty
    // entry follows.
    pos = end + 1;
  }
  return out;
}

std::unordered_set<std::string> word_list_set(std::string_view text) {
  std::unordered_set<std::string> out;
  for (std::string_view w : word_list_entries(text)) out.emplace(w);
  return out;
}

}  // namespace selvo
