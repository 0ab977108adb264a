#include "velmoran_analysis/cli/dotenv.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <system_error>

#include "text/ascii.hpp"
#include "text/utf8.hpp"

namespace velmoran_analysis::dotenv {

namespace {

using Resolve = std::function<std::string(const std::string& name)>;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_reference_char(char c) {
  return text::is_ascii_alnum(c) || c == '_';
}
bool is_name_char(char c) {
  return is_reference_char(c) || c == '.';
}

void skip_blanks(std::string_view& rest) {
  while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
}

// References let a few lines grow a value without bound (each line can double the one before), so a value
// longer than Linux passes to a program as one environment entry (128 KiB) makes its line unreadable.
constexpr std::size_t max_value_size = 128 * 1024;

// Room for the longest value with its name, quotes and a comment; a longer line is not even read whole.
constexpr std::size_t max_line_size = 2 * max_value_size;

bool append_resolved(std::string& out, const std::string& value) {
  if (out.size() + value.size() > max_value_size) return false;
  out += value;
  return true;
}

// Appends what the reference just after a `$` stands for and consumes it; a `$` that starts no name is
// kept as it is. False for a `${` without a valid name and `}`, and for a value grown too long.
bool substitute(std::string_view& rest, const Resolve& resolve, std::string& out) {
  if (rest.starts_with('{')) {
    const auto close = rest.find('}');
    if (close == std::string_view::npos || close == 1) return false;
    const std::string_view name = rest.substr(1, close - 1);
    if (!std::all_of(name.begin(), name.end(), is_reference_char)) return false;
    if (!append_resolved(out, resolve(std::string(name)))) return false;
    rest.remove_prefix(close + 1);
    return true;
  }
  std::size_t length = 0;
  while (length < rest.size() && is_reference_char(rest[length])) ++length;
  if (length == 0) {
    out += '$';
    return true;
  }
  if (!append_resolved(out, resolve(std::string(rest.substr(0, length))))) return false;
  rest.remove_prefix(length);
  return true;
}

// After a closing quote only blanks and a comment may follow.
bool only_comment_left(std::string_view rest) {
  skip_blanks(rest);
  return rest.empty() || rest.starts_with('#');
}

std::optional<std::string> single_quoted(std::string_view rest) {
  const auto close = rest.find('\'');
  if (close == std::string_view::npos || !only_comment_left(rest.substr(close + 1))) return std::nullopt;
  return std::string(rest.substr(0, close));
}

std::optional<std::string> double_quoted(std::string_view rest, const Resolve& resolve) {
  std::string out;
  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    if (c == '"') return only_comment_left(rest) ? std::optional(std::move(out)) : std::nullopt;
    if (c == '$') {
      if (!substitute(rest, resolve, out)) return std::nullopt;
    } else if (c == '\\') {
      if (rest.empty()) return std::nullopt;
      const char escaped = rest.front();
      rest.remove_prefix(1);
      switch (escaped) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case '"':
        case '\\':
        case '$':
          out += escaped;
          break;
        default:
          return std::nullopt;
      }
    } else {
      out += c;
    }
  }
  return std::nullopt;  // no closing quote
}

std::optional<std::string> unquoted(std::string_view raw, const Resolve& resolve) {
  for (std::size_t i = 1; i < raw.size(); ++i) {
    if (raw[i] == '#' && is_blank(raw[i - 1])) {
      raw = raw.substr(0, i);
      break;
    }
  }
  std::string_view rest = text::trim(raw);
  std::string out;
  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    if (c != '$') {
      out += c;
    } else if (!substitute(rest, resolve, out)) {
      return std::nullopt;
    }
  }
  return out;
}

enum class LineKind { Empty, Assignment, Bad };

LineKind parse_line(std::string_view line, const Resolve& resolve, Assignment& assignment) {
  if (line.find('\0') != std::string_view::npos || !text::is_valid_utf8(line)) return LineKind::Bad;
  std::string_view rest = line;
  skip_blanks(rest);
  if (rest.empty() || rest.starts_with('#')) return LineKind::Empty;
  if (rest.starts_with("export") && rest.size() > 6 && is_blank(rest[6])) {
    rest.remove_prefix(6);
    skip_blanks(rest);
  }
  std::size_t length = 0;
  while (length < rest.size() && is_name_char(rest[length])) ++length;
  if (length == 0) return LineKind::Bad;
  std::string name(rest.substr(0, length));
  rest.remove_prefix(length);
  skip_blanks(rest);
  if (!rest.starts_with('=')) return LineKind::Bad;
  rest.remove_prefix(1);
  std::string_view start = rest;
  skip_blanks(start);
  std::optional<std::string> value;
  if (start.starts_with('\'')) {
    value = single_quoted(start.substr(1));
  } else if (start.starts_with('"')) {
    value = double_quoted(start.substr(1), resolve);
  } else {
    value = unquoted(rest, resolve);
  }
  if (!value) return LineKind::Bad;
  assignment = {std::move(name), std::move(*value)};
  return LineKind::Assignment;
}

// The assignments of the lines taken so far; references see the environment first, then earlier lines.
class Assignments {
 public:
  explicit Assignments(const Lookup& lookup)
      : resolve_([this, &lookup](const std::string& name) {
          if (auto value = lookup(name)) return std::move(*value);
          // The first assignment of a name is the one that counts, as a later one would not replace it.
          const auto earlier =
              std::find_if(list_.begin(), list_.end(), [&](const Assignment& a) { return a.first == name; });
          return earlier == list_.end() ? std::string() : earlier->second;
        }) {}
  Assignments(const Assignments&) = delete;
  Assignments& operator=(const Assignments&) = delete;

  // False for a line that cannot be read, which ends the loading.
  bool take(std::string_view line) {
    if (line.size() > max_line_size) return false;
    // Some editors start the file with a UTF-8 byte-order mark; it is no part of the first name.
    if (first_line_ && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    first_line_ = false;
    if (line.ends_with('\r')) line.remove_suffix(1);
    Assignment assignment;
    const LineKind kind = parse_line(line, resolve_, assignment);
    if (kind == LineKind::Assignment) list_.push_back(std::move(assignment));
    return kind != LineKind::Bad;
  }
  [[nodiscard]] std::vector<Assignment> release() && { return std::move(list_); }

 private:
  std::vector<Assignment> list_;
  Resolve resolve_;
  bool first_line_ = true;
};

// Hands the file's lines to `take` until it refuses one, a line grows past max_line_size or the end; false
// when reading fails. Only one line is held at a time, so a huge file costs no more than its first lines.
bool take_lines(int fd, Assignments& assignments) {
  std::string line;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) {
      if (!line.empty()) static_cast<void>(assignments.take(line));
      return true;
    }
    std::string_view chunk(buffer, static_cast<std::size_t>(got));
    for (auto end = chunk.find('\n'); end != std::string_view::npos; end = chunk.find('\n')) {
      line.append(chunk.substr(0, end));
      if (!assignments.take(line)) return true;
      line.clear();
      chunk.remove_prefix(end + 1);
    }
    line.append(chunk);
    if (line.size() > max_line_size) return true;
  }
}

}  // namespace

std::vector<Assignment> parse(std::string_view text, const Lookup& lookup) {
  Assignments assignments(lookup);
  while (!text.empty()) {
    const auto end = text.find('\n');
    if (!assignments.take(text.substr(0, end))) break;
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return std::move(assignments).release();
}

std::optional<std::filesystem::path> find(const std::filesystem::path& start) {
  std::filesystem::path directory = start;
  while (true) {
    const std::filesystem::path candidate = directory / ".env";
    std::error_code error;
    const auto status = std::filesystem::status(candidate, error);
    if (std::filesystem::is_regular_file(status)) return candidate;
    // Anything but absence (a folder that cannot be searched, say) ends the search.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
      return std::nullopt;
    }
    if (!directory.has_relative_path()) return std::nullopt;
    directory = directory.parent_path();
  }
}

void load_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const Lookup lookup = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
  };
  Assignments assignments(lookup);
  bool readable = false;
  try {
    readable = take_lines(fd, assignments);
  } catch (const std::bad_alloc&) {
    // Counted as a file that cannot be read.
  }
  ::close(fd);
  if (!readable) return;
  for (const auto& [name, value] : std::move(assignments).release()) ::setenv(name.c_str(), value.c_str(), 0);
}

void load() {
  std::error_code error;
  const std::filesystem::path working = std::filesystem::current_path(error);
  if (error) return;
  if (const auto file = find(working)) load_file(*file);
}

}  // namespace velmoran_analysis::dotenv
