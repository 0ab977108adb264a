/*
 * Checks how API requests are turned into text and how answers are turned into values or errors,
 * without a network. Two tests go outwards, from single form values to a URL built against a
 * configuration. The other two hand a made-up response to read_answer, whose error holds either
 * the response content or a JSON error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apis/configuration.hpp"
#include "apis/project_api.hpp"
#include "apis/request.hpp"
#include "http/client.hpp"

namespace {

using Entity = apis::project_api::GetProjectsError;

TEST(FormEncoding, EncodesByteByByte) {
  struct Case {
    std::string value;
    std::string encoded;
  };
  // Bytes are encoded one at a time, so é gives %C3%A9 and the lone \xFF, which is not valid
  // UTF-8, still gives %FF. The NUL case passes a length because a plain literal would end at the
  // NUL.
  const Case cases[] = {
      {"AZaz09*-._", "AZaz09*-._"},
      {"6f1a1c1e-1c2b-4b8e-9c1d-2a6b7f0e8d9c", "6f1a1c1e-1c2b-4b8e-9c1d-2a6b7f0e8d9c"},
      {"a b", "a+b"},
      {"a/b", "a%2Fb"},
      {"+&=?#%~!'()", "%2B%26%3D%3F%23%25%7E%21%27%28%29"},
      {"\n\t", "%0A%09"},
      {std::string("\0", 1), "%00"},
      {"\xC3\xA9\xFF", "%C3%A9%FF"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(apis::form_encoded(c.value), c.encoded);
  }
}

TEST(RequestBuild, QueryJoinsTheBasePathsOwnQuery) {
  struct Case {
    std::string base_path;
    std::string url;
  };
  // The path is appended as plain text, even behind a ? or #. Parameters then join an existing
  // query with &, and go before a fragment: /api#top with /v1/x becomes /api?a=1&b=true#top/v1/x.
  const Case cases[] = {
      {"http://h/api", "http://h/api/v1/x?a=1&b=true"},
      {"http://h/api?k=v", "http://h/api?k=v/v1/x&a=1&b=true"},
      {"http://h/api?", "http://h/api?/v1/x&a=1&b=true"},
      {"http://h/api#top", "http://h/api?a=1&b=true#top/v1/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base_path);
    apis::Configuration configuration;
    configuration.base_path = c.base_path;
    apis::Request request("GET", "/v1/x");
    request.query_text("a", "1").query_text("absent", std::nullopt).query_flag("b", true);
    EXPECT_EQ(std::move(request).build(configuration).url, c.url);
  }
}

// The status classes at their edges: only 400 to 599 are failures, whatever the content type says.
TEST(ReadAnswer, OnlyStatusesFrom400To599AreFailures) {
  struct Case {
    std::uint16_t status;
    bool response_error;
  };
  const Case cases[] = {{200, false}, {399, false}, {400, true}, {599, true}, {600, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // The body reads both as a vector of strings and as an error entity, so the status alone
    // decides the outcome.
    http::Response response{c.status, {{"content-type", "application/json", false}}, R"(["a"])"};
    const auto result = apis::read_answer<std::vector<std::string>, Entity>(response, "Vec&lt;String&gt;");
    if (c.response_error) {
      ASSERT_FALSE(result.has_value());
      const auto* content = result.error().response_content();
      ASSERT_NE(content, nullptr);
      EXPECT_EQ(content->status, c.status);
      EXPECT_EQ(content->content, R"(["a"])");
      ASSERT_TRUE(content->entity.has_value());
      EXPECT_EQ(content->entity->debug(), R"(UnknownValue(Array [String("a")]))");
    } else {
      ASSERT_TRUE(result.has_value()) << result.error().debug();
      EXPECT_EQ(*result, std::vector<std::string>{"a"});
    }
  }
}

TEST(ReadAnswer, ContentTypeHeaderWithOtherThanVisibleAsciiCountsAsOctetStream) {
  struct Case {
    std::string content_type;
    std::string message;
  };
  // A tab is accepted and the value quoted unchanged; DEL or a non-ASCII byte makes the whole
  // value count as application/octet-stream.
  const Case cases[] = {
      {"text/html;\tcharset=x",
       "Received `text/html;\tcharset=x` content type response that cannot be converted "
       "to `T`"},
      {"application/json\x7F",
       "Received `application/octet-stream` content type response that cannot be "
       "converted to `T`"},
      {"application/j\xC3\xA9son",
       "Received `application/octet-stream` content type response that cannot be "
       "converted to `T`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content_type);
    // The body would read as an empty vector, so the failure can come from the content type alone.
    http::Response response{200, {{"Content-Type", c.content_type, false}}, "[]"};
    const auto result = apis::read_answer<std::vector<std::string>, Entity>(response, "T");
    ASSERT_FALSE(result.has_value());
    const auto* error = std::get_if<json::Error>(&result.error().data);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, c.message);
    EXPECT_EQ(error->line, 0U);
  }
}

}  // namespace
