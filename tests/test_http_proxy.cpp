#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "http/proxy.hpp"

namespace {

using Variables = std::map<std::string, std::string>;

TEST(HttpProxy, UpperCaseHttpProxyOutsideCgiOnly) {
  const struct {
    const char* what;
    const char* url;
    Variables variables;
    std::optional<std::string> proxy;  // nullopt: libcurl decides
  } cases[] = {
      {"only HTTP_PROXY", "http://api.test/v1", {{"HTTP_PROXY", "http://p:3128"}}, "http://p:3128"},
      {"scheme in capitals", "HTTP://api.test/", {{"HTTP_PROXY", "http://p:3128"}}, "http://p:3128"},
      {"with NO_PROXY, which libcurl applies",
       "http://api.test/",
       {{"HTTP_PROXY", "http://p:3128"}, {"NO_PROXY", "api.test"}},
       "http://p:3128"},
      {"under CGI", "http://api.test/", {{"HTTP_PROXY", "http://p:3128"}, {"REQUEST_METHOD", "GET"}}, {}},
      {"under CGI, empty method", "http://api.test/", {{"HTTP_PROXY", "p"}, {"REQUEST_METHOD", ""}}, {}},
      {"http_proxy wins", "http://api.test/", {{"HTTP_PROXY", "p"}, {"http_proxy", "q"}}, {}},
      {"empty http_proxy means none", "http://api.test/", {{"HTTP_PROXY", "p"}, {"http_proxy", ""}}, {}},
      {"empty HTTP_PROXY", "http://api.test/", {{"HTTP_PROXY", ""}}, {}},
      {"https, where libcurl reads HTTPS_PROXY itself", "https://api.test/", {{"HTTP_PROXY", "p"}}, {}},
      {"nothing set", "http://api.test/", {}, {}},
  };
  for (const auto& c : cases) {
    const http::Environment environment = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.variables.find(name);
      if (found == c.variables.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(http::proxy_override(c.url, environment), c.proxy) << c.what;
  }
}

}  // namespace
