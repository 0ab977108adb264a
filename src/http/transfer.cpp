#include "http/transfer.hpp"

#include <algorithm>
#include <charconv>
#include <new>
#include <utility>

#include <fmt/format.h>

#include "http/proxy.hpp"
#include "text/ascii.hpp"

namespace http {
namespace {

// Sets options in turn and keeps the first failure.
struct Options {
  CURL* easy;
  CURLcode code = CURLE_OK;

  template <class T>
  void set(CURLoption option, T value) {
    if (code == CURLE_OK) code = curl_easy_setopt(easy, option, value);
  }
};

bool has_header(const std::vector<Header>& headers, std::string_view name) {
  return std::ranges::any_of(headers,
                             [&](const Header& h) { return text::equal_ignoring_case(h.name, name); });
}

bool sends_body(const Hop& hop) {
  return hop.body || hop.method == "POST" || hop.method == "PUT" || hop.method == "PATCH";
}

// Reserved at most up front from a Content-Length, so that a body is not copied as it grows. Far above the
// largest answers seen (~50 MB), and the reserve costs address space only until bytes arrive; a server
// announcing more does not make a request fail before anything arrived, and its body grows past it as usual.
constexpr std::size_t max_reserved_body = std::size_t{256} << 20;

std::optional<std::size_t> content_length(std::string_view value) {
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
  return length;
}

// A read that arrives twice changes nothing on the server.
bool may_arrive_twice(const Hop& hop) {
  return hop.method == "GET" || hop.method == "HEAD";
}

}  // namespace

Transfer::Transfer(Hop hop, std::unique_ptr<Completion> completion)
    : hop_(std::move(hop)), completion_(std::move(completion)) {}

Transfer::~Transfer() {
  curl_slist_free_all(header_list_);
}

TransportError Transfer::error(std::string description) const {
  return TransportError{std::move(description), TransportError::Kind::Request, hop_.redacted_url};
}

tl::expected<void, TransportError> Transfer::configure(CURL* easy, const TlsSettings& tls,
                                                       const ClientSettings& settings) {
  Options options{easy};
  options.set(CURLOPT_URL, hop_.url.c_str());
  options.set(CURLOPT_PROTOCOLS_STR, "http,https");
  options.set(CURLOPT_NOSIGNAL, 1L);
  options.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  // Concurrent requests to one host wait to share an HTTP/2 connection instead of opening more.
  options.set(CURLOPT_PIPEWAIT, 1L);
  options.set(CURLOPT_FOLLOWLOCATION, 0L);
  options.set(CURLOPT_ERRORBUFFER, error_buffer_.data());
  options.set(CURLOPT_WRITEFUNCTION, &Transfer::on_body);
  options.set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  options.set(CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  options.set(CURLOPT_HEADERDATA, static_cast<void*>(this));
  options.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // libcurl alone would wait 300 s for a handshake and for ever for a server that has gone quiet.
  options.set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connect_timeout.count()));
  options.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  options.set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stall_timeout.count()));
  // When a reused connection closes before the answer's first byte, libcurl sends the request again
  // unasked. A write must reach the server once or not at all, so it never goes on a reused connection.
  if (!may_arrive_twice(hop_)) options.set(CURLOPT_FRESH_CONNECT, 1L);
  if (auto proxy = proxy_override(hop_.url, process_environment)) options.set(CURLOPT_PROXY, proxy->c_str());
  if (tls.ca_file) {
    options.set(CURLOPT_CAINFO, tls.ca_file->c_str());
    options.set(CURLOPT_PROXY_CAINFO, tls.ca_file->c_str());
  }
  if (tls.ca_path) {
    options.set(CURLOPT_CAPATH, tls.ca_path->c_str());
    options.set(CURLOPT_PROXY_CAPATH, tls.ca_path->c_str());
  }
  if (options.code != CURLE_OK) return tl::unexpected(error(curl_easy_strerror(options.code)));
  if (auto set = configure_method(easy); !set) return set;
  if (auto set = configure_headers(easy); !set) return set;
  return configure_trace(easy);
}

tl::expected<void, TransportError> Transfer::configure_method(CURL* easy) {
  Options options{easy};
  if (sends_body(hop_)) {
    // A POST or PUT without a body still says "Content-Length: 0", which some servers insist on.
    static const char empty[] = "";
    options.set(CURLOPT_POST, 1L);
    options.set(CURLOPT_POSTFIELDS, hop_.body ? hop_.body->data() : empty);
    options.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop_.body ? hop_.body->size() : 0));
    if (hop_.method != "POST") options.set(CURLOPT_CUSTOMREQUEST, hop_.method.c_str());
  } else if (hop_.method == "GET") {
    options.set(CURLOPT_HTTPGET, 1L);
  } else if (hop_.method == "HEAD") {
    options.set(CURLOPT_NOBODY, 1L);
  } else {
    options.set(CURLOPT_CUSTOMREQUEST, hop_.method.c_str());
  }
  if (options.code != CURLE_OK) return tl::unexpected(error(curl_easy_strerror(options.code)));
  return {};
}

tl::expected<void, TransportError> Transfer::configure_headers(CURL* easy) {
  std::vector<std::string> lines;
  for (const Header& header : hop_.headers) {
    // "Name:" alone would tell libcurl to drop the header; "Name;" sends it empty.
    lines.push_back(text::trim(header.value).empty() ? header.name + ";" : header.name + ": " + header.value);
  }
  if (!has_header(hop_.headers, "accept")) lines.emplace_back("Accept: */*");
  // libcurl only ever adds these to a request with a body; every line here is scanned for each header
  // libcurl considers adding, so requests without one do not carry them.
  if (sends_body(hop_)) {
    if (!has_header(hop_.headers, "expect")) lines.emplace_back("Expect:");
    // Without this libcurl labels every body as a form.
    if (!has_header(hop_.headers, "content-type")) lines.emplace_back("Content-Type:");
  }
  for (const std::string& line : lines) {
    curl_slist* appended = curl_slist_append(header_list_, line.c_str());
    if (appended == nullptr) return tl::unexpected(error("out of memory"));
    header_list_ = appended;
  }
  if (const CURLcode code = curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list_); code != CURLE_OK) {
    return tl::unexpected(error(curl_easy_strerror(code)));
  }
  return {};
}

tl::expected<void, TransportError> Transfer::configure_trace(CURL* easy) {
  trace_hook_ = trace_hook();
  if (!trace_hook_) return {};
  masker_.emplace(hop_.headers);
  Options options{easy};
  options.set(CURLOPT_DEBUGFUNCTION, &Transfer::on_debug);
  options.set(CURLOPT_DEBUGDATA, static_cast<void*>(this));
  options.set(CURLOPT_VERBOSE, 1L);
  if (options.code != CURLE_OK) return tl::unexpected(error(curl_easy_strerror(options.code)));
  return {};
}

HopResult Transfer::outcome(CURL* easy, CURLcode code) {
  if (code != CURLE_OK) {
    const std::string_view detail = text::trim(error_buffer_.data(), " \t\r\n");
    std::string description = curl_easy_strerror(code);
    if (!detail.empty() && detail != description) description = fmt::format("{}: {}", description, detail);
    return tl::unexpected(error(std::move(description)));
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  if (status < 100 || status > 999) return tl::unexpected(error("the answer has no valid status"));
  if (!head_complete_)
    return tl::unexpected(error("the connection closed before the end of the answer's headers"));
  response_.status = static_cast<std::uint16_t>(status);
  return std::move(response_);
}

void Transfer::complete(HopResult result) {
  if (!completion_) return;
  auto completion = std::move(completion_);
  completion->complete(std::move(result));
}

void Transfer::take_header_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new status line: what came before belonged to an interim answer.
    response_.headers.clear();
    head_complete_ = false;
    content_length_.reset();
    return;
  }
  if (line.empty()) {
    head_complete_ = true;
    return;
  }
  if ((line.front() == ' ' || line.front() == '\t') && !response_.headers.empty()) {
    Header& folded = response_.headers.back();
    folded.value += ' ';
    folded.value += text::trim(line);
    return;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  Header& header = response_.headers.emplace_back(
      Header{std::string(line.substr(0, colon)), std::string(text::trim(line.substr(colon + 1)))});
  if (text::equal_ignoring_case(header.name, "content-length"))
    content_length_ = content_length(header.value);
}

void Transfer::take_body(std::string_view data) {
  if (response_.body.empty() && content_length_) {
    try {
      response_.body.reserve(std::min(*content_length_, max_reserved_body));
    } catch (const std::bad_alloc&) {
      // Growing as the bytes come needs no more than they do.
    }
  }
  response_.body.append(data);
}

void Transfer::trace(curl_infotype type, std::string_view data) const {
  std::string_view prefix;
  switch (type) {
    case CURLINFO_TEXT:
      prefix = "* ";
      break;
    case CURLINFO_HEADER_IN:
      prefix = "< ";
      break;
    case CURLINFO_HEADER_OUT:
      prefix = "> ";
      break;
    // Bodies can hold account credentials (API keys of teams): only their size is traced.
    case CURLINFO_DATA_IN:
      (*trace_hook_)(trace_target, fmt::format("<= Recv data, {} bytes", data.size()));
      return;
    case CURLINFO_DATA_OUT:
      (*trace_hook_)(trace_target, fmt::format("=> Send data, {} bytes", data.size()));
      return;
    default:
      return;
  }
  while (!data.empty()) {
    const std::size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    (*trace_hook_)(trace_target, masker_->mask(fmt::format("{}{}", prefix, line)));
  }
}

std::size_t Transfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
  try {
    static_cast<Transfer*>(self)->take_body(std::string_view(data, size * count));
    return size * count;
  } catch (...) {
    return 0;  // libcurl ends the transfer with a write error
  }
}

std::size_t Transfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
  try {
    static_cast<Transfer*>(self)->take_header_line(std::string_view(data, size * count));
    return size * count;
  } catch (...) {
    return 0;
  }
}

int Transfer::on_debug(CURL*, curl_infotype type, char* data, std::size_t size, void* self) {
  try {
    static_cast<const Transfer*>(self)->trace(type, std::string_view(data, size));
  } catch (...) {
    // A failing log hook must not fail the request.
  }
  return 0;
}

}  // namespace http
