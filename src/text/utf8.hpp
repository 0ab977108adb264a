#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF);
// checked many bytes at a time, so whole answer bodies cost little.
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// The bytes with every ill-formed sequence replaced by U+FFFD, for showing paths and such.
[[nodiscard]] std::string lossy_utf8(std::string_view bytes);

// The code point that starts at `pos`, advancing `pos` past it; for an ill-formed sequence, nullopt,
// with `pos` advanced past its maximal subpart (at least one byte). `pos` must be before the end.
[[nodiscard]] std::optional<char32_t> next_code_point(std::string_view bytes, std::size_t& pos);

// The code point's UTF-8 bytes appended to `out`.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace text
