#pragma once
// The two ends of one exchange: the request checked before it is sent, the answer decoded after.

#include <tl/expected.hpp>

#include "http/client.hpp"
#include "http/transfer.hpp"
#include "http/url.hpp"

namespace http {

struct PreparedRequest {
  Url url;
  Hop hop;
};

// The request ready for its first hop; a Builder error when its method, URL or a header cannot go on the
// wire, before anything is sent.
[[nodiscard]] tl::expected<PreparedRequest, TransportError> prepare(Request request);

// The final answer, its body decoded to UTF-8 from the charset its content type declares.
[[nodiscard]] Response finish(RawResponse answer);

}  // namespace http
