#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace text {

// A UUID as its 16 bytes; written in the 36-character lower-case hyphenated form.
struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // Accepts the hyphenated form, 32 bare hex digits, the braced form and the "urn:uuid:" form (either
  // letter case); the error is the parser's reason, without any prefix.
  [[nodiscard]] static tl::expected<Uuid, std::string> parse(std::string_view text);
  [[nodiscard]] std::string to_string() const;

  friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

}  // namespace text
