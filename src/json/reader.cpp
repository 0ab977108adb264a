/*
 * Tokenizes JSON text in place with one cursor, pos_, that moves forward through the whole text.
 * The parse functions produce values for the record reader, while the skip functions check the
 * same grammar for values nobody keeps. Each step returns false or `failed` after storing a
 * message and position in error_, and callers stop there. Decoded strings share scratch_, so a
 * view from parse_string must be used before the next string is read. Open brackets are counted by
 * enter and leave for values that are read, and stacked in frames_ for values that are skipped.
 */
#include "json/reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "json/float_text.hpp"
#include "json/string_scan.hpp"
#include "text/ascii.hpp"
#include "text/debug.hpp"
#include "text/utf8.hpp"

namespace json {

// Float leaves the switch by break, so the last line serves it and every path returns a text.
std::string ParsedNumber::unexpected() const {
  switch (kind) {
    case Kind::Unsigned:
      return fmt::format("integer `{}`", unsigned_value);
    case Kind::Signed:
      return fmt::format("integer `{}`", signed_value);
    case Kind::Float:
      break;
  }
  return fmt::format("floating point `{}`", display_float(float_value));
}

bool Reader::fail_at(const char* at, std::string_view message) {
  const std::string_view before(begin_, static_cast<std::size_t>(at - begin_));
  const std::size_t newline = before.rfind('\n');
  const std::size_t line_start = newline == std::string_view::npos ? 0 : newline + 1;
  error_.message.assign(message);
  error_.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.begin() + line_start, '\n'));
  error_.column = before.size() - line_start;
  positioned_ = true;
  return false;
}

// One past the unread byte makes the column name that byte; at the end of the text there is no
// byte to count.
bool Reader::fail_peek(std::string_view message) {
  return fail_at(pos_ == end_ ? end_ : pos_ + 1, message);
}

// The last consumed byte is the one named, so callers step over an offending byte before they fail
// here.
bool Reader::fail_here(std::string_view message) {
  return fail_at(pos_, message);
}

// Clearing positioned_ marks the failure as pending: the enclosing record may still move past its
// closing bracket before fix_position sets line and column.
bool Reader::fail_custom(std::string message) {
  error_.message = std::move(message);
  error_.line = 0;
  error_.column = 0;
  positioned_ = false;
  return false;
}

// Does nothing for a failure that already has its place, so enclosing records can call it again
// while unwinding and the innermost position stays. The message is moved out first because fail_at
// writes into error_.message.
void Reader::fix_position() {
  if (positioned_) return;
  std::string message = std::move(error_.message);
  fail_at(pos_, message);
}

// The counter starts at 128, so 127 levels bring it to 1 and the next would reach 0. That level is
// given back before failing, because callers do not call leave after a failed enter.
bool Reader::enter() {
  if (--remaining_depth_ == 0) {
    ++remaining_depth_;
    return fail_peek(messages::recursion_limit);
  }
  ++pos_;
  return true;
}

// A wrong byte is consumed before the comparison fails, so the position names it. What follows the
// literal is not looked at here: in "nullx" the x is left for the next separator or end check.
bool Reader::parse_ident(std::string_view rest) {
  for (const char expected : rest) {
    if (pos_ == end_) return fail_here(messages::eof_value);
    if (*pos_++ != expected) return fail_here(messages::expected_ident);
  }
  return true;
}

// Copies the characters, so `out` outlives the scratch space; on failure it keeps its old content.
bool Reader::parse_string(std::string& out) {
  std::string_view view;
  if (!parse_string(view)) return false;
  out.assign(view.data(), view.size());
  return true;
}

// `start` marks the beginning of the run not yet copied. Without escapes the result is a view of
// the text itself. For a\nb written with an escape, "a" is appended at the backslash, parse_escape
// appends the line feed, and "b" follows at the closing quotation mark.
bool Reader::parse_string(std::string_view& out) {
  ++pos_;  // the opening quotation mark
  const char* start = pos_;
  bool copied = false;
  bool non_ascii = false;
  for (;;) {
    pos_ = scan_to_string_special(pos_, end_, non_ascii);
    if (pos_ == end_) return fail_here(messages::eof_string);
    const char c = *pos_;
    if (c == '"') {
      if (copied) {
        scratch_.append(start, pos_);
        out = scratch_;
      } else {
        out = std::string_view(start, static_cast<std::size_t>(pos_ - start));
      }
      ++pos_;
      // Checked on the complete decoded string, after the closing quotation mark is consumed, so
      // that a failure is placed behind the string.
      if (non_ascii && check_utf8_ && !text::is_valid_utf8(out)) return fail_here(messages::invalid_unicode);
      return true;
    }
    if (c == '\\') {
      // Scratch is cleared at the first escape only; a later one must keep what was already
      // decoded.
      if (!copied) {
        scratch_.clear();
        copied = true;
      }
      scratch_.append(start, pos_);
      ++pos_;
      if (!parse_escape()) return false;
      start = pos_;
      continue;
    }
    // The scan stopped at neither a quotation mark nor a backslash; stepping over the byte puts
    // the position on it.
    ++pos_;
    return fail_here(messages::control_character);
  }
}

// Expects the backslash to be consumed and scratch_ to hold the text before it, since the decoded
// character is appended there.
bool Reader::parse_escape() {
  if (pos_ == end_) return fail_here(messages::eof_string);
  switch (*pos_++) {
    case '"':
      scratch_ += '"';
      return true;
    case '\\':
      scratch_ += '\\';
      return true;
    case '/':
      scratch_ += '/';
      return true;
    case 'b':
      scratch_ += '\b';
      return true;
    case 'f':
      scratch_ += '\f';
      return true;
    case 'n':
      scratch_ += '\n';
      return true;
    case 'r':
      scratch_ += '\r';
      return true;
    case 't':
      scratch_ += '\t';
      return true;
    case 'u':
      return parse_unicode_escape();
    default:
      return fail_here(messages::invalid_escape);
  }
}

bool Reader::decode_hex(std::uint16_t& out) {
  // Too few bytes for four digits counts as a text that ended inside the string, so the cursor
  // goes to the end before the position is taken.
  if (end_ - pos_ < 4) {
    pos_ = end_;
    return fail_here(messages::eof_string);
  }
  int value = 0;
  bool valid = true;
  for (int i = 0; i < 4; ++i) {
    const int digit = text::hex_value(pos_[i]);
    valid = valid && digit >= 0;
    // The mask keeps a negative result for a non-digit out of the shift; `valid` remembers it, and
    // the failure comes after all four bytes are consumed. For 00e9 the value goes 0, 0, 14, 233.
    value = (value << 4) | (digit & 0xF);
  }
  pos_ += 4;
  if (!valid) return fail_here(messages::invalid_escape);
  out = static_cast<std::uint16_t>(value);
  return true;
}

bool Reader::parse_unicode_escape() {
  std::uint16_t first = 0;
  if (!decode_hex(first)) return false;
  // The second half of a surrogate pair cannot come first.
  if (first >= 0xDC00 && first <= 0xDFFF) return fail_here(messages::lone_surrogate);
  if (first < 0xD800 || first > 0xDBFF) {
    text::append_utf8(scratch_, first);
    return true;
  }
  for (const char expected : {'\\', 'u'}) {
    if (pos_ == end_) return fail_here(messages::eof_string);
    if (*pos_++ != expected) return fail_here(messages::unexpected_end_of_hex);
  }
  std::uint16_t second = 0;
  if (!decode_hex(second)) return false;
  if (second < 0xDC00 || second > 0xDFFF) return fail_here(messages::lone_surrogate);
  // Each half carries ten bits. For D83D DE00 these are 0x3D and 0x200: 0x3D shifted by ten is
  // 0xF400, together 0xF600, and adding 0x10000 gives U+1F600.
  text::append_utf8(scratch_,
                    0x10000 + ((static_cast<std::uint32_t>(first - 0xD800) << 10) | (second - 0xDC00u)));
  return true;
}

// Needs a byte at the cursor, '-' or a digit. The grammar is checked by hand while integers are
// summed up; only floats go through from_chars, over the text from `start`, sign included.
bool Reader::parse_number(ParsedNumber& out) {
  const char* const start = pos_;
  const bool positive = *pos_ != '-';
  if (!positive) ++pos_;
  if (pos_ == end_) return fail_here(messages::eof_value);

  // The integer part; beyond u64 it is kept only as text for the float conversion.
  std::uint64_t significand = 0;
  bool is_float = false;
  // Tells whether any digit before the exponent is other than 0, which decides what an enormous
  // exponent means.
  bool nonzero = false;
  const char* int_begin = pos_;
  const char first = *pos_++;
  if (first == '0') {
    // A zero may not lead further digits: 01 is refused, while 0, 0.5 and 0e1 go on.
    if (pos_ != end_ && is_digit(*pos_)) return fail_peek(messages::invalid_number);
  } else if (first >= '1' && first <= '9') {
    nonzero = true;
    significand = static_cast<std::uint64_t>(first - '0');
    // Nineteen digits always fit; only longer integers need the overflow checks below.
    const char* const unchecked_end = pos_ + std::min<std::ptrdiff_t>(end_ - pos_, 18);
    while (pos_ != unchecked_end && is_digit(*pos_)) {
      significand = significand * 10 + static_cast<std::uint64_t>(*pos_ - '0');
      ++pos_;
    }
    while (pos_ != end_ && is_digit(*pos_)) {
      const auto digit = static_cast<std::uint64_t>(*pos_ - '0');
      std::uint64_t next = 0;
      // 18446744073709551616 is one above the largest u64: its first 19 digits fit, and adding the
      // final 6 overflows. The remaining digits are then only stepped over, and the partial
      // significand is not used again.
      if (__builtin_mul_overflow(significand, 10, &next) || __builtin_add_overflow(next, digit, &next)) {
        is_float = true;
        while (pos_ != end_ && is_digit(*pos_)) ++pos_;
        break;
      }
      significand = next;
      ++pos_;
    }
  } else {
    return fail_here(messages::invalid_number);
  }
  const char* int_end = pos_;

  const char* frac_begin = pos_;
  if (pos_ != end_ && *pos_ == '.') {
    is_float = true;
    ++pos_;
    frac_begin = pos_;
    while (pos_ != end_ && is_digit(*pos_)) {
      nonzero = nonzero || *pos_ != '0';
      ++pos_;
    }
    // At least one digit must follow the point, so "1." and "1.e5" both fail.
    if (pos_ == frac_begin) {
      return fail_peek(pos_ != end_ ? messages::invalid_number : messages::eof_value);
    }
  }
  const char* frac_end = pos_;

  std::int64_t exponent = 0;
  if (pos_ != end_ && (*pos_ == 'e' || *pos_ == 'E')) {
    is_float = true;
    ++pos_;
    bool positive_exp = true;
    if (pos_ != end_ && (*pos_ == '+' || *pos_ == '-')) positive_exp = *pos_++ == '+';
    if (pos_ == end_) return fail_here(messages::eof_value);
    if (!is_digit(*pos_)) {
      ++pos_;
      return fail_here(messages::invalid_number);
    }
    std::int32_t exp = *pos_++ - '0';
    while (pos_ != end_ && is_digit(*pos_)) {
      const int digit = *pos_++ - '0';
      // Tested before multiplying, so exp never overflows: at 214748364 a further 7 still fits and
      // an 8 does not.
      if (exp > std::numeric_limits<std::int32_t>::max() / 10 ||
          (exp == std::numeric_limits<std::int32_t>::max() / 10 &&
           digit > std::numeric_limits<std::int32_t>::max() % 10)) {
        // Such an exponent settles the result without a conversion: 1e99999999999 is out of range,
        // while 0e99999999999 and 1e-99999999999 become zero with the sign of the number.
        if (nonzero && positive_exp) return fail_here(messages::number_out_of_range);
        while (pos_ != end_ && is_digit(*pos_)) ++pos_;
        out.kind = ParsedNumber::Kind::Float;
        out.float_value = positive ? 0.0 : -0.0;
        return true;
      }
      exp = exp * 10 + digit;
    }
    exponent = positive_exp ? exp : -static_cast<std::int64_t>(exp);
  }

  if (!is_float) {
    if (positive) {
      out.kind = ParsedNumber::Kind::Unsigned;
      out.unsigned_value = significand;
    } else if (significand != 0 && significand <= std::uint64_t{1} << 63) {
      out.kind = ParsedNumber::Kind::Signed;
      // Subtracting in unsigned arithmetic also covers the lowest i64: 2^63 negated is 2^63 again,
      // which converts to -2^63, where negating a signed value would overflow.
      out.signed_value = static_cast<std::int64_t>(0 - significand);
    } else {
      // -0 and integers below i64 become floats.
      out.kind = ParsedNumber::Kind::Float;
      out.float_value = -static_cast<double>(significand);
    }
    return true;
  }

  double value = 0;
  // from_chars reports overflow and underflow with the same code and leaves `value` unchanged, so
  // the two are told apart below.
  const auto [end, ec] = std::from_chars(start, pos_, value);
  if (ec == std::errc::result_out_of_range) {
    // Decimal magnitude of the leading digit decides between too large and too small.
    std::int64_t magnitude = exponent;
    // 1e400 gives 400 + 1 = 401 and fails as too large; 0.001e-400 has two zeros after the point,
    // gives -400 - 2 = -402 and becomes zero. Values outside the range of a double lie far from 1,
    // so the sign of the magnitude is enough.
    if (*int_begin != '0') {
      magnitude += int_end - int_begin;
    } else {
      const char* p = frac_begin;
      while (p != frac_end && *p == '0') ++p;
      magnitude -= p - frac_begin;
    }
    if (magnitude > 0) return fail_here(messages::number_out_of_range);
    value = positive ? 0.0 : -0.0;
  } else if (ec != std::errc() || end != pos_) {
    return fail_here(messages::invalid_number);
  }
  out.kind = ParsedNumber::Kind::Float;
  out.float_value = value;
  return true;
}

// Takes over from parse_colon when white space stands before the colon or the colon is absent.
bool Reader::parse_colon_slow() {
  const int c = peek_token();
  if (c == ':') {
    ++pos_;
    return true;
  }
  return fail_peek(c == -1 ? messages::eof_object : messages::expected_colon);
}

// Starts behind the opening quotation mark, which the caller consumed, unlike parse_string.
// Nothing is decoded and the bytes are not checked to be UTF-8.
bool Reader::skip_string() {
  for (;;) {
    pos_ = scan_to_string_special(pos_, end_);
    if (pos_ == end_) return fail_here(messages::eof_string);
    const char c = *pos_++;
    if (c == '"') return true;
    if (c != '\\') return fail_here(messages::control_character);
    // Escapes are stepped over whole, so that an escaped quotation mark does not end the string.
    if (!skip_escape()) return false;
  }
}

// Accepts the same letters after the backslash as parse_escape; the two lists must stay in step.
bool Reader::skip_escape() {
  if (pos_ == end_) return fail_here(messages::eof_string);
  switch (*pos_++) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return true;
    case 'u': {
      // Whether the code point is a valid one matters only for values that are kept.
      std::uint16_t ignored = 0;
      return decode_hex(ignored);
    }
    default:
      return fail_here(messages::invalid_escape);
  }
}

// The caller has consumed any minus sign. Only the form is checked, not the range: 1e999 passes
// here but fails in parse_number.
bool Reader::skip_number() {
  if (pos_ == end_) return fail_here(messages::invalid_number);
  const char first = *pos_++;
  if (first == '0') {
    if (pos_ != end_ && is_digit(*pos_)) return fail_peek(messages::invalid_number);
  } else if (first >= '1' && first <= '9') {
    while (pos_ != end_ && is_digit(*pos_)) ++pos_;
  } else {
    return fail_here(messages::invalid_number);
  }
  if (pos_ != end_ && *pos_ == '.') {
    ++pos_;
    const char* digits = pos_;
    while (pos_ != end_ && is_digit(*pos_)) ++pos_;
    if (pos_ == digits) return fail_peek(messages::invalid_number);
  }
  if (pos_ != end_ && (*pos_ == 'e' || *pos_ == 'E')) {
    ++pos_;
    if (pos_ != end_ && (*pos_ == '+' || *pos_ == '-')) ++pos_;
    if (pos_ == end_ || !is_digit(*pos_)) {
      // Consumes the offending byte so that the position names it; at the end of the text there is
      // none.
      if (pos_ != end_) ++pos_;
      return fail_here(messages::invalid_number);
    }
    while (pos_ != end_ && is_digit(*pos_)) ++pos_;
  }
  return true;
}

// For {"a":[1]} the brace is pushed and the key and colon are skipped, then the bracket is pushed
// and 1 is skipped; ']' and '}' each pop one frame, and the empty stack ends the value.
bool Reader::skip_value() {
  // A skip that failed earlier may have left brackets behind; clearing also lets the string's
  // storage be used again.
  frames_.clear();
  for (;;) {
    // One value; containers push their bracket and continue with their first member.
    const int c = peek_token();
    bool opened = false;
    switch (c) {
      case -1:
        return fail_peek(messages::eof_value);
      case 'n':
        ++pos_;
        if (!parse_ident("ull")) return false;
        break;
      case 't':
        ++pos_;
        if (!parse_ident("rue")) return false;
        break;
      case 'f':
        ++pos_;
        if (!parse_ident("alse")) return false;
        break;
      case '-':
        ++pos_;
        if (!skip_number()) return false;
        break;
      case '"':
        ++pos_;
        if (!skip_string()) return false;
        break;
      case '[':
      case '{':
        ++pos_;
        frames_ += static_cast<char>(c);
        opened = true;
        break;
      default:
        if (c >= '0' && c <= '9') {
          if (!skip_number()) return false;
          break;
        }
        return fail_peek(messages::expected_value);
    }

    // After the value: close finished containers, then find where the next value starts.
    bool accept_comma = !opened;
    if (frames_.empty()) return true;
    for (;;) {
      const char frame = frames_.back();
      const int d = peek_token();
      if (d == ',' && accept_comma) {
        ++pos_;
        break;
      }
      if ((d == ']' && frame == '[') || (d == '}' && frame == '{')) {
        ++pos_;
        frames_.pop_back();
        if (frames_.empty()) return true;
        // The container just closed is itself a finished value of the one around it, so a comma
        // may follow.
        accept_comma = true;
        continue;
      }
      if (d == -1) return fail_peek(frame == '[' ? messages::eof_list : messages::eof_object);
      if (accept_comma) {
        return fail_peek(frame == '[' ? messages::expected_list_comma_or_end
                                      : messages::expected_object_comma_or_end);
      }
      // First member of a container just opened: its byte stays unread for the key check or the
      // next round.
      break;
    }
    // The key and colon are taken here, so each round of the outer loop starts at a value. A '}'
    // after a comma is refused here as not being a key.
    if (frames_.back() == '{') {
      const int k = peek_token();
      if (k == -1) return fail_peek(messages::eof_object);
      if (k != '"') return fail_peek(messages::key_must_be_string);
      ++pos_;
      if (!skip_string()) return false;
      if (!parse_colon()) return false;
    }
  }
}

// Scalars are read to their end, so the failure lies behind them; an object or array is named by
// its bracket, which stays unread.
bool Reader::invalid_type(std::string_view expected) {
  std::string found;
  const int c = peek_token();
  switch (c) {
    case 'n':
      ++pos_;
      if (!parse_ident("ull")) return false;
      found = "null";
      break;
    case 't':
      ++pos_;
      if (!parse_ident("rue")) return false;
      found = "boolean `true`";
      break;
    case 'f':
      ++pos_;
      if (!parse_ident("alse")) return false;
      found = "boolean `false`";
      break;
    case '"': {
      std::string_view text;
      if (!parse_string(text)) return false;
      found = "string " + text::debug_quoted_strict(text);
      break;
    }
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default: {
      if (c == '-' || (c >= '0' && c <= '9')) {
        ParsedNumber number;
        if (!parse_number(number)) return false;
        found = number.unexpected();
        break;
      }
      return fail_peek(messages::expected_value);
    }
  }
  fail_custom(fmt::format("invalid type: {}, expected {}", found, expected));
  // Fixed at once: the enclosing read_record then sees a positioned failure and does not move past
  // its closing bracket.
  fix_position();
  return false;
}

bool Reader::end() {
  if (peek_token() != -1) return fail_peek(messages::trailing_characters);
  return true;
}

// Runs only for a pending failure. If members remain, the next token is not '}' and the cursor
// stays before it, apart from white space.
void Reader::settle_after_object_failure() noexcept {
  if (peek_token() == '}') ++pos_;
}

// With elements remaining, the comma and the white space after it are consumed, so the position
// falls just before the next element.
void Reader::settle_after_array_failure() noexcept {
  const int c = peek_token();
  if (c == ']') {
    ++pos_;
  } else if (c == ',') {
    ++pos_;
    (void)peek_token();
  }
}

// The closing bracket is returned unconsumed, for end_array or end_object to take. A comma before
// the first member is not treated as a separator but returned as the byte found, for the caller to
// refuse.
int Reader::next_separated(bool first, char close, std::string_view eof, std::string_view expected) {
  int c = peek_token();
  if (c == close) return c;
  if (c == ',' && !first) {
    ++pos_;
    c = peek_token();
  } else if (c == -1) {
    fail_peek(eof);
    return failed;
  } else if (!first) {
    fail_peek(expected);
    return failed;
  }
  // Only reached with the closing bracket when a comma was just consumed, as in [1,].
  if (c == close) {
    fail_peek(messages::trailing_comma);
    return failed;
  }
  if (c == -1) {
    fail_peek(messages::eof_value);
    return failed;
  }
  return c;
}

int Reader::next_element(bool first) {
  return next_separated(first, ']', messages::eof_list, messages::expected_list_comma_or_end);
}

// Handles what the inline next_key does not match at once: white space around the separator, the
// end of the object, and failures.
int Reader::next_key_slow(bool first) {
  const int c = next_separated(first, '}', messages::eof_object, messages::expected_object_comma_or_end);
  if (c == '"' || c == '}' || c == failed) return c;
  fail_peek(messages::key_must_be_string);
  return failed;
}

// A record in array form stops after its last field, so more elements may be waiting: with two
// fields, [1,2,3] fails at the 3 as trailing characters, and [1,2,] as a trailing comma.
bool Reader::end_array() {
  const int c = peek_token();
  if (c == ']') {
    ++pos_;
    return true;
  }
  if (c == ',') {
    ++pos_;
    return fail_peek(peek_token() == ']' ? messages::trailing_comma : messages::trailing_characters);
  }
  return fail_peek(c == -1 ? messages::eof_list : messages::trailing_characters);
}

// Reached when the closing brace is not the very next byte, for instance after white space.
bool Reader::end_object_slow() {
  const int c = peek_token();
  if (c == '}') {
    ++pos_;
    return true;
  }
  if (c == ',') return fail_peek(messages::trailing_comma);
  return fail_peek(c == -1 ? messages::eof_object : messages::trailing_characters);
}

}  // namespace json
