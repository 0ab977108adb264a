#include <cctype>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "http/url.hpp"

namespace {

struct CurlUrlFree {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::optional<std::string> curl_part(CURLU* handle, CURLUPart part, unsigned int flags = 0) {
  char* value = nullptr;
  if (curl_url_get(handle, part, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
  std::string copy(value);
  curl_free(value);
  return copy;
}

// What libcurl itself makes of the URL: the text it writes back without the fragment, and the origin.
struct CurlView {
  std::string text;
  http::Origin origin;
};

std::optional<CurlView> curl_view(const std::string& text) {
  const std::unique_ptr<CURLU, CurlUrlFree> handle(curl_url());
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
  auto written = curl_part(handle.get(), CURLUPART_URL);
  auto scheme = curl_part(handle.get(), CURLUPART_SCHEME);
  auto host = curl_part(handle.get(), CURLUPART_HOST);
  auto port = curl_part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!written || !scheme || !host || !port) return std::nullopt;
  return CurlView{*written, http::Origin{*scheme, *host, *port}};
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Plain URLs skip libcurl's write-back; every URL, plain or not, must come out as libcurl writes it.
TEST(HttpUrl, TextAndOriginAgreeWithLibcurl) {
  const char* const urls[] = {
      // Plain: taken as they are.
      "http://127.0.0.1:8080/v1/analysis?project=a&component=b&vulnerability=c",
      "https://sca.example.com/api/v1/project?pageNumber=2&pageSize=100",
      "http://sca-1.example.com:9000/a/b/c.json",
      "http://localhost:1/",
      "http://10.0.0.255:65535/x%2Fy?q=%C3%A9%2b&r=(1)*,;:@!$'~",
      "http://host/v1/a.b/.c",
      // Near misses that libcurl rewrites or that carry more than an origin.
      "http://127.0.0.1:80/default-port",
      "https://example.com:443/default-port",
      "http://127.0.0.1:08080/leading-zero",
      "http://127.1/short-ipv4",
      "http://0x7f.0.0.1/hex-ipv4",
      "http://2130706433/number-host",
      "http://017.0.0.1/octal-part",
      "http://Example.COM/upper-host",
      "HTTP://example.com/upper-scheme",
      "http://example.com",
      "http://example.com?query",
      "http://example.com/a/./b/../c",
      "http://example.com/a/..",
      "http://example.com/path?",
      "http://example.com/path#fragment",
      "http://user:secret@example.com/path",
      "http://[::1]:8080/ipv6",
      "http://example.com./trailing-dot",
      "http://example.com/%zz",
      "http://example.com/a|b",
      "http://example.com/a\\b",
  };
  std::vector<std::string> all(std::begin(urls), std::end(urls));
  all.push_back("http://" + std::string(300, 'h') + ".example/long-host");
  all.push_back("http://a..b/empty-label");
  all.push_back("http://example.com/" + std::string(9000, 'p'));
  for (const std::string& url : all) {
    SCOPED_TRACE(url);
    const auto expected = curl_view(url);
    ASSERT_TRUE(expected.has_value());
    const auto parsed = http::Url::parse(url);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().reason;
    EXPECT_EQ(parsed->text(), expected->text);
    EXPECT_EQ(parsed->origin().scheme, expected->origin.scheme);
    EXPECT_EQ(parsed->origin().host, lower(expected->origin.host));
    EXPECT_EQ(parsed->origin().port, expected->origin.port);
    if (url.find('@') == std::string::npos) {
      EXPECT_EQ(parsed->redacted(), parsed->text());
    }
  }
}

// A plain URL resolves redirects as libcurl does.
TEST(HttpUrl, PlainUrlJoinsReferences) {
  const auto base = http::Url::parse("http://127.0.0.1:8080/v1/project?page=2");
  ASSERT_TRUE(base.has_value());
  const struct Case {
    const char* reference;
    const char* joined;
  } cases[] = {
      {"/v1/other", "http://127.0.0.1:8080/v1/other"},
      {"next?page=3", "http://127.0.0.1:8080/v1/next?page=3"},
      {"https://example.com/x", "https://example.com/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    const auto joined = base->join(c.reference);
    ASSERT_TRUE(joined.has_value()) << joined.error().reason;
    EXPECT_EQ(joined->text(), c.joined);
  }
  const auto refused = base->join("ftp://example.com/file");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, http::UrlError::Kind::Scheme);
}

TEST(HttpUrl, RefusesWhatLibcurlRefuses) {
  for (const char* url :
       {"http://", "http://exa mple.com/", "ftp://example.com/", "not a url", "http://host:99999/"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(http::Url::parse(url).has_value());
  }
}

}  // namespace
