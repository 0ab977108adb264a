#pragma once
// The asynchronous HTTP client: one per run, shared by reference by every request.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

namespace http {

struct Header {
  std::string name;
  std::string value;
  // Carries a credential: sent only to the origin of the request's URL (never after a redirect to
  // another scheme, host or port) and masked wherever headers are logged.
  bool credential = false;
};

struct Request {
  std::string method;  // "GET", "POST", "PUT"
  std::string url;
  std::vector<Header> headers;
  std::optional<std::string> body;
};

struct Response {
  std::uint16_t status = 0;
  std::vector<Header> headers;  // as received from the last hop, names as the server sent them
  std::string body;             // decoded to UTF-8 from the charset the response declares

  // The first header of that name, compared without regard to letter case.
  [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const;
};

// A request that could not be built, sent or answered; the description is the HTTP library's.
struct TransportError {
  enum class Kind : std::uint8_t {
    Request,   // sending it or receiving the answer failed
    Builder,   // it could not be built; nothing was sent
    Redirect,  // a redirect could not be followed
  };

  std::string description;
  Kind kind = Kind::Request;
  std::string url{};  // the request's URL without any password; empty when it did not parse

  // One line: the kind, the URL when known and the description; never a header value.
  [[nodiscard]] std::string debug() const;
};

// The time bounds of every request, so that no server can keep one waiting for ever.
struct ClientSettings {
  // The largest bound libcurl takes, about 24 days.
  static constexpr std::chrono::seconds max_timeout{2'147'483};

  // Name resolution, the TCP and the TLS handshake together.
  std::chrono::seconds connect_timeout{30};
  // Once connected: a request fails when less than one byte a second has moved, either way, for this long.
  std::chrono::seconds stall_timeout{300};
};

class Client {
 public:
  // Builds the client from the process environment (proxy and CA-certificate variables) and the settings;
  // fails when libcurl cannot be set up or a bound lies outside 1 s to `max_timeout`.
  [[nodiscard]] static tl::expected<std::shared_ptr<Client>, TransportError> create(
      ClientSettings settings = {});

  virtual ~Client() = default;
  // Sends one request (following redirects up to 10 hops) and completes, on the caller's executor, with the
  // whole answer or a TransportError. The transfer runs on that executor's thread; requests in flight at one
  // time come from one executor run by one thread, else the later ones fail. The client must outlive the
  // call; destroying it fails calls in flight.
  [[nodiscard]] virtual asio::awaitable<tl::expected<Response, TransportError>> send(Request request) = 0;
};

}  // namespace http
