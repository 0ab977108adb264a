#pragma once
// What a request must satisfy before anything of it goes on the wire.

#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "http/client.hpp"

namespace http {

// Nothing when the method is an HTTP token; else the reason.
[[nodiscard]] tl::expected<void, std::string> check_method(std::string_view method);

// Nothing when the name is an HTTP token and the value holds no control character other than tab; else the
// reason, which names the header but never shows its value.
[[nodiscard]] tl::expected<void, std::string> check_header(const Header& header);

}  // namespace http
