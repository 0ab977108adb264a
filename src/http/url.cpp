#include "http/url.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "text/ascii.hpp"

namespace http {
namespace {

constexpr const char* scheme_refused = "URL scheme is not allowed";
// Far below libcurl's own limit on URL length, so that the quick path never accepts what libcurl refuses.
constexpr std::size_t max_plain_length = 8000;

// A part of the URL, or nothing when it is absent.
std::optional<std::string> get_part(CURLU* handle, CURLUPart part, unsigned int flags = 0) {
  char* value = nullptr;
  if (curl_url_get(handle, part, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
  std::string copy(value);
  curl_free(value);
  return copy;
}

tl::unexpected<UrlError> malformed(std::string reason) {
  return tl::unexpected(UrlError{UrlError::Kind::Malformed, std::move(reason)});
}

// Sets the whole URL; with a URL already in the handle, libcurl resolves a relative one against it.
tl::expected<void, UrlError> set_url(CURLU* handle, std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return malformed("URL holds a NUL byte");
  const std::string copy(text);
  const CURLUcode code = curl_url_set(handle, CURLUPART_URL, copy.c_str(), 0);
  if (code == CURLUE_UNSUPPORTED_SCHEME)
    return tl::unexpected(UrlError{UrlError::Kind::Scheme, scheme_refused});
  if (code != CURLUE_OK) return malformed(curl_url_strerror(code));
  return {};
}

// Path and query bytes libcurl keeps as they are; anything else takes the slow path.
bool is_plain_path_byte(char c) {
  if (text::is_ascii_alnum(c)) return true;
  return std::string_view("-._~!$&'()*+,;=:@/?").find(c) != std::string_view::npos;
}

// A decimal part of a dotted IPv4 address as libcurl writes it: 0-255 without leading zeros.
bool is_plain_octet(std::string_view part) {
  if (part.empty() || part.size() > 3 || (part.size() > 1 && part.front() == '0')) return false;
  if (!std::ranges::all_of(part, text::is_ascii_digit)) return false;
  int value = 0;
  std::from_chars(part.data(), part.data() + part.size(), value);
  return value <= 255;
}

// A lower-case name starting with a letter (so never read as a number), or a dotted IPv4 address in the
// form libcurl normalises numeric hosts to.
bool is_plain_host(std::string_view host) {
  if (host.empty() || host.back() == '.') return false;
  if (host.front() >= 'a' && host.front() <= 'z') {
    return std::ranges::all_of(host, [](char c) {
      return (c >= 'a' && c <= 'z') || text::is_ascii_digit(c) || c == '-' || c == '.';
    });
  }
  int parts = 0;
  for (std::string_view rest = host;; ++parts) {
    const std::size_t dot = rest.find('.');
    if (!is_plain_octet(rest.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return parts == 3;
    rest.remove_prefix(dot + 1);
  }
}

// The origin of a URL that libcurl accepts and would write back byte for byte unchanged: lower-case
// http(s) scheme, a plain host, a port other than the default, a path without dot segments and no user,
// fragment or empty query. Writing a URL back costs libcurl more than the rest of a request's set-up, so
// the URLs this client itself builds skip it; anything else is left to libcurl.
std::optional<Origin> plain_origin(std::string_view text) {
  std::string scheme;
  std::string_view default_port;
  if (text.starts_with("http://")) {
    scheme = "http";
    default_port = "80";
  } else if (text.starts_with("https://")) {
    scheme = "https";
    default_port = "443";
  } else {
    return std::nullopt;
  }
  std::string_view rest = text.substr(scheme.size() + 3);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view path_and_query = rest.substr(slash);

  const std::size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  if (!is_plain_host(host)) return std::nullopt;
  std::string_view port = default_port;
  if (colon != std::string_view::npos) {
    port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.front() == '0' ||
        !std::ranges::all_of(port, text::is_ascii_digit))
      return std::nullopt;
    int value = 0;
    std::from_chars(port.data(), port.data() + port.size(), value);
    if (value > 65535 || port == default_port) return std::nullopt;
  }

  if (path_and_query.ends_with('?')) return std::nullopt;
  for (std::size_t i = 0; i < path_and_query.size(); ++i) {
    const char c = path_and_query[i];
    if (c == '%') {
      if (i + 2 >= path_and_query.size() || text::hex_value(path_and_query[i + 1]) < 0 ||
          text::hex_value(path_and_query[i + 2]) < 0)
        return std::nullopt;
      i += 2;
    } else if (!is_plain_path_byte(c)) {
      return std::nullopt;
    }
  }
  const std::string_view path = path_and_query.substr(0, path_and_query.find('?'));
  if (path.find("/.") != std::string_view::npos) return std::nullopt;
  return Origin{std::move(scheme), std::string(host), std::string(port)};
}

}  // namespace

tl::expected<Url, UrlError> Url::parse(std::string_view text) {
  if (text.size() <= max_plain_length) {
    if (auto origin = plain_origin(text)) {
      // libcurl accepts every such URL as it is; its handle is only needed to resolve a redirect.
      Url url;
      url.origin_ = std::move(*origin);
      url.text_ = std::string(text);
      url.redacted_ = url.text_;
      return url;
    }
  }
  Handle handle(curl_url());
  if (!handle) return malformed("out of memory");
  if (auto set = set_url(handle.get(), text); !set) return tl::unexpected(std::move(set.error()));
  return from_handle(std::move(handle));
}

tl::expected<Url, UrlError> Url::join(std::string_view reference) const {
  Handle handle(handle_ ? curl_url_dup(handle_.get()) : curl_url());
  if (!handle) return malformed("out of memory");
  if (!handle_) {
    if (auto set = set_url(handle.get(), text_); !set) return tl::unexpected(std::move(set.error()));
  }
  if (auto set = set_url(handle.get(), reference); !set) return tl::unexpected(std::move(set.error()));
  return from_handle(std::move(handle));
}

tl::expected<Url, UrlError> Url::from_handle(Handle handle) {
  const auto scheme = get_part(handle.get(), CURLUPART_SCHEME);
  if (!scheme || (*scheme != "http" && *scheme != "https")) {
    return tl::unexpected(UrlError{UrlError::Kind::Scheme, scheme_refused});
  }
  const auto host = get_part(handle.get(), CURLUPART_HOST);
  const auto port = get_part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!host || host->empty() || !port) return malformed("URL has no host");

  Url url;
  url.origin_ = Origin{*scheme, text::ascii_lower(*host), *port};
  curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
  auto text = get_part(handle.get(), CURLUPART_URL);
  if (!text) return malformed("URL cannot be written back");
  url.text_ = std::move(*text);
  url.redacted_ = url.text_;
  if (get_part(handle.get(), CURLUPART_PASSWORD)) {
    const Handle copy(curl_url_dup(handle.get()));
    if (!copy) return malformed("out of memory");
    curl_url_set(copy.get(), CURLUPART_PASSWORD, nullptr, 0);
    url.redacted_ = get_part(copy.get(), CURLUPART_URL).value_or(std::string());
  }
  url.handle_ = std::move(handle);
  return url;
}

}  // namespace http
