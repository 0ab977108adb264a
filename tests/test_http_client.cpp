#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>

#include "http/client.hpp"
#include "http/log.hpp"
#include "http/mask.hpp"
#include "server/test_server.hpp"
#include "support/files.hpp"

namespace {

using Result = tl::expected<http::Response, http::TransportError>;
using ::testing::HasSubstr;
using ::testing::Not;

Result send(http::Client& client, http::Request request) {
  asio::io_context io;
  auto answer = asio::co_spawn(io, client.send(std::move(request)), asio::use_future);
  io.run();
  return answer.get();
}

std::shared_ptr<http::Client> make_client() {
  auto client = http::Client::create();
  if (!client) ADD_FAILURE() << client.error().debug();
  return client ? *client : nullptr;
}

// Sets (or with nullopt removes) a variable, and restores it on destruction.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    value ? ::setenv(name_.c_str(), value->c_str(), 1) : ::unsetenv(name_.c_str());
  }
  ~ScopedEnv() { old_ ? ::setenv(name_.c_str(), old_->c_str(), 1) : ::unsetenv(name_.c_str()); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// What the server saw of one request.
struct Seen {
  std::string method;
  std::string target;
  httplib::Headers headers;
  std::string body;
  int remote_port = 0;

  [[nodiscard]] std::optional<std::string> header(const std::string& name) const {
    const auto found = headers.find(name);  // httplib compares header names without regard to case
    if (found == headers.end()) return std::nullopt;
    return found->second;
  }
};

// A real server on 127.0.0.1 that records every request before answering it.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {
    server_->set_keep_alive_max_count(1000);
    server_->set_tcp_nodelay(true);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  ~LoopbackServer() {
    while (!server_->is_running()) std::this_thread::yield();  // stop() is ignored before the loop runs
    server_->stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Answers every method on paths matching the pattern.
  void on(const std::string& pattern, httplib::Server::Handler handler) {
    auto recorded = [this, handler = std::move(handler)](const httplib::Request& req,
                                                         httplib::Response& res) {
      {
        const std::lock_guard lock(mutex_);
        seen_.push_back(Seen{req.method, req.target, req.headers, req.body, req.remote_port});
      }
      handler(req, res);
    };
    server_->Get(pattern, recorded);
    server_->Post(pattern, recorded);
    server_->Put(pattern, recorded);
  }

  [[nodiscard]] std::string url(std::string_view path, std::string_view scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::vector<Seen> seen() const {
    const std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
};

// Every test starts without proxies, so that loopback requests go straight to the server.
class HttpClientTest : public ::testing::Test {
 protected:
  ScopedEnv http_proxy_{"http_proxy", std::nullopt};
  ScopedEnv http_proxy_upper_{"HTTP_PROXY", std::nullopt};
  ScopedEnv https_proxy_{"https_proxy", std::nullopt};
  ScopedEnv https_proxy_upper_{"HTTPS_PROXY", std::nullopt};
  ScopedEnv all_proxy_{"all_proxy", std::nullopt};
  ScopedEnv all_proxy_upper_{"ALL_PROXY", std::nullopt};
  LoopbackServer server_;
  std::shared_ptr<http::Client> client_ = make_client();

  // A GET to an answer that the server holds back until `release` is set, spawned on `io`.
  std::future<Result> send_stalled(asio::io_context& io, std::promise<void>& release) {
    std::shared_future<void> released = release.get_future().share();
    server_.on("/stalled", [released](const httplib::Request&, httplib::Response& res) {
      released.wait();
      res.set_content("late", "text/plain");
    });
    return asio::co_spawn(io, client_->send({"GET", server_.url("/stalled"), {}, std::nullopt}),
                          asio::use_future);
  }
};

http::Header credential(std::string name, std::string value) {
  return {std::move(name), std::move(value), true};
}

TEST_F(HttpClientTest, RequestsArriveAsSentAndAnswersComeBack) {
  server_.on(".*", [](const httplib::Request& req, httplib::Response& res) {
    res.status = req.method == "PUT" ? 201 : 404;
    res.set_header("X-Reply", "as sent");
    res.set_content("answer to " + req.method, "text/plain");
  });
  struct Case {
    std::string method;
    std::string target;
    std::optional<std::string> body;
    std::optional<std::string> content_type;
    std::uint16_t status;
  };
  const Case cases[] = {
      {"GET", "/v1/project?pageNumber=1&name=a%2Fb+c%C3%A9&excludeInactive=true", std::nullopt, std::nullopt,
       404},
      {"POST", "/v1/project", R"({"name":"p","tags":[]})", "application/json", 404},
      {"PUT", "/v1/analysis", "{}", "application/json", 201},
      // Large enough that libcurl would otherwise ask for "100-continue" first.
      {"PUT", "/v1/analysis", std::string(2 << 20, 'x'), "application/json", 201},
      {"POST", "/v1/finding/project/0b7c2d3e-0000-4000-8000-000000000001/analyze", std::nullopt, std::nullopt,
       404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target);
    std::vector<http::Header> headers{{"user-agent", "trelvique v0.2.1"}, credential("X-Api-Key", "key 1")};
    if (c.content_type) headers.push_back({"content-type", *c.content_type});
    const std::size_t before = server_.seen().size();
    const Result answer = send(*client_, {c.method, server_.url(c.target), headers, c.body});
    ASSERT_TRUE(answer) << answer.error().debug();
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->body, "answer to " + c.method);
    EXPECT_EQ(answer->header("x-reply"), "as sent");

    const std::vector<Seen> seen = server_.seen();
    ASSERT_EQ(seen.size(), before + 1);
    const Seen& request = seen.back();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.target, c.target);
    EXPECT_EQ(request.body, c.body.value_or(""));
    EXPECT_EQ(request.header("User-Agent"), "trelvique v0.2.1");
    EXPECT_EQ(request.header("x-api-key"), "key 1");
    EXPECT_EQ(request.header("Accept"), "*/*");
    EXPECT_EQ(request.header("Expect"), std::nullopt);
    EXPECT_EQ(request.header("Content-Type"), c.content_type);  // never libcurl's form type
    if (c.method != "GET") {
      EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
    }
  }
}

TEST_F(HttpClientTest, SequentialRequestsShareOneConnection) {
  server_.on("/ping",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
  for (int i = 0; i < 5; ++i) {
    const Result answer = send(*client_, {"GET", server_.url("/ping"), {}, std::nullopt});
    ASSERT_TRUE(answer) << answer.error().debug();
  }
  const std::vector<Seen> seen = server_.seen();
  ASSERT_EQ(seen.size(), 5U);
  for (const Seen& request : seen) EXPECT_EQ(request.remote_port, seen.front().remote_port);
}

// /hop/N redirects to /hop/N-1; /hop/0 answers.
void serve_hops(LoopbackServer& server) {
  server.on(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    const int left = std::stoi(req.matches[1]);
    if (left == 0) {
      res.set_content("arrived", "text/plain");
    } else {
      res.set_redirect("/hop/" + std::to_string(left - 1), 302);
    }
  });
}

TEST_F(HttpClientTest, FollowsTenRedirectsAndFailsOnTheEleventh) {
  serve_hops(server_);
  const Result ten = send(*client_, {"GET", server_.url("/hop/10"), {}, std::nullopt});
  ASSERT_TRUE(ten) << ten.error().debug();
  EXPECT_EQ(ten->status, 200);
  EXPECT_EQ(ten->body, "arrived");

  const Result eleven = send(*client_, {"GET", server_.url("/hop/11"), {}, std::nullopt});
  ASSERT_FALSE(eleven);
  EXPECT_EQ(eleven.error().kind, http::TransportError::Kind::Redirect);
  EXPECT_THAT(eleven.error().description, HasSubstr("too many redirects"));
  EXPECT_EQ(server_.seen().size(), 11U + 11U);  // the 12th request of the second chain is never sent
}

TEST_F(HttpClientTest, RedirectStatusDecidesMethodAndBody) {
  server_.on("/landing",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server_.on(R"(/moved/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.set_redirect("/landing", std::stoi(req.matches[1]));
  });
  struct Case {
    int status;
    std::string method;
    std::string body;
  };
  const Case cases[] = {
      {301, "PUT", "payload"}, {302, "PUT", "payload"}, {303, "GET", ""},
      {307, "PUT", "payload"}, {308, "PUT", "payload"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const Result answer = send(*client_, {"PUT",
                                          server_.url("/moved/" + std::to_string(c.status)),
                                          {{"content-type", "application/json"}},
                                          "payload"});
    ASSERT_TRUE(answer) << answer.error().debug();
    EXPECT_EQ(answer->body, "ok");
    const Seen landed = server_.seen().back();
    EXPECT_EQ(landed.target, "/landing");
    EXPECT_EQ(landed.method, c.method);
    EXPECT_EQ(landed.body, c.body);
    EXPECT_EQ(landed.header("Content-Type").has_value(), !c.body.empty());
  }
}

TEST_F(HttpClientTest, UnfollowedAnswersComeBackAsTheyAre) {
  server_.on("/not-modified", [](const httplib::Request&, httplib::Response& res) { res.status = 304; });
  server_.on("/no-location", [](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_content("nowhere", "text/plain");
  });
  server_.on("/choices",
             [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/elsewhere", 300); });
  struct Case {
    std::string path;
    std::uint16_t status;
  };
  for (const Case& c : {Case{"/not-modified", 304}, Case{"/no-location", 302}, Case{"/choices", 300}}) {
    SCOPED_TRACE(c.path);
    const std::size_t before = server_.seen().size();
    const Result answer = send(*client_, {"GET", server_.url(c.path), {}, std::nullopt});
    ASSERT_TRUE(answer) << answer.error().debug();
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(server_.seen().size(), before + 1);
  }
}

TEST_F(HttpClientTest, RedirectToAnotherSchemeFails) {
  server_.on("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("ftp://127.0.0.1/file", 302);
  });
  const Result answer = send(*client_, {"GET", server_.url("/to-ftp"), {}, std::nullopt});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, http::TransportError::Kind::Redirect);
}

TEST_F(HttpClientTest, CredentialHeadersStayWithTheOriginalOrigin) {
  LoopbackServer other;  // another port on 127.0.0.1 is another origin
  for (LoopbackServer* server : {&server_, &other}) {
    server->on("/land", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("landed", "text/plain");
    });
  }
  server_.on("/same",
             [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/land", 307); });
  server_.on("/cross", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(other.url("/away"), 307);
  });
  other.on("/away", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(server_.url("/land"), 307);
  });
  const auto client = make_client();  // closes its connections before the other server stops

  struct Case {
    std::string path;
    bool key_expected;
  };
  for (const Case& c : {Case{"/same", true}, Case{"/cross", false}}) {
    SCOPED_TRACE(c.path);
    const Result answer = send(
        *client,
        {"GET", server_.url(c.path), {credential("X-Api-Key", "secret"), {"X-Plain", "kept"}}, std::nullopt});
    ASSERT_TRUE(answer) << answer.error().debug();
    EXPECT_EQ(answer->body, "landed");
    const Seen landed = server_.seen().back();
    EXPECT_EQ(landed.target, "/land");
    EXPECT_EQ(landed.header("X-Plain"), "kept");
    EXPECT_EQ(landed.header("X-Api-Key").has_value(), c.key_expected);
  }
  // The other origin was asked without the key, and getting back to the first did not bring it back.
  ASSERT_EQ(other.seen().size(), 1U);
  EXPECT_EQ(other.seen().front().header("X-Api-Key"), std::nullopt);
  EXPECT_EQ(other.seen().front().header("X-Plain"), "kept");
}

TEST_F(HttpClientTest, BodyIsDecodedFromTheDeclaredCharset) {
  struct Case {
    std::string content_type;
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"text/plain; charset=ISO-8859-1", "caf\xE9 \xA9", "caf\u00E9 \u00A9"},
      {"text/plain; charset=\"windows-1252\"", "\x80 \x93q\x94", "\u20AC \u201Cq\u201D"},
      {"application/json", "{\"a\":\"\xC3\xA9\"}", "{\"a\":\"\u00E9\"}"},
      {"application/json",
       "a\xFF"
       "b\xE2\x82",
       "a\uFFFD"
       "b\uFFFD"},
      {"text/plain; charset=no-such-charset", "x\xC3\xA9\xC3", "x\u00E9\uFFFD"},
      {"text/plain; charset=utf-16le", std::string("h\0i\0", 4), "hi"},
      // "utf-16" is little-endian, as browsers read it; a byte-order mark overrides the label.
      {"text/plain; charset=utf-16", std::string("h\0\xE9\0", 4), "h\u00E9"},
      {"text/plain; charset=UTF-16", std::string("\xFF\xFEh\0i\0", 6), "hi"},
      {"text/plain; charset=utf-16be", std::string("\0h\0\xE9", 4), "h\u00E9"},
      {"text/plain; charset=utf-16", std::string("\xFE\xFF\0h\0i", 6), "hi"},
      {"application/json", std::string("\xFF\xFE[\0]\0", 6), "[]"},
      // Labels that no browser knows are read as UTF-8.
      {"application/json; charset=utf-32", "{\"a\":\"\xC3\xA9\"}", "{\"a\":\"\u00E9\"}"},
      {"text/plain; charset=utf-7", "+AGE-", "+AGE-"},
      {"application/json", "\xEF\xBB\xBF[]", "[]"},
      {"text/plain; charset=koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4", "\u041F\u0440\u0438\u0432\u0435\u0442"},
  };
  server_.on(R"(/text/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    const Case& c = cases.at(std::stoul(req.matches[1]));
    res.set_content(c.bytes, c.content_type);
  });
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].content_type);
    const Result answer =
        send(*client_, {"GET", server_.url("/text/" + std::to_string(i)), {}, std::nullopt});
    ASSERT_TRUE(answer) << answer.error().debug();
    EXPECT_EQ(answer->body, cases[i].text);
    EXPECT_EQ(answer->header("Content-Type"), cases[i].content_type);
  }
}

TEST_F(HttpClientTest, UnbuildableRequestsFailBeforeAnythingIsSent) {
  server_.on(".*",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("sent", "text/plain"); });
  struct Case {
    std::string what;
    http::Request request;
  };
  const std::string good_url = server_.url("/v1/project");
  const Case cases[] = {
      {"line feed in a value",
       {"GET", good_url, {credential("X-Api-Key", "abc\nInjected: yes")}, std::nullopt}},
      {"CR LF in a value", {"GET", good_url, {{"X-Note", "a\r\nInjected: yes"}}, std::nullopt}},
      {"NUL in a value", {"GET", good_url, {{"X-Note", std::string("a\0b", 3)}}, std::nullopt}},
      {"blank in a name", {"GET", good_url, {{"X Note", "a"}}, std::nullopt}},
      {"colon in a name", {"GET", good_url, {{"X-Note:", "a"}}, std::nullopt}},
      {"blank in the method", {"GE T", good_url, {}, std::nullopt}},
      {"URL without a scheme", {"GET", "127.0.0.1/v1/project", {}, std::nullopt}},
      {"URL that is no URL", {"GET", "http://exa mple/", {}, std::nullopt}},
      {"URL of another scheme", {"GET", "ftp://127.0.0.1/file", {}, std::nullopt}},
      {"empty URL", {"GET", "", {}, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result answer = send(*client_, c.request);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, http::TransportError::Kind::Builder);
    EXPECT_FALSE(answer.error().description.empty());
    EXPECT_THAT(answer.error().debug(), Not(HasSubstr("Injected")));
  }
  EXPECT_TRUE(server_.seen().empty());
}

TEST_F(HttpClientTest, RefusedConnectionIsATransportError) {
  const Result answer =
      send(*client_, {"GET", "http://user:hidden@127.0.0.1:1/v1/project", {}, std::nullopt});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, http::TransportError::Kind::Request);
  EXPECT_FALSE(answer.error().description.empty());
  EXPECT_EQ(answer.error().url, "http://user@127.0.0.1:1/v1/project");
  EXPECT_THAT(answer.error().debug(), HasSubstr("127.0.0.1:1/v1/project"));
  EXPECT_THAT(answer.error().debug(), Not(HasSubstr("hidden")));
}

TEST_F(HttpClientTest, ForwardProxyFromTheEnvironmentCarriesPlainRequests) {
  LoopbackServer proxy;
  proxy.on(".*", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("via proxy", "text/plain");
  });
  const ScopedEnv http_proxy("http_proxy", proxy.url(""));
  const ScopedEnv no_proxy("no_proxy", std::nullopt);
  const ScopedEnv no_proxy_upper("NO_PROXY", std::nullopt);
  const auto client = make_client();

  const Result answer = send(*client, {"GET", "http://origin.test:8080/v1/project?name=a", {}, std::nullopt});
  ASSERT_TRUE(answer) << answer.error().debug();
  EXPECT_EQ(answer->body, "via proxy");
  ASSERT_EQ(proxy.seen().size(), 1U);
  EXPECT_EQ(proxy.seen().front().target, "http://origin.test:8080/v1/project?name=a");
  EXPECT_TRUE(server_.seen().empty());
}

struct Certificate {
  std::string cert_path;
  std::string key_path;
};

// A self-signed certificate for 127.0.0.1 and localhost, written into the folder.
Certificate make_certificate(const std::filesystem::path& folder) {
  const velmoran::test::CertificatePair pair = velmoran::test::make_self_signed_certificate();
  Certificate files{(folder / "cert.pem").string(), (folder / "key.pem").string()};
  EXPECT_TRUE(velmoran_test::write_text_file(files.cert_path, pair.cert_pem));
  EXPECT_TRUE(velmoran_test::write_text_file(files.key_path, pair.key_pem));
  return files;
}


TEST_F(HttpClientTest, HttpsTrustsTheCertificateFileNamedAtCreation) {
  const velmoran_test::TempDir folder;
  const Certificate certificate = make_certificate(folder.path());
  LoopbackServer secure(
      std::make_unique<httplib::SSLServer>(certificate.cert_path.c_str(), certificate.key_path.c_str()));
  secure.on("/secure", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("private", "text/plain");
  });
  const ScopedEnv no_dir("SSL_CERT_DIR", std::nullopt);
  std::optional<ScopedEnv> file;

  file.emplace("SSL_CERT_FILE", std::nullopt);
  const auto untrusting = make_client();
  file.emplace("SSL_CERT_FILE", certificate.cert_path);
  const auto trusting = make_client();
  file.reset();  // read at creation: changing it now changes neither client

  const Result refused = send(*untrusting, {"GET", secure.url("/secure", "https"), {}, std::nullopt});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, http::TransportError::Kind::Request);
  EXPECT_TRUE(secure.seen().empty());

  const Result accepted = send(*trusting, {"GET", secure.url("/secure", "https"), {}, std::nullopt});
  ASSERT_TRUE(accepted) << accepted.error().debug();
  EXPECT_EQ(accepted->body, "private");
}

TEST_F(HttpClientTest, TraceHookSeesCurlLinesWithCredentialsMasked) {
  server_.on("/traced", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("answer-secret", "application/json");
  });
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> lines;
  http::set_trace_hook([&](std::string_view target, std::string_view line) {
    const std::lock_guard lock(mutex);
    lines.emplace_back(target, line);
  });
  const Result answer = send(*client_, {"POST",
                                        server_.url("/traced"),
                                        {credential("X-Api-Key", "key-secret-1"),
                                         credential("authorization", "Bearer token-secret-2"),
                                         {"content-type", "application/json"}},
                                        "body-secret-3"});
  http::set_trace_hook(nullptr);
  ASSERT_TRUE(answer) << answer.error().debug();

  const std::lock_guard lock(mutex);
  ASSERT_FALSE(lines.empty());
  bool saw_masked_key = false;
  for (const auto& [target, line] : lines) {
    EXPECT_EQ(target, "http::curl");
    for (const char* secret : {"key-secret-1", "token-secret-2", "body-secret-3", "answer-secret"}) {
      EXPECT_THAT(line, Not(HasSubstr(secret)));
    }
    saw_masked_key = saw_masked_key || line == "> X-Api-Key: ***";
  }
  EXPECT_TRUE(saw_masked_key);
  EXPECT_TRUE(
      std::ranges::any_of(lines, [](const auto& l) { return l.second.starts_with("> POST /traced"); }));
}

TEST_F(HttpClientTest, ConcurrentRequestsCompleteOnTheCallersThread) {
  server_.on(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.matches[1], "text/plain");
  });
  asio::io_context io;
  std::vector<std::future<std::pair<std::string, std::thread::id>>> answers;
  for (int i = 0; i < 4; ++i) {
    auto one = [](http::Client& client,
                  std::string url) -> asio::awaitable<std::pair<std::string, std::thread::id>> {
      http::Request request{"GET", std::move(url), {}, std::nullopt};
      const Result answer = co_await client.send(std::move(request));
      co_return std::pair{answer ? answer->body : answer.error().debug(), std::this_thread::get_id()};
    };
    answers.push_back(
        asio::co_spawn(io, one(*client_, server_.url("/echo/" + std::to_string(i))), asio::use_future));
  }
  io.run();
  for (int i = 0; i < 4; ++i) {
    const auto [body, thread] = answers[i].get();
    EXPECT_EQ(body, std::to_string(i));
    EXPECT_EQ(thread, std::this_thread::get_id());
  }
}

TEST_F(HttpClientTest, DestroyingTheClientFailsTheRequestInFlight) {
  std::promise<void> release;
  asio::io_context io;
  auto answer = send_stalled(io, release);
  std::thread runner([&] { io.run(); });
  while (server_.seen().empty()) std::this_thread::yield();

  client_.reset();
  const Result failed = answer.get();
  release.set_value();
  runner.join();
  ASSERT_FALSE(failed);
  EXPECT_THAT(failed.error().description, HasSubstr("shut down"));
}

// The same as above, with the client destroyed by another coroutine on the thread that runs the transfer.
TEST_F(HttpClientTest, DestroyingTheClientOnItsOwnThreadFailsTheRequestInFlight) {
  std::promise<void> release;
  asio::io_context io;
  auto answer = send_stalled(io, release);
  auto destroy = [this]() -> asio::awaitable<void> {
    asio::steady_timer poll(co_await asio::this_coro::executor);
    while (server_.seen().empty()) {
      poll.expires_after(std::chrono::milliseconds(1));
      co_await poll.async_wait(asio::use_awaitable);
    }
    client_.reset();
  };
  auto destroyed = asio::co_spawn(io, destroy(), asio::use_future);
  io.run();
  release.set_value();
  destroyed.get();
  const Result failed = answer.get();
  ASSERT_FALSE(failed);
  EXPECT_THAT(failed.error().description, HasSubstr("shut down"));
}

// Every transfer runs on the thread of the coroutine that sends it: libcurl's callbacks included.
TEST_F(HttpClientTest, TransfersRunOnTheSendersThread) {
  server_.on("/here",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  http::set_trace_hook([&](std::string_view, std::string_view) {
    const std::lock_guard lock(mutex);
    threads.push_back(std::this_thread::get_id());
  });
  std::thread sender([&] {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(send(*client_, {"GET", server_.url("/here"), {}, std::nullopt}));
  });
  const std::thread::id sender_id = sender.get_id();
  sender.join();
  const Result here = send(*client_, {"GET", server_.url("/here"), {}, std::nullopt});
  http::set_trace_hook(nullptr);
  ASSERT_TRUE(here) << here.error().debug();

  const std::lock_guard lock(mutex);
  ASSERT_FALSE(threads.empty());
  const auto on_sender = std::ranges::count(threads, sender_id);
  const auto on_this = std::ranges::count(threads, std::this_thread::get_id());
  EXPECT_GT(on_sender, 0);
  EXPECT_GT(on_this, 0);
  EXPECT_EQ(static_cast<std::size_t>(on_sender + on_this), threads.size());
}

// While one executor's requests are in flight, another executor's request fails instead of touching them.
TEST_F(HttpClientTest, RequestsOfASecondExecutorFailWhileTheFirstHasSomeInFlight) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  server_.on("/stalled", [released](const httplib::Request&, httplib::Response& res) {
    released.wait();
    res.set_content("late", "text/plain");
  });
  server_.on("/quick",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  asio::io_context first;
  auto stalled = asio::co_spawn(first, client_->send({"GET", server_.url("/stalled"), {}, std::nullopt}),
                                asio::use_future);
  std::thread runner([&] { first.run(); });
  while (server_.seen().empty()) std::this_thread::yield();

  const Result refused = send(*client_, {"GET", server_.url("/quick"), {}, std::nullopt});
  release.set_value();
  runner.join();
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().description, HasSubstr("another executor"));
  const Result late = stalled.get();
  ASSERT_TRUE(late) << late.error().debug();
  EXPECT_EQ(late->body, "late");
  // Once the first executor is done, the client serves whichever comes next.
  const Result quick = send(*client_, {"GET", server_.url("/quick"), {}, std::nullopt});
  ASSERT_TRUE(quick) << quick.error().debug();
  EXPECT_EQ(server_.seen().size(), 2U);
}

// Bodies far larger than one read of libcurl's arrive whole, with a Content-Length and without one.
TEST_F(HttpClientTest, LargeBodiesArriveWhole) {
  std::string large(9 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 23);
  server_.on("/sized",
             [&](const httplib::Request&, httplib::Response& res) { res.set_content(large, "text/plain"); });
  server_.on("/chunked", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [&](std::size_t offset, httplib::DataSink& sink) {
      const std::size_t piece = std::min<std::size_t>(100'003, large.size() - offset);
      sink.write(large.data() + offset, piece);
      if (offset + piece == large.size()) sink.done();
      return true;
    });
  });
  for (const char* path : {"/sized", "/chunked"}) {
    SCOPED_TRACE(path);
    const Result answer = send(*client_, {"GET", server_.url(path), {}, std::nullopt});
    ASSERT_TRUE(answer) << answer.error().debug();
    EXPECT_EQ(answer->header("Content-Length").has_value(), std::string_view(path) == "/sized");
    EXPECT_TRUE(answer->body == large) << answer->body.size();
  }
}

// libcurl reads a zero bound as "its default" or "none", and refuses bounds past about 24 days.
TEST(HttpClientSettings, BoundsOutsideOneSecondToTheLargestAreRefused) {
  using std::chrono::seconds;
  const seconds max = http::ClientSettings::max_timeout;
  const struct {
    seconds connect;
    seconds stall;
    bool accepted;
  } cases[] = {
      {seconds(1), seconds(1), true},          {max, max, true},
      {seconds(0), seconds(300), false},       {seconds(30), seconds(0), false},
      {max + seconds(1), seconds(300), false}, {seconds(30), seconds(-1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.connect.count()) + " " + std::to_string(c.stall.count()));
    const auto client = http::Client::create({.connect_timeout = c.connect, .stall_timeout = c.stall});
    EXPECT_EQ(client.has_value(), c.accepted);
  }
}

TEST(HttpMasker, MasksCredentialsInEveryFormLibcurlWrites) {
  const http::Masker masker({credential("X-Token", "t0ps3cret"), {"X-Plain", "visible"}});
  struct Case {
    std::string line;
    std::string masked;
  };
  const Case cases[] = {
      {"> X-Api-Key: abc", "> X-Api-Key: ***"},
      {"> authorization: Bearer abc", "> authorization: ***"},
      {"> Proxy-Authorization: Basic dXNlcjpwYXNz", "> Proxy-Authorization: ***"},
      {"* h2h3 [x-api-key: abc]", "* h2h3 [x-api-key: ***]"},
      {"* [HTTP/2] [1] [authorization: Bearer abc]", "* [HTTP/2] [1] [authorization: ***]"},
      {"> X-Token: t0ps3cret", "> X-Token: ***"},
      {"* echoed t0ps3cret elsewhere", "* echoed *** elsewhere"},
      {"* Uses proxy env variable http_proxy == 'http://me:pw@proxy:3128'",
       "* Uses proxy env variable http_proxy == 'http://me:***@proxy:3128'"},
      {"> X-Plain: visible", "> X-Plain: visible"},
      {"> X-Api-Keys-Count: 3", "> X-Api-Keys-Count: 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(masker.mask(c.line), c.masked) << c.line;
}

}  // namespace
