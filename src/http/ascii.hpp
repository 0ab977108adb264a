#pragma once
// ASCII-only text helpers for protocol tokens (header names, schemes, charset labels): no locale involved.

#include <string>
#include <string_view>

namespace http {

[[nodiscard]] constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with A-Z lowered; every other byte unchanged.
[[nodiscard]] std::string ascii_lower(std::string_view text);

// Whether the two are equal but for the letter case of A-Z (how header names compare).
[[nodiscard]] bool same_name(std::string_view a, std::string_view b);

// The text without leading and trailing bytes of `blanks`.
[[nodiscard]] std::string_view trim(std::string_view text, std::string_view blanks = " \t");

}  // namespace http
