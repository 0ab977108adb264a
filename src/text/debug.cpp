#include "text/debug.hpp"

#include <unicode/uchar.h>

#include <cstdint>
#include <iterator>
#include <optional>

#include <fmt/format.h>

#include "text/utf8.hpp"

namespace text {

namespace {

// Ill-formed bytes cannot be shown as themselves; each maximal ill-formed subpart is escaped as the
// replacement character, so that it stays apart from a real U+FFFD in the text.
constexpr char32_t replacement = 0xFFFD;

void append_hex_escape(std::string& out, char32_t c) {
  fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(c));
}

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool is_not_printable(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    case U_SPACE_SEPARATOR:
      return c != U' ';
    default:
      return false;
  }
}

bool is_grapheme_extend(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND) != 0;
}

// Quotes the text; `escape` appends a code point's escape and returns true, or returns false to keep
// the code point as itself.
template <class Escape>
std::string quote(std::string_view utf8, Escape escape) {
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const std::optional<char32_t> decoded = next_code_point(utf8, pos);
    if (!decoded) {
      append_hex_escape(out, replacement);
      continue;
    }
    const char32_t c = *decoded;
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (!escape(out, c)) out.append(utf8.substr(start, pos - start));
  }
  out += '"';
  return out;
}

}  // namespace

std::string debug_quoted(std::string_view utf8) {
  return quote(utf8, [](std::string& out, char32_t c) {
    if (!is_control(c)) return false;
    append_hex_escape(out, c);
    return true;
  });
}

std::string debug_quoted_strict(std::string_view utf8) {
  return quote(utf8, [](std::string& out, char32_t c) {
    if (c == 0) {
      out += "\\0";
      return true;
    }
    if (!is_control(c) && !is_not_printable(c) && !is_grapheme_extend(c)) return false;
    append_hex_escape(out, c);
    return true;
  });
}

}  // namespace text
