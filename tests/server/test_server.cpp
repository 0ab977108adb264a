#include "server/test_server.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "server/connections.hpp"
#include "server/query.hpp"
#include "server/server_state.hpp"

namespace velmoran::test {
namespace {

// Each keep-alive connection holds one worker while it is open, so the pool leaves room for several clients.
constexpr std::size_t kWorkerThreads = 16;
// Benchmarks send tens of thousands of requests over one connection.
constexpr std::size_t kKeepAliveMaxCount = 10'000'000;

// httplib gives a body without a content type "text/plain" before the post-routing handler runs; that handler
// takes it out again when an override asked for none. The flag belongs to the worker that writes the answer.
thread_local bool answer_without_content_type = false;

// httplib adds these to the request's headers; the client never sent them.
bool added_by_httplib(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct PendingOverride {
  std::string method;
  std::string pattern;
  Override answer;
  int remaining;  // -1: forever

  [[nodiscard]] bool matches(std::string_view m, std::string_view path, bool reused_connection) const {
    if (m != method || (answer.reused_connection_only && !reused_connection)) return false;
    if (!pattern.empty() && pattern.back() == '*') {
      return path.starts_with(std::string_view(pattern).substr(0, pattern.size() - 1));
    }
    return path == pattern;
  }
};

std::unique_ptr<httplib::Server> make_https_server(const std::string& cert_pem, const std::string& key_pem) {
  using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
  Bio cert_bio(BIO_new_mem_buf(cert_pem.data(), static_cast<int>(cert_pem.size())), BIO_free);
  Bio key_bio(BIO_new_mem_buf(key_pem.data(), static_cast<int>(key_pem.size())), BIO_free);
  if (!cert_bio || !key_bio) throw std::runtime_error("test server: cannot buffer the certificate or key");
  std::unique_ptr<X509, decltype(&X509_free)> cert(
      PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr), X509_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  if (!cert) throw std::runtime_error("test server: the certificate is not a PEM certificate");
  if (!key) throw std::runtime_error("test server: the key is not a PEM private key");
  // The server's context takes its own references, so ours are released here.
  auto server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
  if (!server->is_valid())
    throw std::runtime_error("test server: the certificate and key do not make a TLS context");
  return server;
}

}  // namespace

Override Override::answer(int status, std::string body, std::string content_type) {
  Override o;
  o.status = status;
  o.body = std::move(body);
  o.content_type = std::move(content_type);
  return o;
}

Override Override::dropped() {
  Override o;
  o.drop_connection = true;
  return o;
}

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equal_ignoring_case(key, name)) return value;
  }
  return std::nullopt;
}

struct TestServer::Impl {
  ServerState state;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::atomic<bool> listen_returned{false};
  int port = 0;
  bool https = false;

  mutable std::mutex log_mutex;
  std::vector<RecordedRequest> log;

  std::mutex override_mutex;
  std::vector<PendingOverride> overrides;
  std::atomic<bool> any_override{false};

  // Requests so far on each open connection, by the client's port.
  std::mutex connection_mutex;
  std::map<int, int> connection_requests;

  std::mutex stop_mutex;
  std::condition_variable stop_signal;
  bool stopping = false;  // guarded by stop_mutex

  int count_request(int peer_port) {
    std::lock_guard lock(connection_mutex);
    return ++connection_requests[peer_port];
  }

  void close_connection(int peer_port) {
    shutdown_connections(port, peer_port);
    std::lock_guard lock(connection_mutex);
    connection_requests.erase(peer_port);
  }

  // Waits for the server to stop, at most `limit` when given; returns whether it is stopping.
  bool wait_for_stop(std::optional<std::chrono::milliseconds> limit = std::nullopt) {
    std::unique_lock lock(stop_mutex);
    if (!limit) {
      stop_signal.wait(lock, [this] { return stopping; });
      return true;
    }
    return stop_signal.wait_for(lock, *limit, [this] { return stopping; });
  }

  // Writes the override's bytes itself, then stalls or shuts the connection.
  void answer_by_hand(const Override& o, int peer_port) {
    if (o.raw) send_bytes(port, peer_port, *o.raw);
    for (const char byte : o.trickle) {
      if (wait_for_stop(o.trickle_interval)) break;
      send_bytes(port, peer_port, std::string_view(&byte, 1));
    }
    if (o.stall) wait_for_stop();
    close_connection(peer_port);
  }

  std::optional<Override> take_override(std::string_view method, std::string_view path,
                                        bool reused_connection) {
    if (!any_override.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(override_mutex);
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      if (!it->matches(method, path, reused_connection)) continue;
      Override answer = it->answer;
      if (it->remaining > 0 && --it->remaining == 0) overrides.erase(it);
      any_override.store(!overrides.empty(), std::memory_order_release);
      return answer;
    }
    return std::nullopt;
  }

  void record(RecordedRequest request) {
    std::lock_guard lock(log_mutex);
    log.push_back(std::move(request));
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    answer_without_content_type = false;
    RecordedRequest request;
    request.method = req.method;
    const auto question = req.target.find('?');
    request.path = req.target.substr(0, question);
    if (question != std::string::npos) request.raw_query = req.target.substr(question + 1);
    request.query = parse_query(request.raw_query);
    request.headers.reserve(req.headers.size());
    for (const auto& [name, value] : req.headers) {
      if (!added_by_httplib(name)) request.headers.emplace_back(name, value);
    }
    request.body = req.body;
    request.connection_request = count_request(req.remote_port);

    auto override_answer = take_override(request.method, request.path, request.connection_request > 1);
    if (!override_answer) {
      Answer answer = state.answer(request.method, request.path, request.query, request.body);
      record(std::move(request));
      res.status = answer.status;
      res.set_content(std::move(answer.body), answer.content_type.c_str());
      return;
    }

    record(std::move(request));
    const Override& o = *override_answer;
    if (o.delay.count() > 0) std::this_thread::sleep_for(o.delay);
    if (o.raw || !o.trickle.empty() || o.stall || o.drop_connection) {
      answer_by_hand(o, req.remote_port);
      res.status = 500;  // never reaches the client: the socket is already shut
      return;
    }
    res.status = o.status;
    if (o.location) res.set_header("Location", *o.location);
    if (o.content_type.empty()) {
      answer_without_content_type = true;
    } else {
      res.set_header("Content-Type", o.content_type);
    }
    res.body = o.body;
  }
};

TestServer::TestServer(std::string data_json, bool https, std::string cert_pem, std::string key_pem, int port)
    : impl_(std::make_unique<Impl>()) {
  // A client that goes away mid-answer must not kill the test process; TLS writes do not use MSG_NOSIGNAL.
  std::signal(SIGPIPE, SIG_IGN);
  if (auto loaded = impl_->state.load(data_json); !loaded)
    throw std::runtime_error("test server: " + loaded.error());

  impl_->https = https;
  impl_->server = https ? make_https_server(cert_pem, key_pem) : std::make_unique<httplib::Server>();
  auto& server = *impl_->server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  server.set_keep_alive_max_count(kKeepAliveMaxCount);
  server.set_tcp_nodelay(true);
  // Requests are routed by the emulation; "[\s\S]" also matches a decoded line break in the path.
  const auto handler = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
    impl->handle(req, res);
  };
  const std::string all = R"([\s\S]*)";
  server.Get(all, handler);
  server.Post(all, handler);
  server.Put(all, handler);
  server.Patch(all, handler);
  server.Delete(all, handler);
  server.Options(all, handler);
  server.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    if (!answer_without_content_type) return;
    answer_without_content_type = false;
    res.headers.erase("Content-Type");
  });
  // httplib would wait for a body until its read timeout when a POST or PUT has no length; HTTP/1.1 says
  // such a request has no body, so it is answered at once.
  server.set_pre_routing_handler([handler](const httplib::Request& req, httplib::Response& res) {
    if (req.has_header("Content-Length") || req.has_header("Transfer-Encoding")) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    handler(req, res);
    return httplib::Server::HandlerResponse::Handled;
  });

  if (port == 0) {
    impl_->port = server.bind_to_any_port("127.0.0.1");
  } else if (server.bind_to_port("127.0.0.1", port)) {
    impl_->port = port;
  } else {
    impl_->port = -1;
  }
  if (impl_->port <= 0)
    throw std::runtime_error("test server: cannot listen on 127.0.0.1:" + std::to_string(port));

  impl_->thread = std::thread([impl = impl_.get()] {
    impl->server->listen_after_bind();
    impl->listen_returned = true;
  });
  // stop() is a no-op until the accept loop runs, so the destructor could otherwise hang.
  while (!server.is_running() && !impl_->listen_returned) std::this_thread::yield();
}

TestServer::~TestServer() {
  {
    std::lock_guard lock(impl_->stop_mutex);
    impl_->stopping = true;
  }
  impl_->stop_signal.notify_all();
  impl_->server->stop();
  // Idle keep-alive connections would hold their workers until the keep-alive timeout.
  shutdown_connections(impl_->port, std::nullopt);
  impl_->thread.join();
}

int TestServer::port() const {
  return impl_->port;
}

std::string TestServer::base_url() const {
  return (impl_->https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(impl_->port);
}

void TestServer::override_next(std::string method, std::string path_pattern, Override o, int times) {
  if (times == 0) return;
  std::lock_guard lock(impl_->override_mutex);
  impl_->overrides.push_back(
      PendingOverride{std::move(method), std::move(path_pattern), std::move(o), times});
  impl_->any_override = true;
}

std::vector<RecordedRequest> TestServer::requests() const {
  std::lock_guard lock(impl_->log_mutex);
  return impl_->log;
}

void TestServer::clear_requests() {
  std::lock_guard lock(impl_->log_mutex);
  impl_->log.clear();
}

std::optional<std::string> TestServer::project_json(std::string_view uuid) const {
  return impl_->state.project_json(uuid);
}

std::optional<std::string> TestServer::analysis_json(std::string_view project, std::string_view component,
                                                     std::string_view vulnerability) const {
  return impl_->state.analysis_json(project, component, vulnerability);
}

}  // namespace velmoran::test
