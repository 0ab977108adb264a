#include "http/client.hpp"

// Stand-in until the libcurl client lands.
namespace http {
std::optional<std::string_view> Response::header(std::string_view) const { return std::nullopt; }
std::string TransportError::debug() const { return description; }
tl::expected<std::shared_ptr<Client>, TransportError> Client::create() {
  return tl::unexpected(TransportError{"not implemented"});
}
}  // namespace http
