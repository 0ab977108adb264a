#pragma once
// The redirect policy: which answers are followed, and what the next request keeps of the last one.

#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "http/transfer.hpp"
#include "http/url.hpp"

namespace http {

inline constexpr int max_redirects = 10;

struct Redirect {
  Url target;
  bool keeps_method = false;  // 301, 302, 307 and 308 repeat the request; 303 fetches its result with GET
};

// The redirect the answer asks for; nothing when the answer is final (another status, or no Location that
// resolves to a URL); fails when the Location names a scheme other than http and https.
[[nodiscard]] tl::expected<std::optional<Redirect>, std::string> redirect_of(const Url& current,
                                                                             const RawResponse& answer);

// The request sent to the redirect's target: credential headers only when `send_credentials`.
[[nodiscard]] Hop follow(Hop previous, const Redirect& redirect, bool send_credentials);

}  // namespace http
