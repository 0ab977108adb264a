/*
 * Turns an error into text: one form drops a position whose line is 0, the other prints all three
 * fields.
 */
#include "json/error.hpp"

#include <fmt/format.h>

#include "text/debug.hpp"

namespace json {

std::string Error::display() const {
  if (line == 0) return message;
  return fmt::format("{} at line {} column {}", message, line, column);
}

std::string Error::debug() const {
  return fmt::format("Error({}, line: {}, column: {})", text::debug_quoted(message), line, column);
}

}  // namespace json
