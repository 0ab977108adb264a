#include "json/write.hpp"

#include <sys/mman.h>

#include <algorithm>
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
  // The bytes that need an escape are the ones that end a plain run when reading.
  const char* special = scan_to_string_special(p, end);
  if (special == end) {
    char* at = out.room(text.size() + 2);
    at[0] = '"';
    std::memcpy(at + 1, p, text.size());
    at[text.size() + 1] = '"';
    out.commit(text.size() + 2);
    return;
  }
  out.push('"');
  for (;;) {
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
    special = scan_to_string_special(p, end);
  }
  out.push('"');
}

void write_integer(Output& out, std::int64_t value) {
  constexpr std::size_t longest = 20;  // "-9223372036854775808"
  char* at = out.room(longest);
  const auto result = std::to_chars(at, at + longest, value);
  out.commit(static_cast<std::size_t>(result.ptr - at));
}

void write_float(Output& out, double value) {
  std::string text;
  append_float(text, value);
  out.append(text);
}

void write_uuid(Output& out, const text::Uuid& value) {
  char* const text = out.room(38);
  char* p = text;
  *p++ = '"';
  for (std::size_t i = 0; i < value.bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *p++ = '-';
    *p++ = hex_digits[value.bytes[i] >> 4];
    *p++ = hex_digits[value.bytes[i] & 0xF];
  }
  *p++ = '"';
  out.commit(static_cast<std::size_t>(p - text));
}

void write_newline_indent(Output& out, int depth) {
  out.push('\n');
  out.fill(static_cast<std::size_t>(depth) * 2, ' ');
}

}  // namespace json::detail

namespace json {

namespace {

// Asks the kernel to back a large buffer with huge pages: faulting a fresh buffer in 4 KiB at a time
// otherwise costs more than writing the text into it.
void prefer_huge_pages(std::string& text) noexcept {
  constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
  const std::uintptr_t first = (begin + huge_page - 1) & ~(huge_page - 1);
  const std::uintptr_t last = (begin + text.capacity()) & ~(huge_page - 1);
  // Advice only: where the kernel has no huge pages to give, the buffer is used as it is.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void Output::grow(std::size_t n) {
  const std::size_t needed = length_ + n;
  if (needed > text_.capacity()) reserve(std::max(text_.capacity() * 2, needed));
  // Only a little beyond what is needed is zeroed, so that pages are first touched as the text reaches
  // them and storage reserved but never reached is never touched.
  constexpr std::size_t ahead = 64 << 10;
  text_.resize(std::min(text_.capacity(), needed + ahead));
}

void Output::reserve(std::size_t total) {
  if (total <= text_.capacity()) return;
  text_.reserve(total);
  prefer_huge_pages(text_);
}

}  // namespace json
