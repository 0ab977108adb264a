#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace json {

// The message of a read that ran out of memory, which has no position.
inline constexpr std::string_view out_of_memory = "out of memory while reading the text into records";

// A reading (or writing) failure: the message, and where the reader stopped. Line and column are 0 for
// messages that do not come from reading a text.
struct Error {
  std::string message;
  std::size_t line = 0;
  std::size_t column = 0;

  // "message at line L column C", or the message alone when there is no position.
  [[nodiscard]] std::string display() const;
  // Error("message", line: L, column: C), the message with debug escapes.
  [[nodiscard]] std::string debug() const;
};

}  // namespace json
