/*
 * Reads single JSON values (strings, booleans, numbers, UUIDs and enumeration variants) from a
 * Reader into C++ variables. Each reader peeks at the next character to choose between parsing, an
 * end-of-input failure and a type mismatch, and consumes input only once the first character fits.
 * Failures are recorded in the Reader and reported as false, so a caller stops at the first false
 * and finds the message there. The fail_ functions at the end word the errors that concern whole
 * records.
 */
#include "json/read.hpp"

#include <limits>

#include <fmt/format.h>

namespace json::detail {

namespace {

template <class Int>
bool read_integer(Reader& reader, Int& out, std::string_view expected) {
  const int c = reader.peek_token();
  // End of input is told apart first; otherwise the next test would report it as a wrong type.
  if (c == -1) return reader.fail_peek(messages::eof_value);
  if (c != '-' && (c < '0' || c > '9')) return reader.invalid_type(expected);
  ParsedNumber number;
  if (!reader.parse_number(number)) return false;
  switch (number.kind) {
    case ParsedNumber::Kind::Unsigned:
      // Only the upper bound matters for an unsigned number. For i32, 2147483647 is stored and
      // 2147483648 fails as an invalid value.
      if (number.unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
        out = static_cast<Int>(number.unsigned_value);
        return true;
      }
      reader.fail_custom(fmt::format("invalid value: {}, expected {}", number.unexpected(), expected));
      break;
    case ParsedNumber::Kind::Signed:
      // Only the lower bound is tested, which is enough as long as parse_number gives this kind to
      // negative numbers alone. For i32, -2147483648 still fits and -2147483649 does not.
      if (number.signed_value >= std::numeric_limits<Int>::min()) {
        out = static_cast<Int>(number.signed_value);
        return true;
      }
      reader.fail_custom(fmt::format("invalid value: {}, expected {}", number.unexpected(), expected));
      break;
    case ParsedNumber::Kind::Float:
      // A number of the float kind is never rounded or truncated to an integer, and the message
      // calls it a wrong type, not a wrong value.
      reader.fail_custom(fmt::format("invalid type: {}, expected {}", number.unexpected(), expected));
      break;
  }
  // The three rejections above meet here, after the number has been consumed; out is left
  // unchanged.
  reader.fix_position();
  return false;
}

// Finds the position of a name by exact, case-sensitive comparison; the first match wins and index
// is untouched when there is none. The failure lists what was allowed: strings A, B and C give
// "expected one of `A`, `B`, `C`".
bool match_variant(Reader& reader, std::string_view found, const std::string_view* strings, std::size_t count,
                   std::size_t& index) {
  for (std::size_t i = 0; i < count; ++i) {
    if (strings[i] == found) {
      index = i;
      return true;
    }
  }
  std::string expected;
  if (count == 0) {
    expected = "there are no variants";
  } else if (count == 1) {
    expected = fmt::format("expected `{}`", strings[0]);
  } else if (count == 2) {
    expected = fmt::format("expected `{}` or `{}`", strings[0], strings[1]);
  } else {
    expected = "expected one of ";
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) expected += ", ";
      fmt::format_to(std::back_inserter(expected), "`{}`", strings[i]);
    }
  }
  reader.fail_custom(fmt::format("unknown variant `{}`, {}", found, expected));
  reader.fix_position();
  return false;
}

// {"VALUE": null}, the bracket already consumed.
bool read_variant_object(Reader& reader, const std::string_view* strings, std::size_t count,
                         std::size_t& index) {
  const int k = reader.peek_token();
  if (k != '"') {
    if (k == -1) return reader.fail_peek(messages::eof_value);
    // An empty object lacks its variant, while any other character here means a key that is not a
    // string.
    return reader.fail_peek(k == '}' ? messages::expected_value : messages::key_must_be_string);
  }
  std::string_view found;
  // The name is matched before anything after it is read, so an unknown variant is reported ahead
  // of a fault in its value. From here on index may be set even though the read still fails, so it
  // counts only when the result is true.
  if (!reader.parse_string(found) || !match_variant(reader, found, strings, count, index)) return false;
  if (!reader.parse_colon()) return false;
  const int v = reader.peek_token();
  if (v == -1) return reader.fail_peek(messages::eof_value);
  // A variant carries no data, so null is the one value accepted.
  if (v != 'n') return reader.invalid_type("unit");
  reader.eat();
  if (!reader.parse_ident("ull")) return false;
  const int e = reader.peek_token();
  if (e == '}') {
    reader.eat();
    return true;
  }
  // Only the closing bracket may follow the null: {"A": null, "B": null} fails at the comma.
  return reader.fail_here(e == -1 ? messages::eof_object : messages::expected_value);
}

}  // namespace

bool read_text(Reader& reader, std::string& out) {
  const int c = reader.peek_token();
  if (c == '"') return reader.parse_string(out);
  if (c == -1) return reader.fail_peek(messages::eof_value);
  return reader.invalid_type("a string");
}

bool read_bool(Reader& reader, bool& out) {
  const int c = reader.peek_token();
  if (c == 't' || c == 'f') {
    reader.eat();
    // Set from the first letter, before the rest of the word is checked, so out may have changed
    // when the read fails.
    out = c == 't';
    return reader.parse_ident(out ? "rue" : "alse");
  }
  if (c == -1) return reader.fail_peek(messages::eof_value);
  return reader.invalid_type("a boolean");
}

bool read_i32(Reader& reader, std::int32_t& out) {
  return read_integer(reader, out, "i32");
}

bool read_i64(Reader& reader, std::int64_t& out) {
  return read_integer(reader, out, "i64");
}

bool read_f64(Reader& reader, double& out) {
  const int c = reader.peek_token();
  if (c == -1) return reader.fail_peek(messages::eof_value);
  if (c != '-' && (c < '0' || c > '9')) return reader.invalid_type("f64");
  ParsedNumber number;
  if (!reader.parse_number(number)) return false;
  switch (number.kind) {
    case ParsedNumber::Kind::Unsigned:
      // Integers are accepted for a float member. Beyond 2^53 the conversion may round:
      // 9007199254740993 becomes 9007199254740992.
      out = static_cast<double>(number.unsigned_value);
      break;
    case ParsedNumber::Kind::Signed:
      out = static_cast<double>(number.signed_value);
      break;
    case ParsedNumber::Kind::Float:
      out = number.float_value;
      break;
  }
  return true;
}

bool read_uuid(Reader& reader, text::Uuid& out) {
  const int c = reader.peek_token();
  if (c == -1) return reader.fail_peek(messages::eof_value);
  if (c != '"') return reader.invalid_type("a formatted UUID string");
  std::string_view found;
  if (!reader.parse_string(found)) return false;
  auto parsed = text::Uuid::parse(found);
  if (parsed) {
    out = *parsed;
    return true;
  }
  // The text was a well-formed JSON string, so the parser's own reason is passed on; out keeps its
  // old value.
  reader.fail_custom("UUID parsing failed: " + parsed.error());
  reader.fix_position();
  return false;
}

// Accepts a variant as a plain string or as an object with that one key, so "A" and {"A": null}
// give the same index.
bool read_variant(Reader& reader, const std::string_view* strings, std::size_t count, std::size_t& index) {
  const int c = reader.peek_token();
  if (c == '"') {
    std::string_view found;
    return reader.parse_string(found) && match_variant(reader, found, strings, count, index);
  }
  if (c == '{') {
    if (!reader.enter()) return false;
    const bool ok = read_variant_object(reader, strings, count, index);
    // Runs whether or not the object was read, so each successful enter is matched by one leave.
    reader.leave();
    return ok;
  }
  return reader.fail_peek(c == -1 ? messages::eof_value : messages::expected_value);
}

bool fail_record_type(Reader& reader, std::string_view name) {
  return reader.invalid_type(fmt::format("struct {}", name));
}

bool fail_duplicate(Reader& reader, std::string_view key) {
  return reader.fail_custom(fmt::format("duplicate field `{}`", key));
}

bool fail_missing(Reader& reader, std::string_view key) {
  return reader.fail_custom(fmt::format("missing field `{}`", key));
}

// Size is the number of elements expected and found the number met: 1, "Pair" and 2 give "invalid
// length 1, expected struct Pair with 2 elements". The plural ending is dropped only for a size of
// 1.
bool fail_length(Reader& reader, std::size_t found, std::string_view name, std::size_t size) {
  return reader.fail_custom(fmt::format("invalid length {}, expected struct {} with {} element{}", found,
                                        name, size, size == 1 ? "" : "s"));
}

}  // namespace json::detail
