#pragma once
// The nearest known name for a mistyped option or subcommand.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmoran_analysis {

// The number of single-character insertions, deletions, substitutions and swaps of neighbours that
// turn `a` into `b` (bytes, not characters); cannot fail.
[[nodiscard]] std::size_t edit_distance(std::string_view a, std::string_view b);

// The candidate closest to `word`, leading dashes aside, when it is close enough to be a likely typo:
// at most two edits, or a third of the candidate's length; the first of equally close ones.
[[nodiscard]] std::optional<std::string> most_similar(std::string_view word,
                                                      const std::vector<std::string>& candidates);

}  // namespace velmoran_analysis
