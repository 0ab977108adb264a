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

// What a reader knows of its text: text already found to be UTF-8 as a whole (an answer body, decoded on
// receipt) is not checked again string by string.
enum class Utf8 : std::uint8_t { Unchecked, Valid };

class Reader {
 public:
  // Objects and arrays that may be open at once while reading values: 127, the outermost included.
  static constexpr int max_depth = 127;

  explicit Reader(std::string_view text, Utf8 utf8 = Utf8::Unchecked) noexcept
      : begin_(text.data()),
        pos_(text.data()),
        end_(text.data() + text.size()),
        check_utf8_(utf8 != Utf8::Valid) {}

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
  // A string at the current quotation mark, escapes decoded, checked to be UTF-8 unless the whole text
  // was. The view points into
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
        std::memcmp(pos_ + 1, key.data(), n) != 0) {
      return false;
    }
    pos_ += n + 2;
    return true;
  }
  // A number at the current '-' or digit.
  [[nodiscard]] bool parse_number(ParsedNumber& out);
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
  [[nodiscard]] int next_element(bool first);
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

  // Whether the innermost open bracket is the outermost one of the text.
  [[nodiscard]] bool at_outermost_level() const noexcept { return remaining_depth_ == max_depth; }

 private:
  static bool is_space(char c) noexcept { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
  static bool is_digit(char c) noexcept { return static_cast<unsigned char>(c - '0') <= 9; }
  bool fail_at(const char* at, std::string_view message);
  bool parse_colon_slow();
  int next_key_slow(bool first);
  // The separator step that arrays and objects share: `close`, the first byte after a separator, or `failed`.
  int next_separated(bool first, char close, std::string_view eof, std::string_view expected);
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
  bool check_utf8_;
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
