#include "json/value.hpp"

#include <new>

#include <fmt/format.h>

#include "json/float_text.hpp"
#include "json/reader.hpp"
#include "text/debug.hpp"

namespace json {

namespace {

bool parse_any(Reader& reader, Value& out);

bool parse_array(Reader& reader, Array& out) {
  for (bool first = true;; first = false) {
    const int c = reader.next_element(first);
    if (c == ']') return true;
    // The element is parsed in place, so a failure leaves a partial one in out; parse_any drops
    // the whole local array then.
    if (c == Reader::failed || !parse_any(reader, out.emplace_back())) return false;
  }
}

bool parse_object(Reader& reader, Object& out) {
  for (bool first = true;; first = false) {
    const int c = reader.next_key(first);
    if (c == '}') return true;
    if (c == Reader::failed) return false;
    std::string key;
    Value value;
    if (!reader.parse_string(key) || !reader.parse_colon() || !parse_any(reader, value)) return false;
    // Assigning rather than inserting lets a repeated key keep its last value: {"a":1,"a":2}
    // yields 2.
    out.insert_or_assign(std::move(key), std::move(value));
  }
}

// An array or object one level deeper, with its closing bracket.
template <class Nested, class Members, class End>
bool parse_nested(Reader& reader, Value& out, Members members, End end) {
  if (!reader.enter()) return false;
  Nested nested;
  const bool ok = members(reader, nested);
  reader.leave();
  if (!ok || !(reader.*end)()) return false;
  out.data = std::move(nested);
  return true;
}

bool parse_any(Reader& reader, Value& out) {
  const int c = reader.peek_token();
  switch (c) {
    case -1:
      return reader.fail_peek(messages::eof_value);
    case 'n':
      reader.eat();
      out.data = nullptr;
      return reader.parse_ident("ull");
    case 't':
      reader.eat();
      out.data = true;
      return reader.parse_ident("rue");
    case 'f':
      reader.eat();
      out.data = false;
      return reader.parse_ident("alse");
    case '"': {
      std::string text;
      if (!reader.parse_string(text)) return false;
      out.data = std::move(text);
      return true;
    }
    case '[':
      return parse_nested<Array>(reader, out, parse_array, &Reader::end_array);
    case '{':
      return parse_nested<Object>(reader, out, parse_object, &Reader::end_object);
    default:
      break;
  }
  if (c != '-' && (c < '0' || c > '9')) return reader.fail_peek(messages::expected_value);
  ParsedNumber number;
  if (!reader.parse_number(number)) return false;
  switch (number.kind) {
    case ParsedNumber::Kind::Unsigned:
      out.data = Number(number.unsigned_value);
      break;
    case ParsedNumber::Kind::Signed:
      out.data = Number(number.signed_value);
      break;
    case ParsedNumber::Kind::Float:
      out.data = Number(number.float_value);
      break;
  }
  return true;
}

void append_debug(std::string& out, const Value& value);

struct DebugVisitor {
  std::string& out;
  void operator()(std::nullptr_t) const { out += "Null"; }
  void operator()(bool b) const { out += b ? "Bool(true)" : "Bool(false)"; }
  void operator()(const Number& number) const {
    out += "Number(";
    if (const auto* u = std::get_if<std::uint64_t>(&number)) {
      fmt::format_to(std::back_inserter(out), "{}", *u);
    } else if (const auto* i = std::get_if<std::int64_t>(&number)) {
      fmt::format_to(std::back_inserter(out), "{}", *i);
    } else {
      append_float(out, std::get<double>(number));
    }
    out += ')';
  }
  void operator()(const std::string& text) const {
    out += "String(";
    out += text::debug_quoted(text);
    out += ')';
  }
  void operator()(const Array& array) const {
    out += "Array [";
    for (std::size_t i = 0; i < array.size(); ++i) {
      if (i > 0) out += ", ";
      append_debug(out, array[i]);
    }
    out += ']';
  }
  void operator()(const Object& object) const {
    out += "Object {";
    bool first = true;
    // Members come out in the map's key order, not that of the text: {"b":1,"a":2} prints "a"
    // first.
    for (const auto& [key, member] : object) {
      if (!first) out += ", ";
      first = false;
      out += text::debug_quoted(key);
      out += ": ";
      append_debug(out, member);
    }
    out += '}';
  }
};

void append_debug(std::string& out, const Value& value) {
  std::visit(DebugVisitor{out}, value.data);
}

}  // namespace

std::string Value::debug() const {
  std::string out;
  append_debug(out, *this);
  return out;
}

tl::expected<Value, Error> parse_value(std::string_view text) {
  try {
    Reader reader(text);
    Value value;
    if (!parse_any(reader, value) || !reader.end()) return tl::unexpected(reader.take_error());
    return value;
  } catch (const std::bad_alloc&) {
    return tl::unexpected(Error{std::string(out_of_memory)});
  }
}

}  // namespace json
