#pragma once
// ASCII-only helpers for protocol tokens, names and hex digits: no locale involved, bytes above 0x7F
// unchanged.

#include <string>
#include <string_view>

namespace text {

[[nodiscard]] constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

[[nodiscard]] constexpr bool is_ascii_alnum(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The value of a hex digit of either letter case, or -1 for any other byte.
[[nodiscard]] constexpr int hex_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text with A-Z lowered; every other byte unchanged.
[[nodiscard]] std::string ascii_lower(std::string_view text);

// Whether the two are equal but for the letter case of A-Z (how header names and level names compare).
[[nodiscard]] bool equal_ignoring_case(std::string_view a, std::string_view b);

// The text without leading and trailing bytes of `blanks`.
[[nodiscard]] std::string_view trim(std::string_view text, std::string_view blanks = " \t");

}  // namespace text
