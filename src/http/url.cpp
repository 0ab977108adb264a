/*
 * Builds Url objects on libcurl's URL API. Parsing starts from an empty handle and joining from a
 * duplicate of the current one; both then set the text and give the handle to from_handle, which
 * checks scheme and host and derives the stored strings. Each handle is owned by a unique_ptr, so
 * an early return frees it.
 */
#include "http/url.hpp"

#include <optional>
#include <utility>

#include "text/ascii.hpp"

namespace http {
namespace {

constexpr const char* scheme_refused = "URL scheme is not allowed";

// A part of the URL, or nothing when it is absent.
std::optional<std::string> get_part(CURLU* handle, CURLUPart part, unsigned int flags = 0) {
  char* value = nullptr;
  // A failed lookup and an absent part look the same to the caller.
  if (curl_url_get(handle, part, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
  // libcurl allocates the string, so it is copied and then released with curl_free.
  std::string copy(value);
  curl_free(value);
  return copy;
}

tl::unexpected<UrlError> malformed(std::string reason) {
  return tl::unexpected(UrlError{UrlError::Kind::Malformed, std::move(reason)});
}

// Sets the whole URL; with a URL already in the handle, libcurl resolves a relative one against it.
tl::expected<void, UrlError> set_url(CURLU* handle, std::string_view text) {
  // curl_url_set takes a C string and would silently drop whatever follows a NUL.
  if (text.find('\0') != std::string_view::npos) return malformed("URL holds a NUL byte");
  const std::string copy(text);
  const CURLUcode code = curl_url_set(handle, CURLUPART_URL, copy.c_str(), 0);
  if (code == CURLUE_UNSUPPORTED_SCHEME)
    return tl::unexpected(UrlError{UrlError::Kind::Scheme, scheme_refused});
  if (code != CURLUE_OK) return malformed(curl_url_strerror(code));
  return {};
}

}  // namespace

tl::expected<Url, UrlError> Url::parse(std::string_view text) {
  Handle handle(curl_url());
  if (!handle) return malformed("out of memory");
  if (auto set = set_url(handle.get(), text); !set) return tl::unexpected(std::move(set.error()));
  return from_handle(std::move(handle));
}

tl::expected<Url, UrlError> Url::join(std::string_view reference) const {
  // The duplicate takes the change, so this URL stays as it was and can be joined against again.
  Handle handle(curl_url_dup(handle_.get()));
  if (!handle) return malformed("out of memory");
  if (auto set = set_url(handle.get(), reference); !set) return tl::unexpected(std::move(set.error()));
  return from_handle(std::move(handle));
}

tl::expected<Url, UrlError> Url::from_handle(Handle handle) {
  const auto scheme = get_part(handle.get(), CURLUPART_SCHEME);
  // libcurl also parses schemes such as ftp, which set_url lets through.
  if (!scheme || (*scheme != "http" && *scheme != "https")) {
    return tl::unexpected(UrlError{UrlError::Kind::Scheme, scheme_refused});
  }
  const auto host = get_part(handle.get(), CURLUPART_HOST);
  // Without a written port this gives 80 for http and 443 for https, so a URL that spells out its
  // default port has the same origin as one that does not.
  const auto port = get_part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!host || host->empty() || !port) return malformed("URL has no host");

  Url url;
  url.origin_ = Origin{*scheme, text::ascii_lower(*host), *port};
  // Must come before the text is read back, so that text_, redacted_ and the kept handle all lack
  // the fragment.
  curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
  auto text = get_part(handle.get(), CURLUPART_URL);
  if (!text) return malformed("URL cannot be written back");
  url.text_ = std::move(*text);
  url.redacted_ = url.text_;
  if (get_part(handle.get(), CURLUPART_PASSWORD)) {
    // The password is removed from a copy because text_ and handle_ keep it.
    const Handle copy(curl_url_dup(handle.get()));
    if (!copy) return malformed("out of memory");
    curl_url_set(copy.get(), CURLUPART_PASSWORD, nullptr, 0);
    // If the copy cannot be written back, the redacted form is empty rather than the text with its
    // password.
    url.redacted_ = get_part(copy.get(), CURLUPART_URL).value_or(std::string());
  }
  url.handle_ = std::move(handle);
  return url;
}

}  // namespace http
