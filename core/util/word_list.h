// Word lists compiled in as resources (see util/resource.h): UTF-8 text with
// one entry a line; empty lines and lines starting with "#" are comments.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace selvo {

// The entries of a word-list text in file order, as views into `text`
// (which must outlive them). A CR before the line feed is not part of an
// entry.
std::vector<std::string_view> word_list_entries(std::string_view text);

// The same entries as a set.
std::unordered_set<std::string> word_list_set(std::string_view text);

}  // namespace selvo
