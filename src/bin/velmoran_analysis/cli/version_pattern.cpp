/*
 * Compiles a version pattern and, when that fails, builds a message that shows where the pattern
 * is broken. The engine's error code first leads to a byte range, found by a small bracket scan or
 * by searching for the engine's error argument. That range is then converted to columns and drawn
 * as carets below the line it starts on. A pattern that exceeds the memory budget skips this
 * drawing and gets a one-line message.
 */
#include "velmoran_analysis/cli/version_pattern.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "text/utf8.hpp"

namespace velmoran_analysis {

namespace {

// An empty result means there is no wording for the code; compiler_text then falls back to the
// engine's own message.
std::string_view description(re2::RE2::ErrorCode code) {
  switch (code) {
    case re2::RE2::ErrorBadEscape:
      return "unrecognized escape sequence";
    case re2::RE2::ErrorBadCharClass:
      return "invalid character class";
    case re2::RE2::ErrorBadCharRange:
      return "invalid character class range";
    case re2::RE2::ErrorMissingBracket:
      return "unclosed character class";
    case re2::RE2::ErrorMissingParen:
      return "unclosed group";
    case re2::RE2::ErrorUnexpectedParen:
      return "unopened group";
    case re2::RE2::ErrorTrailingBackslash:
      return "incomplete escape sequence";
    case re2::RE2::ErrorRepeatArgument:
      return "repetition operator missing expression";
    case re2::RE2::ErrorRepeatSize:
      return "invalid repetition count";
    case re2::RE2::ErrorRepeatOp:
      return "invalid repetition operator";
    case re2::RE2::ErrorBadPerlOp:
      return "unsupported group syntax";
    case re2::RE2::ErrorBadUTF8:
      return "invalid UTF-8";
    case re2::RE2::ErrorBadNamedCapture:
      return "invalid capture group name";
    default:
      return {};
  }
}

// Where the bracket or parenthesis without a partner is: the engine names only the whole pattern for
// those. Escapes and the insides of classes are skipped.
std::optional<std::size_t> unbalanced(std::string_view pattern, re2::RE2::ErrorCode code) {
  // Positions of the groups still open, innermost last.
  std::vector<std::size_t> open;
  std::optional<std::size_t> class_start;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      // Steps over the escaped byte, inside classes too because this test comes first. A trailing
      // backslash simply ends the loop.
      ++i;
    } else if (class_start) {
      // A closing bracket right after "[" or "[^" is a literal member of the class. In "[]a]" the
      // one at 1 is therefore passed over and the one at 3 closes; in "[^]a]" it is the one at 4.
      if (c == ']' && i > *class_start + 1 && !(i == *class_start + 2 && pattern[*class_start + 1] == '^')) {
        class_start.reset();
      }
    } else if (c == '[') {
      class_start = i;
    } else if (c == '(') {
      open.push_back(i);
    } else if (c == ')') {
      // With no group open the scan cannot go on; the position is useful only if this is the fault
      // the engine reported.
      if (open.empty()) return code == re2::RE2::ErrorUnexpectedParen ? std::optional(i) : std::nullopt;
      open.pop_back();
    }
  }
  if (code == re2::RE2::ErrorMissingBracket) return class_start;
  // In "a(b(c)" the groups open at 1 and 3, the one at 3 is closed, and 1 is returned.
  if (code == re2::RE2::ErrorMissingParen && !open.empty()) return open.back();
  return std::nullopt;
}

// The byte range of the pattern that the error points at.
std::pair<std::size_t, std::size_t> fault_span(const re2::RE2& compiled, std::string_view pattern) {
  const re2::RE2::ErrorCode code = compiled.error_code();
  if (const auto at = unbalanced(pattern, code)) return {*at, *at + 1};
  const std::string& argument = compiled.error_arg();
  // Takes the first occurrence of the argument in the pattern. Without an argument or a match, the
  // empty range at the pattern's end is used.
  const auto at = argument.empty() ? std::string_view::npos : pattern.find(argument);
  if (at == std::string_view::npos) return {pattern.size(), pattern.size()};
  return {at, at + argument.size()};
}

// Carets are placed by code points, not bytes, so that a multi-byte character before the fault
// does not push them too far right. The loop relies on next_code_point to advance pos.
std::size_t code_points(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    (void)text::next_code_point(bytes, pos);
    ++count;
  }
  return count;
}

// The pattern indented on its lines, carets under the faulty part, and the description.
std::string compiler_text(const re2::RE2& compiled, std::string_view pattern) {
  const auto [begin, end] = fault_span(compiled, pattern);
  std::string out = "regex parse error:\n";
  std::size_t line_start = 0;
  while (true) {
    const auto line_end = std::min(pattern.find('\n', line_start), pattern.size());
    out += fmt::format("    {}\n", pattern.substr(line_start, line_end - line_start));
    // Both ends are included because a fault may sit on the line break itself or at the end of the
    // pattern. The next line starts one past line_end, so just one line gets carets.
    if (begin >= line_start && begin <= line_end) {
      // At least one byte is marked, and a fault running over a line break is cut off at its first
      // line. For "a(b" the range 1 to 2 gives column 1 and width 1; an empty range at the end
      // gives no code points, which the minimum width below raises to one caret.
      const std::size_t marked_end = std::min(std::max(end, begin + 1), line_end + 1);
      const std::size_t column = code_points(pattern.substr(line_start, begin - line_start));
      const std::size_t width =
          std::max<std::size_t>(1, code_points(pattern.substr(begin, marked_end - begin)));
      out += fmt::format("    {}{}\n", std::string(column, ' '), std::string(width, '^'));
    }
    if (line_end >= pattern.size()) break;
    line_start = line_end + 1;
  }
  const std::string_view described = description(compiled.error_code());
  out += fmt::format("error: {}", described.empty() ? std::string_view(compiled.error()) : described);
  return out;
}

}  // namespace

tl::expected<std::unique_ptr<re2::RE2>, Error> compile_version_pattern(std::string_view pattern) {
  re2::RE2::Options options;
  options.set_log_errors(false);  // the error is reported once, by the caller
  // A bad pattern does not throw; the object is built anyway and has to be asked with ok().
  auto compiled = std::make_unique<re2::RE2>(pattern, options);
  if (!compiled->ok()) {
    // Over the memory budget the pattern is valid, only too big: there is no place in it to point at, and
    // echoing a pattern of that size would bury the reason.
    if (compiled->error_code() == re2::RE2::ErrorPatternTooLarge) {
      return tl::unexpected(Error(error_kind::VersionRegexCompileError{
          fmt::format("compiled regex exceeds size limit of {} bytes", options.max_mem())}));
    }
    return tl::unexpected(Error(error_kind::VersionRegexCompileError{compiler_text(*compiled, pattern)}));
  }
  return compiled;
}

}  // namespace velmoran_analysis
