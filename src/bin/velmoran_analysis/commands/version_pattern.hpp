#pragma once
// The version pattern of the selection: compiled once per run, searched in every version. The engine is
// ICU's regular expressions, whose \d, \w and \s are Unicode's digits, word characters and white space.

#include <cstddef>
#include <memory>
#include <string_view>

#include <unicode/regex.h>
#include <tl/expected.hpp>

#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

class VersionPattern {
 public:
  // Whether the pattern matches anywhere in the version (anchored only by its own ^ and $); fails with
  // VersionRegexMatchError when the search runs past the engine's time or memory limit.
  [[nodiscard]] tl::expected<bool, Error> search(std::string_view version) const;

 private:
  friend tl::expected<VersionPattern, Error> compile_version_pattern(std::string_view pattern);
  explicit VersionPattern(std::unique_ptr<icu::RegexPattern> compiled);

  std::unique_ptr<icu::RegexPattern> compiled_;
};

// The longest pattern compiled, in the engine's syntax (where \b and \B are 31 bytes each): past it the
// engine's compile time grows out of proportion.
inline constexpr std::size_t max_version_pattern_size = 16 * 1024;

// The pattern compiled case-sensitive, Unicode-aware and unanchored; \b and \B between word and non-word
// characters, (?P<name>...) as (?<name>...), \pL as \p{L}. Fails with VersionRegexCompileError, whose
// text shows the pattern and marks the fault on several lines, or names the size limit.
[[nodiscard]] tl::expected<VersionPattern, Error> compile_version_pattern(std::string_view pattern);

}  // namespace velmoran_analysis
