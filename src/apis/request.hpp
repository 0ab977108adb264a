#pragma once
// The one request template every operation goes through: URL, query, headers and JSON body built from the
// configuration, one request sent, and the answer mapped to the result record or the client error.
//
//   Request request("GET", "/v1/vulnerability/project/" + form_encoded(uuid));
//   request.query_flag("suppressed", suppressed);
//   return execute<std::vector<models::Vulnerability>, Entity>(configuration, std::move(request), type_text);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "apis/apis.hpp"
#include "apis/configuration.hpp"
#include "http/client.hpp"
#include "json/error.hpp"
#include "json/read.hpp"
#include "json/write.hpp"

namespace apis {

// Appends the bytes in application/x-www-form-urlencoded form: A-Z a-z 0-9 * - . _ unchanged, a space as
// '+', every other byte as %XX with upper-case digits.
void form_encode(std::string& out, std::string_view value);
// The bytes in application/x-www-form-urlencoded form; never fails.
[[nodiscard]] std::string form_encoded(std::string_view value);

// What one operation sends, apart from what the configuration adds.
class Request {
 public:
  // The path goes after the base path as it is, so path parameters must already be encoded.
  Request(std::string_view method, std::string path) : method_(method), path_(std::move(path)) {}

  // Adds the pair only when a value is given; pairs go out in the order added.
  Request& query_text(std::string_view name, std::optional<std::string_view> value);
  // Adds "true" or "false" only when a value is given.
  Request& query_flag(std::string_view name, std::optional<bool> value);

  // The record as compact JSON; an absent record is the JSON text null.
  template <class T>
  Request& json_body(const std::optional<T>& record) {
    body_ = json::to_string(record);
    return *this;
  }

  // The request for the configuration: URL, query, headers and body, with credentials marked. Never fails:
  // what the HTTP layer cannot send is refused by it before anything goes on the wire.
  [[nodiscard]] http::Request build(const Configuration& configuration) &&;

 private:
  std::string method_;
  std::string path_;
  std::string query_;  // already encoded, without the leading '?'
  std::optional<std::string> body_;
};

// The answer's content type if the header holds only visible ASCII and tabs, else
// "application/octet-stream".
[[nodiscard]] std::string_view content_type_of(const http::Response& response);

// The Decode error for a success answer that is not JSON, naming the content type and the result's type text.
[[nodiscard]] json::Error content_type_error(const ContentType& type, std::string_view type_text);

// Sends the request built for the configuration; fails with the HTTP layer's error (or a builder error when
// the configuration holds no client, or a request error when the answer does not fit in memory).
[[nodiscard]] asio::awaitable<tl::expected<http::Response, http::TransportError>> send(
    const Configuration& configuration, Request request);

// The answer as T, or the client error: ResponseError for 400-599 (with the entity when the body is one),
// Decode for a body that is not a T in JSON or a content type that is not JSON.
template <class T, class E>
[[nodiscard]] tl::expected<T, Error<E>> read_answer(http::Response response, std::string_view type_text) {
  if (response.status >= 400 && response.status <= 599) {
    ResponseContent<E> content{response.status, std::move(response.body), std::nullopt};
    if (auto entity = E::from_str(content.content)) content.entity = std::move(*entity);
    return tl::unexpected(Error<E>::response(std::move(content)));
  }
  const ContentType type = ContentType::from(content_type_of(response));
  if (type.kind != ContentType::Kind::Json) {
    return tl::unexpected(Error<E>::decode(content_type_error(type, type_text)));
  }
  // The HTTP layer hands over bodies already decoded to UTF-8.
  auto value = json::from_str<T>(response.body, json::Utf8::Valid);
  if (!value) return tl::unexpected(Error<E>::decode(std::move(value.error())));
  return tl::expected<T, Error<E>>(std::move(*value));
}

// Sends one request and maps its answer; the type text (static text) names T in the content-type messages.
// The configuration must outlive the call.
template <class T, class E>
[[nodiscard]] asio::awaitable<tl::expected<T, Error<E>>> execute(const Configuration& configuration,
                                                                 Request request,
                                                                 std::string_view type_text) {
  auto response = co_await send(configuration, std::move(request));
  if (!response) co_return tl::unexpected(Error<E>::transport(std::move(response.error())));
  co_return read_answer<T, E>(std::move(*response), type_text);
}

}  // namespace apis
