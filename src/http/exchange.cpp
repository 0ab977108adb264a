#include "http/exchange.hpp"

#include <utility>

#include <fmt/format.h>

#include "http/charset.hpp"
#include "http/request_check.hpp"

namespace http {

tl::expected<PreparedRequest, TransportError> prepare(Request request) {
  auto url = Url::parse(request.url);
  if (!url) {
    const bool scheme = url.error().kind == UrlError::Kind::Scheme;
    return tl::unexpected(
        TransportError{scheme ? url.error().reason : fmt::format("invalid URL: {}", url.error().reason),
                       TransportError::Kind::Builder});
  }
  const auto builder_error = [&](std::string description) {
    return tl::unexpected(
        TransportError{std::move(description), TransportError::Kind::Builder, url->redacted()});
  };
  if (auto checked = check_method(request.method); !checked) return builder_error(std::move(checked.error()));
  for (const Header& header : request.headers) {
    if (auto checked = check_header(header); !checked) return builder_error(std::move(checked.error()));
  }
  Hop hop{std::move(request.method), url->text(), url->redacted(), std::move(request.headers),
          std::move(request.body)};
  return PreparedRequest{std::move(*url), std::move(hop)};
}

Response finish(RawResponse answer) {
  Response response{answer.status, std::move(answer.headers), {}};
  const auto content_type = response.header("content-type");
  const auto charset = content_type ? charset_of(*content_type) : std::nullopt;
  response.body = decode_body(std::move(answer.body), charset);
  return response;
}

}  // namespace http
