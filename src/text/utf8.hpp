#pragma once

#include <string>
#include <string_view>

namespace text {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// The bytes with every ill-formed sequence replaced by U+FFFD, for showing paths and such.
[[nodiscard]] std::string lossy_utf8(std::string_view bytes);

}  // namespace text
