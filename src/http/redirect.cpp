#include "http/redirect.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "text/ascii.hpp"

namespace http {
namespace {

// Headers that describe a body, dropped with it.
constexpr std::array<std::string_view, 4> content_headers{"content-type", "content-length",
                                                          "content-encoding", "transfer-encoding"};

bool describes_body(const Header& header) {
  return std::ranges::any_of(
      content_headers, [&](std::string_view name) { return text::equal_ignoring_case(header.name, name); });
}

}  // namespace

tl::expected<std::optional<Redirect>, std::string> redirect_of(const Url& current,
                                                               const RawResponse& answer) {
  const int status = answer.status;
  // A write that a 301 or 302 turned into a bodiless GET would be lost while the run went on as if it had
  // been stored; only a 303 says that the server has taken the request and points at its result.
  const bool keeps_method = status == 301 || status == 302 || status == 307 || status == 308;
  if (!keeps_method && status != 303) return std::nullopt;
  const auto location = std::ranges::find_if(
      answer.headers, [](const Header& h) { return text::equal_ignoring_case(h.name, "location"); });
  if (location == answer.headers.end()) return std::nullopt;
  auto target = current.join(location->value);
  if (!target) {
    if (target.error().kind == UrlError::Kind::Scheme)
      return tl::unexpected(std::move(target.error().reason));
    return std::nullopt;
  }
  return Redirect{std::move(*target), keeps_method};
}

Hop follow(Hop previous, const Redirect& redirect, bool send_credentials) {
  Hop next = std::move(previous);
  next.url = redirect.target.text();
  next.redacted_url = redirect.target.redacted();
  if (!redirect.keeps_method) {
    if (next.method != "GET" && next.method != "HEAD") next.method = "GET";
    next.body.reset();
    std::erase_if(next.headers, describes_body);
  }
  if (!send_credentials) std::erase_if(next.headers, [](const Header& h) { return h.credential; });
  return next;
}

}  // namespace http
