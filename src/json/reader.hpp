#pragma once
// The pull tokenizer under the record reader and the generic value. It works on the whole text in place,
// keeps the first failure it meets, and computes a line and column only when it reports one.
//
// Every operation returns false once it has failed; the caller then unwinds without reading further.
// Failures come in two sorts, as the record rules need them: syntax failures carry the position where
// the tokenizer stood, while record failures (wrong type, missing member) get their position when the
// value that raised them is complete (fix_position).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "json/error.hpp"

namespace json {

// Byte equality without a library call: keys are short and compared often.
inline bool same_bytes(const char* p, const char* q, std::size_t n) noexcept {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      if (std::memcmp(p + i, q + i, 8) != 0) return false;
    }
    return std::memcmp(p + n - 8, q + n - 8, 8) == 0;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

// A number as it was read: an integer without fraction or exponent stays an integer when it fits
// (negative ones as Signed, -0 excepted), everything else is a float.
struct ParsedNumber {
  enum class Kind : std::uint8_t { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
  double float_value = 0;

  // How a rejection names the number: "integer `5`" or "floating point `1.5`".
  [[nodiscard]] std::string unexpected() const;
};

class Reader {
 public:
  // Objects and arrays that may be open at once while reading values: 127, the outermost included.
  static constexpr int max_depth = 127;

  explicit Reader(std::string_view text) noexcept
      : begin_(text.data()), pos_(text.data()), end_(text.data() + text.size()) {}

  // The next byte after white space, not consumed; -1 at the end of the text.
  [[nodiscard]] int peek_token() noexcept {
    while (pos_ != end_ && is_space(*pos_)) ++pos_;
    return pos_ != end_ ? static_cast<unsigned char>(*pos_) : -1;
  }
  void eat() noexcept { ++pos_; }

  // Failures. Each returns false so that callers can `return r.fail_…(…)`.
  bool fail_peek(std::string_view message);  // at the byte not yet consumed
  bool fail_here(std::string_view message);  // after the bytes consumed
  bool fail_custom(std::string message);     // position given by fix_position
  // Gives a pending record failure the position where the reader stands now.
  void fix_position();
  [[nodiscard]] bool positioned() const noexcept { return positioned_; }
  [[nodiscard]] Error take_error() { return std::move(error_); }

  // Opening of an object or array at the current byte: counts the level and consumes the bracket;
  // fails with "recursion limit exceeded" one level beyond the limit.
  [[nodiscard]] bool enter();
  void leave() noexcept { ++remaining_depth_; }

  // The rest of a literal whose first byte was consumed ("ull" after 'n').
  [[nodiscard]] bool parse_ident(std::string_view rest);
  // A string at the current quotation mark, escapes decoded, checked to be UTF-8. The view points into
  // the text when there were no escapes and into the reader's scratch space otherwise; it lives until
  // the next string is read.
  [[nodiscard]] bool parse_string(std::string_view& out);
  [[nodiscard]] bool parse_string(std::string& out);
  // Whether the string at the current quotation mark is exactly `key`, written without escapes; if so
  // it is consumed. `key` must be printable ASCII without quotation mark or backslash, so that the raw
  // match is the decoded match. Never fails.
  [[nodiscard]] bool match_plain_string(std::string_view key) noexcept {
    const std::size_t n = key.size();
    if (static_cast<std::size_t>(end_ - pos_) < n + 2 || pos_[n + 1] != '"' ||
        !same_bytes(pos_ + 1, key.data(), n)) {
      return false;
    }
    pos_ += n + 2;
    return true;
  }
  // A number at the current '-' or digit.
  [[nodiscard]] bool parse_number(ParsedNumber& out);
  // The common case of a number, a non-negative integer of at most 18 digits, at the current byte; it is
  // consumed only when that is what is here, and anything else is left to parse_number.
  [[nodiscard]] bool parse_short_unsigned(std::uint64_t& out) noexcept {
    const char* p = pos_;
    const char* const limit = p + (end_ - p < 18 ? end_ - p : 18);
    std::uint64_t value = 0;
    if (p != end_ && *p == '0') {
      ++p;
    } else {
      while (p != limit && is_digit(*p)) value = value * 10 + static_cast<std::uint64_t>(*p++ - '0');
      if (p == pos_) return false;
    }
    if (p != end_ && (is_digit(*p) || *p == '.' || *p == 'e' || *p == 'E')) return false;
    pos_ = p;
    out = value;
    return true;
  }
  // A colon between key and value.
  [[nodiscard]] bool parse_colon() {
    if (pos_ != end_ && *pos_ == ':') [[likely]] {
      ++pos_;
      return true;
    }
    return parse_colon_slow();
  }
  // One value of any shape, checked and dropped; iterative, so depth is not limited.
  [[nodiscard]] bool skip_value();
  // "invalid type: <what is here>, expected <expected>", after reading the value that is here;
  // a syntax failure inside that value wins.
  bool invalid_type(std::string_view expected);
  // Only white space may follow the value.
  [[nodiscard]] bool end();

  // After a record failure inside an object or array the closing bracket is still consumed, so that
  // the failure's position falls after it, as the rest of the record rules expect.
  void settle_after_object_failure() noexcept;
  void settle_after_array_failure() noexcept;

  // Returned by next_element and next_key once they have failed.
  static constexpr int failed = -2;
  // The separator before the next element of an array or member of an object: the first byte of the
  // element (a quotation mark for a key), not consumed; ']' or '}' at the end; `failed`.
  [[nodiscard]] int next_element(bool first) {
    // Compact text: the separator and the element's first byte are adjacent.
    if (!first && end_ - pos_ >= 2 && *pos_ == ',' && !is_space(pos_[1]) && pos_[1] != ']') [[likely]] {
      ++pos_;
      return static_cast<unsigned char>(*pos_);
    }
    return next_element_slow(first);
  }
  [[nodiscard]] int next_key(bool first) {
    if (end_ - pos_ >= 2 && pos_[first ? 0 : 1] == '"' && (first || *pos_ == ',')) [[likely]] {
      if (!first) ++pos_;
      return '"';
    }
    return next_key_slow(first);
  }
  // The closing bracket after the members that a record or list expects.
  [[nodiscard]] bool end_array();
  [[nodiscard]] bool end_object() {
    if (pos_ != end_ && *pos_ == '}') [[likely]] {
      ++pos_;
      return true;
    }
    return end_object_slow();
  }

  // Bytes before the reader's position and after it; a list at the outermost level guesses its length
  // from these.
  [[nodiscard]] std::size_t offset() const noexcept { return static_cast<std::size_t>(pos_ - begin_); }
  [[nodiscard]] std::size_t remaining() const noexcept { return static_cast<std::size_t>(end_ - pos_); }
  // Whether the innermost open bracket is the outermost one of the text.
  [[nodiscard]] bool at_outermost_level() const noexcept { return remaining_depth_ == max_depth; }

 private:
  static bool is_space(char c) noexcept { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
  static bool is_digit(char c) noexcept { return static_cast<unsigned char>(c - '0') <= 9; }
  bool fail_at(const char* at, std::string_view message);
  bool parse_colon_slow();
  int next_element_slow(bool first);
  int next_key_slow(bool first);
  bool end_object_slow();
  bool parse_escape();
  bool parse_unicode_escape();
  bool decode_hex(std::uint16_t& out);
  bool skip_string();
  bool skip_escape();
  bool skip_number();

  const char* begin_;
  const char* pos_;
  const char* end_;
  int remaining_depth_ = max_depth + 1;
  bool positioned_ = true;
  Error error_;
  std::string scratch_;
  std::string frames_;  // open brackets while skipping
};

namespace messages {
inline constexpr std::string_view eof_value = "EOF while parsing a value";
inline constexpr std::string_view eof_string = "EOF while parsing a string";
inline constexpr std::string_view eof_list = "EOF while parsing a list";
inline constexpr std::string_view eof_object = "EOF while parsing an object";
inline constexpr std::string_view expected_colon = "expected `:`";
inline constexpr std::string_view expected_list_comma_or_end = "expected `,` or `]`";
inline constexpr std::string_view expected_object_comma_or_end = "expected `,` or `}`";
inline constexpr std::string_view expected_ident = "expected ident";
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view invalid_escape = "invalid escape";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view number_out_of_range = "number out of range";
inline constexpr std::string_view invalid_unicode = "invalid unicode code point";
inline constexpr std::string_view control_character =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view key_must_be_string = "key must be a string";
inline constexpr std::string_view lone_surrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view trailing_comma = "trailing comma";
inline constexpr std::string_view trailing_characters = "trailing characters";
inline constexpr std::string_view unexpected_end_of_hex = "unexpected end of hex escape";
inline constexpr std::string_view recursion_limit = "recursion limit exceeded";
}  // namespace messages

}  // namespace json
