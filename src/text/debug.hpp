#pragma once
// Debug (quoted, escaped) forms of texts as users see them in messages.

#include <string>
#include <string_view>

namespace text {

// The text between double quotes; `"` and `\` get a backslash, line feed, carriage return and tab become
// \n, \r, \t, any other control character (C0, DEL, C1) \u{hex}; everything else is kept. Each ill-formed
// UTF-8 sequence shows as \u{fffd}.
[[nodiscard]] std::string debug_quoted(std::string_view utf8);

// Like debug_quoted, and NUL becomes \0, while characters that are not printable (general categories
// Cc, Cf, Cs, Co, Cn, Zl, Zp, and Zs other than the space) or are grapheme extenders become \u{hex}.
[[nodiscard]] std::string debug_quoted_strict(std::string_view utf8);

}  // namespace text
