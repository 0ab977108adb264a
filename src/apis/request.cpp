/*
 * Turns the parts an operation has collected into one HTTP request and sends it through the
 * configured client. Query pairs are encoded as they are added, so building only joins the
 * finished query to the URL and adds the headers the configuration calls for. Building consumes
 * the Request, whose method and body are moved out, so each one serves a single send. The
 * content-type helpers serve the step after that, when the answer is judged before its body is
 * parsed.
 */
#include "apis/request.hpp"

#include <algorithm>
#include <new>

#include "text/ascii.hpp"

namespace apis {
namespace {

bool passes_unchanged(unsigned char c) {
  return text::is_ascii_alnum(static_cast<char>(c)) || c == '*' || c == '-' || c == '.' || c == '_';
}

bool visible_ascii_or_tab(std::string_view text) {
  return std::ranges::all_of(text, [](unsigned char c) { return (c >= 0x20 && c <= 0x7E) || c == '\t'; });
}

// Joins the query to the URL the way a URL's query is extended: after any query the base path already
// holds, and before a fragment.
std::string with_query(std::string url, std::string_view query) {
  if (query.empty()) return url;
  // Without a '#', find gives npos and min turns it into the URL's length, so the fragment
  // appended last is empty.
  const std::size_t fragment = std::min(url.find('#'), url.size());
  const std::size_t mark = url.find('?');
  std::string joined;
  joined.reserve(url.size() + query.size() + 1);
  joined.append(url, 0, fragment);
  // A '?' inside the fragment starts no query, and npos also lands here. For the query b=2,
  // "/p?a=1#f" becomes "/p?a=1&b=2#f", while "/p?" and "/p?a=1&" already end in a separator and
  // get no second one.
  if (mark >= fragment) {
    joined += '?';
  } else if (mark + 1 != fragment && url[fragment - 1] != '&') {
    joined += '&';
  }
  joined += query;
  joined.append(url, fragment);
  return joined;
}

}  // namespace

void form_encode(std::string& out, std::string_view value) {
  static constexpr char hex[] = "0123456789ABCDEF";
  while (!value.empty()) {
    // Identifiers pass whole: append the unchanged run at once rather than byte by byte.
    const auto run = std::ranges::find_if_not(
        value, [](char ch) { return passes_unchanged(static_cast<unsigned char>(ch)); });
    const auto length = static_cast<std::size_t>(run - value.begin());
    out.append(value.substr(0, length));
    value.remove_prefix(length);
    // A value that ends in an unchanged run stops here, because front() needs at least one byte.
    if (value.empty()) break;
    // Unsigned, so that bytes from 0x80 up give digit indexes of 0 to 15: 0xE9 becomes %E9.
    const auto c = static_cast<unsigned char>(value.front());
    value.remove_prefix(1);
    if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
}

std::string form_encoded(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  form_encode(out, value);
  return out;
}

Request& Request::query_text(std::string_view name, std::optional<std::string_view> value) {
  // An absent value leaves out the name too, whereas a present but empty one is sent as "name=".
  if (!value) return *this;
  if (!query_.empty()) query_ += '&';
  form_encode(query_, name);
  query_ += '=';
  form_encode(query_, *value);
  return *this;
}

Request& Request::query_flag(std::string_view name, std::optional<bool> value) {
  if (!value) return *this;
  return query_text(name, *value ? std::string_view("true") : std::string_view("false"));
}

http::Request Request::build(const Configuration& configuration) && {
  http::Request request;
  request.method = std::move(method_);
  request.url = with_query(configuration.base_path + path_, query_);
  if (configuration.user_agent) request.headers.push_back({"user-agent", *configuration.user_agent, false});
  if (const auto& api_key = configuration.api_key) {
    std::string value = api_key->prefix ? *api_key->prefix + ' ' + api_key->key : api_key->key;
    request.headers.push_back({"X-Api-Key", std::move(value), true});
  }
  if (configuration.bearer_access_token) {
    request.headers.push_back({"authorization", "Bearer " + *configuration.bearer_access_token, true});
  }
  // An absent record still counts as a body here, since json_body stored the text null for it.
  if (body_) {
    request.headers.push_back({"content-type", "application/json", false});
    request.body = std::move(body_);
  }
  return request;
}

std::string_view content_type_of(const http::Response& response) {
  const auto header = response.header("content-type");
  if (header && visible_ascii_or_tab(*header)) return *header;
  // This type is neither JSON nor text, so read_answer turns a success answer without a usable
  // header into a Decode error.
  return "application/octet-stream";
}

json::Error content_type_error(const ContentType& type, std::string_view type_text) {
  const std::string_view received = type.kind == ContentType::Kind::Text ? std::string_view("text/plain")
                                                                         : std::string_view(type.unsupported);
  return {fmt::format("Received `{}` content type response that cannot be converted to `{}`", received,
                      type_text),
          0, 0};
}

asio::awaitable<tl::expected<http::Response, http::TransportError>> send(const Configuration& configuration,
                                                                         Request request) {
  http::Request built = std::move(request).build(configuration);
  if (!configuration.client) {
    co_return tl::unexpected(
        http::TransportError{"no HTTP client is configured", http::TransportError::Kind::Builder});
  }
  // The HTTP layer fails a body that outgrows memory itself; this catches what is left, such as its
  // conversion to UTF-8, so that an answer too large for memory ends the operation and not the process.
  try {
    // The co_await has to stay inside the try, as an exception from the client's coroutine is
    // rethrown at this point.
    co_return co_await configuration.client->send(std::move(built));
  } catch (const std::bad_alloc&) {
    co_return tl::unexpected(http::TransportError{"out of memory while receiving the answer"});
  }
}

}  // namespace apis
