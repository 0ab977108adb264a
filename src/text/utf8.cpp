/*
 * Checks, decodes and encodes UTF-8. Whole-text validation goes to simdjson, while next_code_point
 * takes one sequence at a time through a position its caller holds. lossy_utf8 joins the two:
 * well-formed text is copied at once, and other text is stepped through, which ends because every
 * step consumes at least one byte.
 */
#include "text/utf8.hpp"

#include <simdjson.h>

namespace text {

namespace {

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

std::optional<char32_t> next_code_point(std::string_view bytes, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  ++pos;
  if (lead < 0x80) return lead;

  // The range allowed for the second byte is what rules out overlong forms, surrogates and values
  // above U+10FFFF; the remaining bytes are plain continuations.
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    // After E0, a second byte below A0 would give a value under U+0800, which fits in two bytes;
    // after ED, one above 9F would give a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Stray continuation bytes, C0, C1 and F5 to FF end here with just that one byte consumed.
    return std::nullopt;
  }

  for (std::size_t i = 1; i < length; ++i) {
    if (pos >= bytes.size()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(bytes[pos]);
    const bool allowed = i == 1 ? (byte >= low && byte <= high) : is_continuation(byte);
    // The offending byte is not consumed: it may start the next sequence.
    if (!allowed) return std::nullopt;
    // Each continuation adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (byte & 0x3F);
    ++pos;
  }
  return value;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_valid_utf8(std::string_view bytes) {
  return simdjson::validate_utf8(bytes.data(), bytes.size());
}

std::string lossy_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t start = pos;
    if (next_code_point(bytes, pos)) {
      out.append(bytes.substr(start, pos - start));
    } else {
      // One U+FFFD stands for the whole failed step: F0 9F 41 becomes one replacement followed by
      // "A".
      out += "\xEF\xBF\xBD";
    }
  }
  return out;
}

}  // namespace text
