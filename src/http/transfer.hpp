#pragma once
// One request on the wire (one hop of a redirect chain) as a libcurl easy transfer.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>
#include <tl/expected.hpp>

#include "http/client.hpp"
#include "http/log.hpp"
#include "http/mask.hpp"

namespace http {

// A request whose method, URL and headers have been checked.
struct Hop {
  std::string method;
  std::string url;           // as libcurl writes it back
  std::string redacted_url;  // for messages
  std::vector<Header> headers;
  std::optional<std::string> body;
};

// An answer as received: the body still in the charset the server chose.
struct RawResponse {
  std::uint16_t status = 0;
  std::vector<Header> headers;
  std::string body;
};

using HopResult = tl::expected<RawResponse, TransportError>;

// CA certificates given by the environment; libcurl's defaults otherwise.
struct TlsSettings {
  std::optional<std::string> ca_file;
  std::optional<std::string> ca_path;
};

// Hands a hop's result to whoever waits for it.
class Completion {
 public:
  virtual ~Completion() = default;
  virtual void complete(HopResult result) = 0;
};

class Transfer {
 public:
  Transfer(Hop hop, std::unique_ptr<Completion> completion);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Sets a fresh (or reset) easy handle up for this hop; fails when libcurl refuses an option.
  [[nodiscard]] tl::expected<void, TransportError> configure(CURL* easy, const TlsSettings& tls,
                                                             const ClientSettings& settings);
  // The answer, or libcurl's failure; read it before the handle leaves the multi handle.
  [[nodiscard]] HopResult outcome(CURL* easy, CURLcode code);
  // Passes the result on; only the first call counts.
  void complete(HopResult result);

  [[nodiscard]] TransportError error(std::string description) const;

 private:
  [[nodiscard]] tl::expected<void, TransportError> configure_method(CURL* easy);
  [[nodiscard]] tl::expected<void, TransportError> configure_headers(CURL* easy);
  [[nodiscard]] tl::expected<void, TransportError> configure_trace(CURL* easy);
  void take_header_line(std::string_view line);
  void take_body(std::string_view data);
  void trace(curl_infotype type, std::string_view data) const;

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
  static int on_debug(CURL* easy, curl_infotype type, char* data, std::size_t size, void* self);

  Hop hop_;
  std::unique_ptr<Completion> completion_;
  curl_slist* header_list_ = nullptr;
  std::array<char, CURL_ERROR_SIZE> error_buffer_{};
  RawResponse response_;
  // libcurl takes a connection that closes inside the header section for a complete answer without a body;
  // only the blank line that ends the section shows that the whole head arrived.
  bool head_complete_ = false;
  // The final answer's announced body length, reserved before its first byte is stored.
  std::optional<std::size_t> content_length_;
  std::shared_ptr<const TraceHook> trace_hook_;
  std::optional<Masker> masker_;
};

}  // namespace http
