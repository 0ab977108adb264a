#pragma once
// What the fuzz targets share: a check that stops the run loudly, so that the fuzzer keeps the input,
// and the reading failures that only the kept-value path reports.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "json/error.hpp"
#include "json/reader.hpp"

namespace velmoran_fuzz {

// Aborts with the broken property named; libFuzzer and the replay both report an abort as a crash.
inline void check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Failures that values read into records or into a generic value may raise, but that a skipped value
// never does: skipping checks syntax only, not code points, nesting or the range of numbers.
inline bool kept_value_only(const json::Error& error) {
  namespace m = json::messages;
  const std::string_view message = error.message;
  return message == m::invalid_unicode || message == m::lone_surrogate ||
         message == m::unexpected_end_of_hex || message == m::recursion_limit ||
         message == m::number_out_of_range;
}

// A reading failure says where the reader stopped, inside the text or just after it.
inline void check_position(const json::Error& error, std::string_view text) {
  check(error.line >= 1, "a reading error has a line");
  check(error.column <= text.size(), "a reading error's column lies within the text");
}

}  // namespace velmoran_fuzz
