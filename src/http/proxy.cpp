#include "http/proxy.hpp"

#include <cstdlib>

#include "text/ascii.hpp"

namespace http {

std::optional<std::string> proxy_override(std::string_view url, const Environment& environment) {
  if (text::ascii_lower(url.substr(0, 7)) != "http://") return std::nullopt;
  if (environment("REQUEST_METHOD") || environment("http_proxy")) return std::nullopt;
  auto proxy = environment("HTTP_PROXY");
  if (!proxy || proxy->empty()) return std::nullopt;
  return proxy;
}

std::optional<std::string> process_environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace http
