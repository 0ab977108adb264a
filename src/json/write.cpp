#include "json/write.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "json/string_scan.hpp"

namespace json::detail {

namespace {

// What each byte needs when written inside a JSON string: 0 nothing, 'u' a \u00XX escape, else the
// letter after the backslash.
struct Escapes {
  char code[256] = {};
  constexpr Escapes() {
    for (int c = 0; c < 0x20; ++c) code[c] = 'u';
    code[static_cast<unsigned char>('\b')] = 'b';
    code[static_cast<unsigned char>('\t')] = 't';
    code[static_cast<unsigned char>('\n')] = 'n';
    code[static_cast<unsigned char>('\f')] = 'f';
    code[static_cast<unsigned char>('\r')] = 'r';
    code[static_cast<unsigned char>('"')] = '"';
    code[static_cast<unsigned char>('\\')] = '\\';
  }
};
constexpr Escapes escapes{};

constexpr char hex_digits[] = "0123456789abcdef";

}  // namespace

void write_text(Output& out, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  out.push('"');
  for (;;) {
    // The bytes that need an escape are the ones that end a plain run when reading.
    const char* const special = scan_to_string_special(p, end);
    out.append(p, static_cast<std::size_t>(special - p));
    if (special == end) break;
    const auto c = static_cast<unsigned char>(*special);
    const char code = escapes.code[c];
    if (code == 'u') {
      const char escaped[6] = {'\\', 'u', '0', '0', hex_digits[c >> 4], hex_digits[c & 0xF]};
      out.append(escaped, sizeof escaped);
    } else {
      const char escaped[2] = {'\\', code};
      out.append(escaped, sizeof escaped);
    }
    p = special + 1;
  }
  out.push('"');
}

void write_integer(Output& out, std::int64_t value) {
  char text[20];  // "-9223372036854775808"
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, static_cast<std::size_t>(result.ptr - text));
}

void write_float(Output& out, double value) {
  std::string text;
  append_float(text, value);
  out.append(text);
}

void write_uuid(Output& out, const text::Uuid& value) {
  char text[38];
  char* p = text;
  *p++ = '"';
  for (std::size_t i = 0; i < value.bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *p++ = '-';
    *p++ = hex_digits[value.bytes[i] >> 4];
    *p++ = hex_digits[value.bytes[i] & 0xF];
  }
  *p++ = '"';
  out.append(text, static_cast<std::size_t>(p - text));
}

void write_newline_indent(Output& out, int depth) {
  out.push('\n');
  out.fill(static_cast<std::size_t>(depth) * 2, ' ');
}

}  // namespace json::detail
