#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmoran::test {

// One request as the server received it.
struct RecordedRequest {
  std::string method;
  std::string path;  // as on the wire, still percent-encoded, without the query
  std::vector<std::pair<std::string, std::string>> query;  // in the order received, form-decoded
  std::string raw_query;                                   // the text after "?", as received
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  int connection_request = 0;  // 1 for the first request on its connection, 2 for the next one on it, ...

  // Returns the value of the first header of this name (compared without regard to case), if any.
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

// An answer given in place of the emulation.
struct Override {
  int status = 200;
  std::string content_type = "application/json";  // empty: no content-type header
  std::string body{};  // every member has an initialiser, so partial designated initialisers pass -Wextra
  // Close the socket without answering. libcurl sends a GET again, once, when a reused connection closes
  // without an answer, so a dropped GET reaches the caller only with times = 2 (or -1); the tool's writes
  // are never sent again, so for them times = 1 does.
  bool drop_connection = false;
  // Take only requests that arrive on a connection that has carried one before.
  bool reused_connection_only = false;
  std::chrono::milliseconds delay{0};
  std::optional<std::string> location{};  // for redirects
  // Written to the socket as the whole answer, status line and headers included, before the connection is
  // shut: for answers that break off or that no well-behaved server sends. Plain HTTP only.
  std::optional<std::string> raw{};
  // After `raw`, written one byte at a time, `trickle_interval` before each.
  std::string trickle{};
  std::chrono::milliseconds trickle_interval{0};
  // Send nothing more (nothing at all without `raw` and `trickle`) and keep the connection open until the
  // server stops, instead of shutting it.
  bool stall = false;

  // Shorthands for the two common shapes.
  [[nodiscard]] static Override answer(int status, std::string body = {},
                                       std::string content_type = "application/json");
  [[nodiscard]] static Override dropped();
};

// An in-process server on 127.0.0.1 that emulates the six REST operations the tool uses, over the projects,
// vulnerabilities and analyses of a data text:
//   {"projects": [...], "vulnerabilities": {"<project uuid>": [...]},
//    "analyses": [{"project": "...", "component": "...", "vulnerability": "...", "analysis": {...}}]}
class TestServer {
 public:
  // Loads the data and starts listening (port 0: any free port). Throws std::runtime_error when the data is
  // unusable, the certificate or key does not load, or the port cannot be bound, so a test fails at once.
  explicit TestServer(std::string data_json = "{}", bool https = false, std::string cert_pem = {},
                      std::string key_pem = {}, int port = 0);
  // Stops listening and joins the server's threads.
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  [[nodiscard]] int port() const;
  // Returns "http://127.0.0.1:PORT", or "https://..." in HTTPS mode.
  [[nodiscard]] std::string base_url() const;

  // Answers the next `times` requests whose method and path match (path exact, or a prefix ending in '*'),
  // and whose connection matches, with the override instead of the emulation; times = -1 forever. Earlier
  // overrides are tried first.
  void override_next(std::string method, std::string path_pattern, Override o, int times = 1);

  // Returns every request received so far, oldest first (overridden ones included).
  [[nodiscard]] std::vector<RecordedRequest> requests() const;
  void clear_requests();

  // Returns the stored project JSON by uuid, if there is one.
  [[nodiscard]] std::optional<std::string> project_json(std::string_view uuid) const;
  // Returns the stored analysis JSON of the triple, if there is one.
  [[nodiscard]] std::optional<std::string> analysis_json(std::string_view project, std::string_view component,
                                                         std::string_view vulnerability) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A self-signed certificate with its key, both PEM; for HTTPS tests.
struct CertificatePair {
  std::string cert_pem;
  std::string key_pem;
};
// Returns a fresh pair for "localhost" and 127.0.0.1, or, given another host name, for that name alone (a
// certificate that a client connecting to 127.0.0.1 must refuse); throws std::runtime_error if OpenSSL
// cannot make one.
[[nodiscard]] CertificatePair make_self_signed_certificate(const std::string& host_name = "localhost");

}  // namespace velmoran::test
