#include "velmoran_analysis/commands/version_pattern.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <unicode/parseerr.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "text/debug.hpp"
#include "text/utf8.hpp"

namespace velmoran_analysis {

namespace {

// ICU counts a search's time in units of 10,000 backtracking steps. A thousand units take about a fifth of
// a second on a current machine, far more than any search of a version text needs.
constexpr std::int32_t time_limit = 1000;

// ICU's own \b and \B skip marks and format characters; these look at the word characters of \w alone.
constexpr std::string_view word_boundary = "(?:(?<=\\w)(?!\\w)|(?<!\\w)(?=\\w))";
constexpr std::string_view not_word_boundary = "(?:(?<=\\w)(?=\\w)|(?<!\\w)(?!\\w))";

enum class Token : std::uint8_t {
  Plain,
  Escape,
  Quoted,
  Comment,
  ClassOpen,
  ClassClose,
  GroupOpen,
  GroupClose
};

struct Piece {
  Token token;
  std::size_t begin;
  std::size_t end;
  bool in_class;  // inside a character class; for ClassOpen, a nested one
};

std::size_t code_point_end(std::string_view text, std::size_t pos) {
  (void)text::next_code_point(text, pos);
  return pos;
}

std::size_t after(std::string_view text, std::string_view closing, std::size_t from) {
  const std::size_t found = text.find(closing, from);
  return found == std::string_view::npos ? text.size() : found + closing.size();
}

// The pattern split where ICU's syntax gives characters their meaning: escapes (with the braces of \p{..},
// \N{..} and \x{..}, and \pL with its letter), \Q...\E quotes, (?#...) comments, the brackets of
// classes, nested ones too, and the parentheses of groups ("(?P<" as one piece).
std::vector<Piece> pieces(std::string_view pattern) {
  std::vector<Piece> out;
  int depth = 0;
  for (std::size_t pos = 0; pos < pattern.size();) {
    const std::string_view rest = pattern.substr(pos);
    const bool in_class = depth > 0;
    Token token = Token::Plain;
    std::size_t end = code_point_end(pattern, pos);
    if (rest.starts_with("\\Q")) {
      token = Token::Quoted;
      end = after(pattern, "\\E", pos + 2);
    } else if (rest.front() == '\\') {
      token = Token::Escape;
      if (end < pattern.size()) end = code_point_end(pattern, end);
      const bool braced = rest.size() > 1 && std::string_view("pPNx").find(rest[1]) != std::string_view::npos;
      const bool property = rest.starts_with("\\p") || rest.starts_with("\\P");
      if (braced && end < pattern.size() && pattern[end] == '{') {
        end = after(pattern, "}", end);
      } else if (property && end < pattern.size()) {
        end = code_point_end(pattern, end);
      }
    } else if (!in_class && rest.starts_with("(?#")) {
      token = Token::Comment;
      end = after(pattern, ")", pos);
    } else if (rest.front() == '[') {
      token = Token::ClassOpen;
      ++depth;
      if (end < pattern.size() && pattern[end] == '^') ++end;
      if (end < pattern.size() && pattern[end] == ']') ++end;  // a literal, first in the class
    } else if (in_class && rest.front() == ']') {
      token = Token::ClassClose;
      --depth;
    } else if (!in_class && rest.front() == '(') {
      token = Token::GroupOpen;
      if (rest.starts_with("(?P<")) end = pos + 4;
    } else if (!in_class && rest.front() == ')') {
      token = Token::GroupClose;
    }
    out.push_back({token, pos, end, in_class});
    pos = end;
  }
  return out;
}

// The pattern in ICU's syntax, with the byte of the pattern that each of its bytes stands for (and one
// more entry for its end), so that ICU's errors can be shown in the pattern as given.
struct Translated {
  std::string text;
  std::vector<std::size_t> origin;

  void add(std::string_view part, std::size_t from) {
    text += part;
    origin.insert(origin.end(), part.size(), from);
  }
  void copy(std::string_view pattern, std::size_t begin, std::size_t end) {
    for (std::size_t pos = begin; pos < end; ++pos) add(pattern.substr(pos, 1), pos);
  }
};

Translated icu_syntax(std::string_view pattern, const std::vector<Piece>& parts) {
  Translated out;
  for (const Piece& piece : parts) {
    const std::string_view part = pattern.substr(piece.begin, piece.end - piece.begin);
    const bool escape = piece.token == Token::Escape;
    if (escape && !piece.in_class && (part == "\\b" || part == "\\B")) {
      out.add(part == "\\b" ? word_boundary : not_word_boundary, piece.begin);
    } else if (escape && part.size() > 2 && part[2] != '{' && (part[1] == 'p' || part[1] == 'P')) {
      out.add(std::string(part.substr(0, 2)) + "{", piece.begin);
      out.copy(pattern, piece.begin + 2, piece.end);
      out.add("}", piece.end - 1);
    } else if (piece.token == Token::GroupOpen && part == "(?P<") {
      out.copy(pattern, piece.begin, piece.begin + 2);
      out.copy(pattern, piece.begin + 3, piece.end);
    } else {
      out.copy(pattern, piece.begin, piece.end);
    }
  }
  out.origin.push_back(pattern.size());
  return out;
}

// The byte of the text that ICU's parse error names: ICU counts lines from 1, ended by CR, LF, CR LF, NEL
// or LS, and within the line the code points read up to and including the faulty one.
std::size_t fault_byte(std::string_view text, const UParseError& where) {
  std::int32_t line = 1;
  std::int32_t column = 0;
  std::size_t last_read = 0;
  char32_t previous = 0;
  for (std::size_t pos = 0;;) {
    if (line > where.line || (line == where.line && column >= where.offset)) {
      return column == 0 ? pos : last_read;
    }
    if (pos >= text.size()) return text.size();
    const std::size_t start = pos;
    const char32_t c = text::next_code_point(text, pos).value_or(U'\uFFFD');
    if (c == U'\r' || c == U'\u0085' || c == U'\u2028' || (c == U'\n' && previous != U'\r')) {
      ++line;
      column = 0;
    } else if (c != U'\n') {
      ++column;
      last_read = start;
    }
    previous = c;
  }
}

struct Unbalanced {
  std::size_t at;
  bool unopened;
};

// The bracket or parenthesis without a partner: ICU names only the end of the pattern for those.
std::optional<Unbalanced> unbalanced(const std::vector<Piece>& parts, Token open, Token close) {
  std::vector<std::size_t> opened;
  for (const Piece& piece : parts) {
    if (piece.token == open) {
      opened.push_back(piece.begin);
    } else if (piece.token == close) {
      if (opened.empty()) return Unbalanced{piece.begin, true};
      opened.pop_back();
    }
  }
  if (opened.empty()) return std::nullopt;
  return Unbalanced{opened.back(), false};
}

// Where the error is in the pattern as given, as a byte range, and what it is.
struct Fault {
  std::size_t begin;
  std::size_t end;
  std::string description;
};

std::string_view description(UErrorCode status) {
  switch (status) {
    case U_REGEX_PROPERTY_SYNTAX:
      return "invalid Unicode property";
    case U_REGEX_INVALID_BACK_REF:
      return "invalid back reference";
    case U_REGEX_INVALID_FLAG:
      return "invalid flag";
    case U_REGEX_LOOK_BEHIND_LIMIT:
      return "look-behind without a bounded length";
    case U_REGEX_SET_CONTAINS_STRING:
      return "character class holds a string";
    case U_REGEX_INVALID_RANGE:
      return "invalid character class range";
    case U_REGEX_INVALID_CAPTURE_GROUP_NAME:
      return "invalid capture group name";
    case U_REGEX_OCTAL_TOO_BIG:
      return "octal escape above \\377";
    case U_REGEX_UNIMPLEMENTED:
      return "unsupported syntax";
    case U_REGEX_PATTERN_TOO_BIG:
      return "pattern too large for the engine";
    case U_REGEX_INTERNAL_ERROR:  // what ICU reports when its parser's stack of open groups is full
      return "groups nested too deeply";
    default:
      return u_errorName(status);
  }
}

class FaultFinder {
 public:
  FaultFinder(std::string_view pattern, const std::vector<Piece>& parts) : pattern_(pattern), parts_(parts) {}

  [[nodiscard]] Fault find(std::size_t at, UErrorCode status) const {
    switch (status) {
      case U_REGEX_MISSING_CLOSE_BRACKET: {
        const auto open = unbalanced(parts_, Token::ClassOpen, Token::ClassClose);
        return one(open ? open->at : at, "unclosed character class");
      }
      case U_REGEX_MISMATCHED_PAREN: {
        const auto paren = unbalanced(parts_, Token::GroupOpen, Token::GroupClose);
        return one(paren ? paren->at : at, paren && paren->unopened ? "unopened group" : "unclosed group");
      }
      case U_REGEX_BAD_INTERVAL:
      case U_REGEX_MAX_LT_MIN:
        return interval(at, "invalid repetition count");
      case U_REGEX_NUMBER_TOO_BIG:
        return interval(at, "number too large");
      case U_REGEX_RULE_SYNTAX:
        if (is(at, "{")) return interval(at, "repetition operator missing expression");
        return one(at, is(at, "*+?") ? "repetition operator missing expression" : "syntax error");
      case U_REGEX_BAD_ESCAPE_SEQUENCE:
        return one(at,
                   pattern_.substr(at) == "\\" ? "incomplete escape sequence" : "invalid escape sequence");
      default:
        return one(at, description(status));
    }
  }

 private:
  [[nodiscard]] bool is(std::size_t at, std::string_view any_of) const {
    return at < pattern_.size() && any_of.find(pattern_[at]) != std::string_view::npos;
  }

  // The code point at `at`, or the whole escape it belongs to.
  [[nodiscard]] Fault one(std::size_t at, std::string_view what) const {
    for (const Piece& piece : parts_) {
      if (piece.token == Token::Escape && piece.begin <= at && at < piece.end) {
        return {piece.begin, piece.end, std::string(what)};
      }
    }
    const std::size_t end = at < pattern_.size() ? code_point_end(pattern_, at) : at;
    return {at, end, std::string(what)};
  }

  // The count in braces that holds `at`.
  [[nodiscard]] Fault interval(std::size_t at, std::string_view what) const {
    const std::size_t open = pattern_.rfind('{', at);
    if (open == std::string_view::npos) return one(at, what);
    return {open, std::min(after(pattern_, "}", open), pattern_.size()), std::string(what)};
  }

  std::string_view pattern_;
  const std::vector<Piece>& parts_;
};

std::size_t code_points(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < bytes.size(); pos = code_point_end(bytes, pos)) ++count;
  return count;
}

// The pattern indented on its lines, carets under the faulty part, and the description.
std::string compiler_text(std::string_view pattern, const Fault& fault) {
  std::string out = "regex parse error:\n";
  std::size_t line_start = 0;
  while (true) {
    const auto line_end = std::min(pattern.find('\n', line_start), pattern.size());
    out += fmt::format("    {}\n", pattern.substr(line_start, line_end - line_start));
    if (fault.begin >= line_start && fault.begin <= line_end) {
      const std::size_t marked_end = std::min(std::max(fault.end, fault.begin + 1), line_end + 1);
      const std::size_t column = code_points(pattern.substr(line_start, fault.begin - line_start));
      const std::size_t width =
          std::max<std::size_t>(1, code_points(pattern.substr(fault.begin, marked_end - fault.begin)));
      out += fmt::format("    {}{}\n", std::string(column, ' '), std::string(width, '^'));
    }
    if (line_end >= pattern.size()) break;
    line_start = line_end + 1;
  }
  out += fmt::format("error: {}", fault.description);
  return out;
}

Error compile_error(std::string text) {
  return Error(error_kind::VersionRegexCompileError{std::move(text)});
}

std::string match_failure(std::string_view version, UErrorCode status) {
  const std::string quoted = text::debug_quoted(version);
  if (status == U_REGEX_TIME_OUT)
    return fmt::format("the search in version {} ran past the time limit", quoted);
  if (status == U_REGEX_STACK_OVERFLOW) {
    return fmt::format("the search in version {} ran past the memory limit", quoted);
  }
  return fmt::format("the search in version {} failed: {}", quoted, u_errorName(status));
}

}  // namespace

VersionPattern::VersionPattern(std::unique_ptr<icu::RegexPattern> compiled)
    : compiled_(std::move(compiled)) {}

tl::expected<bool, Error> VersionPattern::search(std::string_view version) const {
  if (version.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return tl::unexpected(Error(error_kind::VersionRegexMatchError{
        fmt::format("a version of {} bytes is too long to search", version.size())}));
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(version.data(), static_cast<std::int32_t>(version.size())));
  const std::unique_ptr<icu::RegexMatcher> matcher(compiled_->matcher(text, status));
  if (U_SUCCESS(status)) matcher->setTimeLimit(time_limit, status);
  const bool found = U_SUCCESS(status) && matcher->find(status);
  if (U_FAILURE(status)) {
    return tl::unexpected(Error(error_kind::VersionRegexMatchError{match_failure(version, status)}));
  }
  return found;
}

tl::expected<VersionPattern, Error> compile_version_pattern(std::string_view pattern) {
  // Echoing a pattern of that size would bury the reason.
  if (pattern.size() > max_version_pattern_size) {
    return tl::unexpected(compile_error(
        fmt::format("the pattern is longer than the size limit of {} bytes", max_version_pattern_size)));
  }
  const std::vector<Piece> parts = pieces(pattern);
  const Translated translated = icu_syntax(pattern, parts);
  if (translated.text.size() > max_version_pattern_size) {
    return tl::unexpected(compile_error(fmt::format(
        "the pattern grows past the size limit of {} bytes in the engine's syntax (\\b and \\B take {} "
        "bytes each)",
        max_version_pattern_size, word_boundary.size())));
  }
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  // Only the line feed ends a line, for ., ^ and $ alike.
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(translated.text), UREGEX_UNIX_LINES, where, status));
  if (U_FAILURE(status)) {
    const std::size_t at = translated.origin[fault_byte(translated.text, where)];
    return tl::unexpected(
        compile_error(compiler_text(pattern, FaultFinder(pattern, parts).find(at, status))));
  }
  return VersionPattern(std::move(compiled));
}

}  // namespace velmoran_analysis
