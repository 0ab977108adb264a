// The transport's promises through the built tool: a write reaches the server once or not at all, a
// redirect keeps a write a write, and no server can keep a run waiting for ever.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "fault_fixture.hpp"

namespace velmoran_test {
namespace {

using ::testing::HasSubstr;
using velmoran::test::Override;
using velmoran::test::RecordedRequest;
using velmoran::test::TestServer;

constexpr const char* connect_variable = "ZARN_VELMORAN_UTILS_CONNECT_TIMEOUT";
constexpr const char* stall_variable = "ZARN_VELMORAN_UTILS_STALL_TIMEOUT";

// One of the tool's three writes, with the command that sends it.
struct Write {
  const char* what;
  const char* method;
  std::string path;
  const char* command;
  std::string error;   // the message in front of the client error
  std::string result;  // an answer the write's operation reads as its result
};

class Transport : public FaultTest {
 public:
  // The store holds a decision that differs from the server's, so `apply` uploads it and then asks for a
  // re-analysis; `activate` sends the project back.
  [[nodiscard]] std::vector<Write> writes() const {
    return {
        {"PUT analysis (apply)", "PUT", "/v1/analysis", "apply",
         "Error updating analysis for project vulnerability: ",
         R"({"analysisState":"EXPLOITABLE","analysisJustification":"NOT_SET","analysisResponse":"UPDATE"})"},
        {"POST analyze (apply)", "POST", "/v1/finding/project/" + test_uuid('0', 101) + "/analyze", "apply",
         "Error triggering project analysis: ", R"({"token":")" + test_uuid('0', 901) + "\"}"},
        {"POST project (activate)", "POST", "/v1/project", "activate",
         "Error updating velmoran project: ", R"({"name":"shop","uuid":")" + test_uuid('0', 101) + "\"}"},
    };
  }

  [[nodiscard]] std::vector<std::string> args(const Write& write) const {
    if (write.command == std::string_view("apply")) return store_args("apply");
    return {"--velmoran-project-name", "shop", write.command};
  }

  // A fresh server and store for the next case.
  void restart(int index) {
    store_ = dir_.path() / std::to_string(index) / "store";
    start({shop()});
    write_store_file("log4j-core", cve, exploitable.file_text("log4j-core", cve));
  }

  // The requests with this method and path, oldest first.
  [[nodiscard]] static std::vector<RecordedRequest> sent(const TestServer& to, std::string_view method,
                                                         std::string_view path) {
    std::vector<RecordedRequest> found;
    for (auto& request : to.requests()) {
      if (request.method == method && request.path == path) found.push_back(std::move(request));
    }
    return found;
  }

  // The server's analysis of the test's one finding, empty when it has none.
  [[nodiscard]] static std::string stored_analysis(const TestServer& on) {
    return on.analysis_json(test_uuid('0', 101), test_uuid('0', 301), test_uuid('0', 201)).value_or("");
  }

  // The client error of a request that failed in the transport, as the tool shows it.
  [[nodiscard]] static std::string transport_error(const std::string& url, const std::string& source) {
    return "Transport(http::Error { kind: Request, url: \"" + url + "\", source: \"" + source + "\" })";
  }

  // The URL of the first request the server received.
  [[nodiscard]] std::string first_url() const {
    const auto received = server().requests();
    if (received.empty()) return "(nothing received)";
    const RecordedRequest& first = received.front();
    return server().base_url() + first.path + (first.raw_query.empty() ? "" : "?" + first.raw_query);
  }

  [[nodiscard]] static std::vector<std::string> list_args() {
    return {"--velmoran-project-name", "shop", "list"};
  }
};

// The server closes the connection on the write without answering. Every write of these runs follows reads
// on a kept-alive connection, on which libcurl, left alone, would have sent it again.
TEST_F(Transport, DroppedWriteArrivesOnceAndEndsTheRun) {
  int index = 0;
  for (const Write& write : writes()) {
    SCOPED_TRACE(write.what);
    restart(index++);
    server().override_next(write.method, write.path, Override::dropped());
    const RunResult result = run_tool({.args = args(write)});
    EXPECT_TRUE(result.exited(1));
    EXPECT_EQ(result.err, write.error +
                              transport_error(server().base_url() + write.path,
                                              "Server returned nothing (no headers, no data): Empty reply "
                                              "from server") +
                              "\n");
    EXPECT_EQ(sent(server(), write.method, write.path).size(), 1U);
    if (write.method != std::string_view("PUT")) continue;
    // A lost upload is not followed by the re-analysis, and the server keeps its own decision.
    EXPECT_TRUE(sent(server(), "POST", writes()[1].path).empty());
    EXPECT_THAT(stored_analysis(server()), HasSubstr("\"analysisState\":\"NOT_AFFECTED\""));
  }
}

// A read may arrive twice: libcurl sends it once more, on a fresh connection, when a reused one closes
// before any byte of the answer.
TEST_F(Transport, DroppedReadOnAReusedConnectionIsSentOnceMore) {
  start({shop()});
  Override dropped = Override::dropped();
  dropped.reused_connection_only = true;
  server().override_next("GET", "/v1/vulnerability/project/*", dropped, -1);
  const RunResult result = run_tool({.args = store_args("save")});
  EXPECT_TRUE(result.exited(0)) << result.err;
  EXPECT_EQ(store_files(), std::vector<std::string>{"log4j-core_CVE-2021-44228.json"});
  const auto reads = sent(server(), "GET", "/v1/vulnerability/project/" + test_uuid('0', 101));
  ASSERT_EQ(reads.size(), 2U);
  EXPECT_GT(reads[0].connection_request, 1);
  EXPECT_EQ(reads[1].connection_request, 1);
}

// What arrives where when the server redirects a write: 301, 302, 307 and 308 repeat it, method and body
// unchanged, at the new location; 303 fetches the result there with a GET without a body. The API key
// goes only to the configured origin.
TEST_F(Transport, RedirectedWriteArrivesWhereTheServerPoints) {
  const struct {
    int status;
    bool other_origin;
  } cases[] = {{301, false}, {302, false}, {307, false}, {308, false},
               {303, false}, {301, true},  {308, true}};
  int index = 0;
  for (const auto& c : cases) {
    for (const Write& write : writes()) {
      SCOPED_TRACE(std::string(write.what) + " " + std::to_string(c.status) +
                   (c.other_origin ? " to another origin" : ""));
      restart(index++);
      const TestServer elsewhere(server_data({shop()}));
      const TestServer& target = c.other_origin ? elsewhere : server();
      const bool keeps = c.status != 303;
      const std::string moved = keeps ? write.path + "?moved=" + std::to_string(c.status) : "/v1/result";
      server().override_next(
          write.method, write.path,
          Override{.status = c.status, .location = c.other_origin ? elsewhere.base_url() + moved : moved});
      if (!keeps) server().override_next("GET", "/v1/result", Override::answer(200, write.result));

      const RunResult result = run_tool({.args = args(write)});
      EXPECT_TRUE(result.exited(0)) << result.err;
      const auto first = sent(server(), write.method, write.path);
      ASSERT_FALSE(first.empty());
      EXPECT_EQ(first[0].raw_query, "");
      EXPECT_EQ(first[0].header("X-Api-Key"), "command-test-key");
      // Found by method too: a write turned into a GET would not be among them.
      const auto second = keeps ? sent(target, write.method, write.path) : sent(target, "GET", "/v1/result");
      const std::size_t at = &target == &server() && keeps ? 1 : 0;
      ASSERT_EQ(second.size(), at + 1);
      const RecordedRequest& landed = second[at];
      EXPECT_EQ(landed.raw_query, keeps ? "moved=" + std::to_string(c.status) : "");
      EXPECT_EQ(landed.body, keeps ? first[0].body : "");
      EXPECT_EQ(landed.header("Content-Type"), keeps ? first[0].header("Content-Type") : std::nullopt);
      EXPECT_EQ(landed.header("X-Api-Key"),
                c.other_origin ? std::nullopt : std::optional<std::string>("command-test-key"));
      // The repeated upload is the one that is stored.
      if (keeps && write.method == std::string_view("PUT")) {
        EXPECT_THAT(stored_analysis(target), HasSubstr("\"analysisState\":\"EXPLOITABLE\""));
      }
    }
  }
}

Override raw(std::string bytes, bool stall) {
  Override o;
  o.raw = std::move(bytes);
  o.stall = stall;
  return o;
}

// Under a 2-second stall bound: a request that is never answered shows that the bound covers the wait for
// the head; a body promised by its length but not sent, on a connection kept open, that it covers the body;
// a body that trickles in for longer than the bound, at four bytes a second, that the bound is on silence
// and not on a request's whole time. libcurl counts less than one byte a second over its last few seconds,
// so silence after steady traffic is noticed up to about six seconds after the bound.
TEST_F(Transport, StalledAnswerEndsTheRunAndATrickleDoesNot) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 20\r\n\r\n";
  Override trickling = raw(head, false);
  trickling.trickle = "[" + std::string(18, ' ') + "]";  // five seconds at four bytes a second
  trickling.trickle_interval = std::chrono::milliseconds(250);
  const struct {
    const char* what;
    Override answer;
    bool stalls;
  } cases[] = {
      {"request never answered", Override{.stall = true}, true},
      {"head sent, body promised but not sent", raw(head + "[", true), true},
      {"body trickling to its end", trickling, false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart(index++);
    server().override_next("GET", "/v1/project", c.answer);
    const RunResult result = run_tool({.args = list_args(), .env = {{stall_variable, "2"}}});
    if (!c.stalls) {
      EXPECT_TRUE(result.exited(0)) << result.err;
      EXPECT_EQ(result.out, "");
      continue;
    }
    EXPECT_TRUE(result.exited(1));
    EXPECT_EQ(result.err, "Error getting velmoran projects: " +
                              transport_error(first_url(),
                                              "Timeout was reached: Operation too slow. Less than 1 "
                                              "bytes/sec transferred the last 2 seconds") +
                              "\n");
  }
}

// Connecting, TCP and TLS handshakes together, is bounded by the connect setting.
TEST_F(Transport, UnansweredHandshakeEndsTheRun) {
  const struct {
    const char* what;
    bool tcp_handshake;
    const char* scheme;
    std::string source;  // libcurl's text, up to the milliseconds it waited
  } cases[] = {
      {"TCP handshake", true, "http", "Timeout was reached: Failed to connect to 127.0.0.1 port "},
      {"TLS handshake", false, "https", "Timeout was reached: SSL connection timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPort silent(c.tcp_handshake ? 0 : 16);
    ASSERT_GT(silent.port(), 0);
    if (c.tcp_handshake) {
      ASSERT_TRUE(silent.fill());
    }
    const std::string base = std::string(c.scheme) + "://127.0.0.1:" + std::to_string(silent.port());
    const RunResult result =
        run_tool({.args = list_args(), .env = {{"velmoran_api_url", base}, {connect_variable, "1"}}});
    EXPECT_TRUE(result.exited(1));
    const std::string prefix =
        "Error getting velmoran projects: Transport(http::Error { kind: Request, url: \"" + base +
        "/v1/project?pageNumber=1&pageSize=100&sortName=name&sortOrder=asc&name=shop&"
        "excludeInactive=true&onlyRoot=true\", source: \"" +
        c.source;
    EXPECT_EQ(result.err.substr(0, prefix.size()), prefix) << result.err;
    EXPECT_TRUE(result.err.ends_with("\" })\n")) << result.err;
  }
}

// A bad bound ends the run before any request; an empty one counts as unset.
TEST_F(Transport, TimeoutSettingMustBeAWholeNumberOfSeconds) {
  for (const char* variable : {connect_variable, stall_variable}) {
    for (const char* value : {"0", "-1", "abc", "1.5", " 2", "2147484", "99999999999999999999"}) {
      SCOPED_TRACE(std::string(variable) + "=" + value);
      start({shop()});
      const RunResult result = run_tool({.args = list_args(), .env = {{variable, value}}});
      EXPECT_TRUE(result.exited(1));
      EXPECT_EQ(result.err, "error reading velmoran config from environment: " + std::string(variable) +
                                " must be a whole number of seconds from 1 to 2147483, not \"" + value +
                                "\"\n");
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(server().requests().empty());
    }
    SCOPED_TRACE(std::string(variable) + " empty");
    start({shop()});
    const RunResult result = run_tool({.args = list_args(), .env = {{variable, ""}}});
    EXPECT_TRUE(result.exited(0)) << result.err;
    EXPECT_EQ(result.out, header(shop()));
  }
}

}  // namespace
}  // namespace velmoran_test
