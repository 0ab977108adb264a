#pragma once
// Absolute http(s) URLs as libcurl parses them, for checking requests and following redirects.

#include <memory>
#include <string>
#include <string_view>

#include <curl/curl.h>
#include <tl/expected.hpp>

namespace http {

// Scheme, host and port (the default port filled in); requests may carry credentials only within one.
struct Origin {
  std::string scheme;
  std::string host;
  std::string port;

  friend bool operator==(const Origin&, const Origin&) = default;
};

struct UrlError {
  enum class Kind : unsigned char {
    Malformed,  // libcurl does not parse it
    Scheme,     // it parses, but is not http or https
  };
  Kind kind = Kind::Malformed;
  std::string reason;
};

class Url {
 public:
  // The URL if libcurl parses the text as an absolute http or https URL; else why not.
  [[nodiscard]] static tl::expected<Url, UrlError> parse(std::string_view text);

  // The reference (a Location value) resolved against this URL; fails like parse.
  [[nodiscard]] tl::expected<Url, UrlError> join(std::string_view reference) const;

  // The URL as it goes on the wire (without its fragment).
  [[nodiscard]] const std::string& text() const { return text_; }
  // The URL with any password removed, for messages.
  [[nodiscard]] const std::string& redacted() const { return redacted_; }
  [[nodiscard]] const Origin& origin() const { return origin_; }

 private:
  struct Free {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
  };
  using Handle = std::unique_ptr<CURLU, Free>;

  [[nodiscard]] static tl::expected<Url, UrlError> from_handle(Handle handle);

  Handle handle_;
  std::string text_;
  std::string redacted_;
  Origin origin_;
};

}  // namespace http
