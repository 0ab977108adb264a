#pragma once
// A generic JSON value; used only for error entities whose shape is not known.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "json/error.hpp"

namespace json {

struct Value;
using Array = std::vector<Value>;
// Keys in ascending byte order; a repeated key keeps its last value.
using Object = std::map<std::string, Value, std::less<>>;
using Number = std::variant<std::uint64_t, std::int64_t, double>;

struct Value {
  std::variant<std::nullptr_t, bool, Number, std::string, Array, Object> data = nullptr;

  // Null, Bool(true), Number(5), String("…"), Array [...], Object {"k": ...} on one line.
  [[nodiscard]] std::string debug() const;
};

// The whole text as exactly one JSON value (white space around it allowed); fails with the reader's error,
// or with out_of_memory.
[[nodiscard]] tl::expected<Value, Error> parse_value(std::string_view text);

}  // namespace json
