#pragma once
// Decoding of answer bodies into UTF-8, the way browsers do it.

#include <optional>
#include <string>
#include <string_view>

namespace http {

// The charset parameter of a content-type value, unquoted; nothing when there is none.
[[nodiscard]] std::optional<std::string> charset_of(std::string_view content_type);

// The body as UTF-8. A byte-order mark decides the encoding (and is dropped); else the encoding that the
// WHATWG label table gives the declared charset, UTF-8 when none is declared or the table lacks the label.
// Ill-formed input becomes U+FFFD; never fails.
[[nodiscard]] std::string decode_body(std::string body, std::optional<std::string_view> charset);

}  // namespace http
