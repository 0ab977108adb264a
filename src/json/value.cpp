#include "json/value.hpp"

// Stand-in until the reader lands.
namespace json {
std::string Value::debug() const { return "Null"; }
tl::expected<Value, Error> parse_value(std::string_view) { return tl::unexpected(Error{"not implemented", 0, 0}); }
}  // namespace json
