// Proxies from the environment through the built tool: the upper-case HTTP_PROXY, which libcurl alone
// would ignore, with the CGI guard and NO_PROXY, and its credentials kept out of the log.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "command_fixture.hpp"

namespace {

using velmoran::test::Override;
using velmoran::test::TestServer;
using velmoran_test::RunResult;
using velmoran_test::test_uuid;

class Proxy : public velmoran_test::CommandTest {
 protected:
  void SetUp() override { add({.uuid = test_uuid('a', 1), .name = "web", .version = "1.0"}); }

  // The project query of the tool as a proxy sees it: the origin's whole URL.
  std::string absolute_target() { return server().base_url() + "/v1/project"; }
};

TEST_F(Proxy, UpperCaseHttpProxyCarriesPlainRequestsOutsideCgi) {
  const std::string listed = std::string(velmoran_test::frontend_url) + "/projects/" + test_uuid('a', 1) +
                             " Project \"web\" version 1.0\n";
  const struct {
    const char* what;
    std::map<std::string, std::string> env;  // besides HTTP_PROXY
    bool via_proxy;
  } cases[] = {
      {"only HTTP_PROXY", {}, true},
      {"under CGI", {{"REQUEST_METHOD", "GET"}}, false},
      {"NO_PROXY names the host", {{"NO_PROXY", "127.0.0.1"}}, false},
      {"no_proxy names the host", {{"no_proxy", "localhost,127.0.0.1"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestServer proxy;
    proxy.override_next("GET", absolute_target(), Override::answer(200, "[]"));
    server().clear_requests();
    auto env = c.env;
    env["HTTP_PROXY"] = proxy.base_url();
    const RunResult result = run({"--velmoran-project-name", "web", "list"}, env);
    ASSERT_TRUE(result.exited(0)) << result.status << "\n" << result.err;
    if (c.via_proxy) {
      EXPECT_EQ(result.out, "");  // the proxy's empty answer
      ASSERT_EQ(proxy.requests().size(), 1U);
      EXPECT_EQ(proxy.requests().front().path, absolute_target());
      EXPECT_TRUE(server().requests().empty());
    } else {
      EXPECT_EQ(result.out, listed);
      EXPECT_TRUE(proxy.requests().empty());
      ASSERT_EQ(server().requests().size(), 1U);
      EXPECT_EQ(server().requests().front().path, "/v1/project");
    }
  }
}

TEST_F(Proxy, CredentialsOfAnUpperCaseProxyGoToItButNeverToTheLog) {
  TestServer proxy;
  proxy.override_next("GET", absolute_target(), Override::answer(200, "[]"));
  const std::string proxy_url = "http://me:proxy-s3cret@127.0.0.1:" + std::to_string(proxy.port());
  const RunResult result = run(
      {"--velmoran-project-name", "web", "list"},
      {{"HTTP_PROXY", proxy_url}, {"ZARN_VELMORAN_UTILS_LOG_DIR", dir_.path().string()}, {"NO_COLOR", "1"}});
  ASSERT_TRUE(result.exited(0)) << result.status << "\n" << result.err;
  ASSERT_EQ(proxy.requests().size(), 1U);
  EXPECT_EQ(proxy.requests().front().header("Proxy-Authorization"), "Basic bWU6cHJveHktczNjcmV0");

  const auto log = velmoran_test::read_text_file(dir_.path() / "zarn_velmoran_utils.log");
  ASSERT_TRUE(log.has_value());
  EXPECT_NE(log->find("http::curl: "), std::string::npos);
  for (const std::string* text : {&*log, &result.out, &result.err}) {
    EXPECT_EQ(text->find("proxy-s3cret"), std::string::npos);
    EXPECT_EQ(text->find("bWU6cHJveHktczNjcmV0"), std::string::npos);
  }
}

}  // namespace
