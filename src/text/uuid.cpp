/*
 * Parses UUID texts in two stages and prints them back. Uuid::parse picks the form by length and
 * hands the digits to parse_digits, which only says whether they were good. When that fails, or no
 * form fits, describe_failure scans the input again to word the reason, so accepted texts never
 * pay for diagnostics.
 */
#include "text/uuid.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include <fmt/format.h>

#include "text/ascii.hpp"

namespace text {

namespace {

// Offsets and lengths of the five groups in the 36-character form; the hyphens sit one before each
// later start, at 8, 13, 18 and 23.
constexpr std::array<std::size_t, 5> group_starts{0, 9, 14, 19, 24};
constexpr std::array<std::size_t, 5> group_lengths{8, 4, 4, 4, 12};
constexpr std::string_view urn_prefix = "urn:uuid:";

bool has_urn_prefix(std::string_view text) noexcept {
  return text.size() >= urn_prefix.size() &&
         equal_ignoring_case(text.substr(0, urn_prefix.size()), urn_prefix);
}

struct HexTable {
  std::int8_t value[256] = {};
  constexpr HexTable() {
    // Bytes that are not hex digits hold -1, whose sign bit parse_digits relies on.
    for (int c = 0; c < 256; ++c) value[c] = static_cast<std::int8_t>(hex_value(static_cast<char>(c)));
  }
};
constexpr HexTable hex_table{};

// 16 bytes from 32 hex digits; with hyphens, the digits sit around the four fixed hyphen positions.
bool parse_digits(std::string_view text, bool hyphenated, Uuid& out) noexcept {
  // Both tables give the position of each byte's high digit; the low digit is the next character.
  static constexpr std::array<std::uint8_t, 16> simple_at{0,  2,  4,  6,  8,  10, 12, 14,
                                                          16, 18, 20, 22, 24, 26, 28, 30};
  static constexpr std::array<std::uint8_t, 16> hyphenated_at{0,  2,  4,  6,  9,  11, 14, 16,
                                                              19, 21, 24, 26, 28, 30, 32, 34};
  // The indexing is unchecked, so the caller must pass exactly 36 characters when hyphenated and
  // 32 otherwise.
  if (hyphenated && (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')) return false;
  const auto& at = hyphenated ? hyphenated_at : simple_at;
  int invalid = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    const int high = hex_table.value[static_cast<unsigned char>(text[at[i]])];
    const int low = hex_table.value[static_cast<unsigned char>(text[at[i] + 1])];
    // A single -1 makes the accumulated value negative for good, so one test after the loop covers
    // all 32 digits. By then `out` may hold meaningless bytes, which parse drops on failure.
    invalid |= high | low;
    out.bytes[i] = static_cast<std::uint8_t>((high << 4) | (low & 0xF));
  }
  return invalid >= 0;
}

// Why the text is no UUID, found by looking at it more closely than the fast path does.
std::string describe_failure(std::string_view input) {
  std::string_view body = input;
  // Characters stripped before the body, added back so that reported positions count from 1 in the
  // full input: in "{g}" the "g" is found at 2.
  std::size_t offset = 0;
  bool simple = false;
  if (input.size() >= 2 && input.front() == '{' && input.back() == '}') {
    body = input.substr(1, input.size() - 2);
    offset = 1;
  } else if (has_urn_prefix(input)) {
    body = input.substr(urn_prefix.size());
    offset = urn_prefix.size();
  } else {
    simple = true;
  }

  std::size_t hyphens = 0;
  std::array<std::size_t, 4> bounds{};
  for (std::size_t i = 0; i < body.size(); ++i) {
    const auto c = static_cast<unsigned char>(body[i]);
    if (c >= 0x80) {
      // Name the whole character, not one of its bytes.
      std::size_t length = 1;
      while (i + length < body.size() && (static_cast<unsigned char>(body[i + length]) & 0xC0) == 0x80)
        ++length;
      return fmt::format(
          "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found "
          "`{}` at {}",
          body.substr(i, length), i + offset + 1);
    }
    if (c == '-') {
      // Only the first four positions are stored, but counting goes on so that the group count
      // below is right.
      if (hyphens < bounds.size()) bounds[hyphens] = i;
      ++hyphens;
    } else if (hex_value(static_cast<char>(c)) < 0) {
      return fmt::format(
          "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found "
          "`{}` at {}",
          static_cast<char>(c), i + offset + 1);
    }
  }
  // Only unwrapped text without hyphens is judged by length; a braced or URN body without them is
  // reported as one group.
  if (hyphens == 0 && simple) {
    return fmt::format("invalid length: expected length 32 for simple format, found {}", input.size());
  }
  if (hyphens != 4) return fmt::format("invalid group count: expected 5, found {}", hyphens + 1);
  for (std::size_t group = 0; group < 4; ++group) {
    // The first misplaced hyphen returns, so earlier groups are known to fit and the subtraction
    // cannot wrap. A first hyphen at 7 reports group 0 with 7 found instead of 8.
    if (bounds[group] != group_starts[group + 1] - 1) {
      return fmt::format("invalid group length in group {}: expected {}, found {}", group,
                         group_lengths[group], bounds[group] - group_starts[group]);
    }
  }
  const std::size_t last = body.size() >= group_starts[4] ? body.size() - group_starts[4] : 0;
  return fmt::format("invalid group length in group 4: expected 12, found {}", last);
}

}  // namespace

tl::expected<Uuid, std::string> Uuid::parse(std::string_view text) {
  Uuid uuid;
  bool ok = false;
  if (text.size() == 32) {
    ok = parse_digits(text, false, uuid);
  } else if (text.size() == 36) {
    ok = parse_digits(text, true, uuid);
  } else if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
    ok = parse_digits(text.substr(1, 36), true, uuid);
  } else if (text.size() == 45 && has_urn_prefix(text)) {
    ok = parse_digits(text.substr(urn_prefix.size()), true, uuid);
  }
  if (ok) return uuid;
  return tl::unexpected(describe_failure(text));
}

std::string Uuid::to_string() const {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens go before bytes 4, 6, 8 and 10, which yields digit groups of 8, 4, 4, 4 and 12.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[bytes[i] >> 4];
    out += hex[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace text
