#include "http/client.hpp"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <curl/curl.h>
#include <fmt/format.h>

#include "http/curl_client.hpp"
#include "text/ascii.hpp"
#include "text/debug.hpp"

namespace http {
namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// libcurl's global set-up, once per process and before any transfer thread exists.
CURLcode global_init() {
  static std::once_flag once;
  static CURLcode code = CURLE_OK;
  std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return code;
}

std::string_view kind_name(TransportError::Kind kind) {
  switch (kind) {
    case TransportError::Kind::Builder:
      return "Builder";
    case TransportError::Kind::Redirect:
      return "Redirect";
    case TransportError::Kind::Request:
      break;
  }
  return "Request";
}

}  // namespace

std::optional<std::string_view> Response::header(std::string_view name) const {
  const auto found =
      std::ranges::find_if(headers, [&](const Header& h) { return text::equal_ignoring_case(h.name, name); });
  if (found == headers.end()) return std::nullopt;
  return found->value;
}

std::string TransportError::debug() const {
  if (url.empty()) {
    return fmt::format("http::Error {{ kind: {}, source: {} }}", kind_name(kind),
                       text::debug_quoted(description));
  }
  return fmt::format("http::Error {{ kind: {}, url: {}, source: {} }}", kind_name(kind),
                     text::debug_quoted(url), text::debug_quoted(description));
}

tl::expected<std::shared_ptr<Client>, TransportError> Client::create(ClientSettings settings) {
  if (const CURLcode code = global_init(); code != CURLE_OK) {
    return tl::unexpected(
        TransportError{fmt::format("libcurl could not be initialised: {}", curl_easy_strerror(code))});
  }
  for (const std::chrono::seconds bound : {settings.connect_timeout, settings.stall_timeout}) {
    if (bound.count() < 1 || bound > ClientSettings::max_timeout) {
      return tl::unexpected(TransportError{fmt::format("a time bound of {} s is outside 1 s to {} s",
                                                       bound.count(), ClientSettings::max_timeout.count())});
    }
  }
  // Read once: every request of the run trusts the same certificates.
  TlsSettings tls{environment("SSL_CERT_FILE"), environment("SSL_CERT_DIR")};
  auto client = CurlClient::start(std::move(tls), settings);
  if (!client) return tl::unexpected(std::move(client.error()));
  return std::shared_ptr<Client>(std::move(*client));
}

}  // namespace http
