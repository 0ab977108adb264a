#pragma once
// The one proxy rule that libcurl's own reading of the proxy variables leaves out.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace http {

// A variable's value, or nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const char* name)>;

// The proxy to set for the request, or nullopt to leave the choice to libcurl. libcurl ignores an
// upper-case HTTP_PROXY, because a CGI program finds a client's "Proxy:" header under that name; outside
// CGI (no REQUEST_METHOD set) a non-empty HTTP_PROXY is the proxy of an http:// URL when http_proxy is
// not set. libcurl still applies no_proxy and NO_PROXY to a proxy set this way. Never fails.
[[nodiscard]] std::optional<std::string> proxy_override(std::string_view url, const Environment& environment);

// The process environment as an Environment.
[[nodiscard]] std::optional<std::string> process_environment(const char* name);

}  // namespace http
