/*
 * Measures how far a typed word is from known names and picks the nearest one. The distance is
 * built row by row from the prefixes of both words. The selection then strips leading dashes from
 * both sides, discards names that are too far away, and keeps the smallest distance.
 */
#include "velmoran_analysis/cli/suggest.hpp"

#include <algorithm>

namespace velmoran_analysis {

namespace {

std::string_view without_dashes(std::string_view word) {
  while (word.starts_with('-')) word.remove_prefix(1);
  return word;
}

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Three rows suffice: a swap of neighbours looks back two rows.
  std::vector<std::size_t> before(b.size() + 1);
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        // "ab" against "ba" costs 2 by substitution, but before[0] + 1 gives 1.
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // The oldest row becomes the next scratch row; previous ends as the last finished one.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::optional<std::string> most_similar(std::string_view word, const std::vector<std::string>& candidates) {
  const std::string_view bare = without_dashes(word);
  std::optional<std::string> best;
  std::size_t best_distance = 0;
  for (const std::string& candidate : candidates) {
    const std::string_view name = without_dashes(candidate);
    const std::size_t distance = edit_distance(bare, name);
    // The limit grows with the name: 2 edits up to 8 bytes, 3 from 9, 4 from 12. Distance 0 is no
    // typo and is passed over.
    if (distance == 0 || distance > std::max<std::size_t>(2, name.size() / 3)) continue;
    if (!best || distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace velmoran_analysis
