#include "json/write.hpp"

#include <sys/mman.h>

#include <charconv>
#include <cstdint>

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

void write_text(std::string& out, std::string_view text) {
  out += '"';
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    // The bytes that need an escape are the ones that end a plain run when reading.
    const char* special = scan_to_string_special(p, end);
    out.append(p, special);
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
  out += '"';
}

void write_integer(std::string& out, std::int64_t value) {
  char buf[24];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, result.ptr);
}

void write_uuid(std::string& out, const text::Uuid& value) {
  // Built whole and appended once: one capacity check instead of one per character.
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

void prefer_huge_pages(std::string& out) noexcept {
  constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(out.data());
  const std::uintptr_t first = (begin + huge_page - 1) & ~(huge_page - 1);
  const std::uintptr_t last = (begin + out.capacity()) & ~(huge_page - 1);
  // Advice only: where the kernel has no huge pages to give, the buffer is used as it is.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void write_newline_indent(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

}  // namespace json::detail
