#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmoran::test {

// Returns the text with "+" as a blank and each "%XX" as its byte; a "%" without two hex digits stays as it
// is.
[[nodiscard]] std::string form_decode(std::string_view text, bool plus_is_blank = true);

// Returns the name and value pairs of a query string in their order, decoded; a pair without "=" has an empty
// value and empty pairs ("a=1&&b=2") are skipped.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> parse_query(std::string_view raw_query);

// Returns the value of the first pair with this name, or nullptr.
[[nodiscard]] const std::string* first_value(const std::vector<std::pair<std::string, std::string>>& query,
                                             std::string_view name);

}  // namespace velmoran::test
