// Scope warnings: the detector's model was trained on prose, and two kinds
// of text fall outside what it judges reliably. Poems get no verdict;
// academic prose gets its verdict with a warning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace selvo::ai_detector {

enum class ScopeKind : uint8_t { Poem = 0, Academic = 1 };
std::string_view scope_kind_name(ScopeKind k);  // "poem", "academic"

struct ScopeWarning {
  ScopeKind kind = ScopeKind::Poem;
  std::string message;

  bool operator==(const ScopeWarning&) const = default;
};

// Short lines, few of them ending in "." or ":", no list layout.
bool looks_like_poem(std::string_view text);

// The warning for `text` as the caller gave it (before preprocessing).
std::optional<ScopeWarning> out_of_scope(std::string_view text);

}  // namespace selvo::ai_detector
