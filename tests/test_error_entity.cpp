/*
 * Checks how the body of a failed answer becomes an error entity, and how the JSON reader beneath
 * it shows values and reports errors. Two helpers turn a result into one string, a debug form or
 * an error text, so a test compares plain text in both outcomes. The position in an error text
 * shows where reading stopped.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "apis/analysis_api.hpp"
#include "apis/project_api.hpp"
#include "json/value.hpp"

namespace {

// The entity's debug form, or "error: " and the reading error's display form.
template <class Entity>
std::string read_entity(std::string_view body) {
  auto entity = Entity::from_str(body);
  if (!entity) return "error: " + entity.error().display();
  return entity->debug();
}

// The body does not say which status was sent, so [] gives the first status the type declares: 401
// for two of these types and 400 for the project update.
TEST(ErrorEntity, EmptyArrayIsTheFirstStatusWhateverTheStatus) {
  EXPECT_EQ(read_entity<apis::analysis_api::RetrieveAnalysisError>("[]"), "Status401");
  EXPECT_EQ(read_entity<apis::project_api::UpdateProjectError>("[]"), "Status400");
  EXPECT_EQ(read_entity<apis::project_api::GetProjectsError>(" [ \r\n\t ] \n"), "Status401");
}

TEST(ErrorEntity, AnyOtherValueIsUnknownValue) {
  using Entity = apis::project_api::GetProjectsError;
  // An array with an element is no longer the empty case. Object keys come out sorted, so code
  // precedes message although the body has them the other way round.
  const struct {
    std::string_view body;
    std::string_view debug;
  } cases[] = {
      {"[1]", "UnknownValue(Array [Number(1)])"},
      {"null", "UnknownValue(Null)"},
      {"true", "UnknownValue(Bool(true))"},
      {R"("not found")", R"(UnknownValue(String("not found")))"},
      {R"({"message":"No access","code":401})",
       R"(UnknownValue(Object {"code": Number(401), "message": String("No access")}))"},
      {"{}", "UnknownValue(Object {})"},
      {"[[],{}]", "UnknownValue(Array [Array [], Object {}])"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_entity<Entity>(c.body), c.debug) << c.body;
}

TEST(ErrorEntity, BodyThatIsNotOneJsonValueGivesNoEntity) {
  using Entity = apis::analysis_api::UpdateAnalysisError;
  EXPECT_EQ(read_entity<Entity>(""), "error: EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(read_entity<Entity>("<html><body>Not Found</body></html>"),
            "error: expected value at line 1 column 1");
  EXPECT_EQ(read_entity<Entity>("[] x"), "error: trailing characters at line 1 column 4");
  EXPECT_EQ(read_entity<Entity>("Unauthorized"), "error: expected value at line 1 column 1");
  // Column 8 is the closing brace, where the comma before it turns out to be trailing.
  EXPECT_EQ(read_entity<Entity>(R"({"a":1,})"), "error: trailing comma at line 1 column 8");
}

// The value's debug form, or "error: " and the reading error's display form.
std::string value_debug(std::string_view text) {
  auto value = json::parse_value(text);
  if (!value) return "error: " + value.error().display();
  return value->debug();
}

TEST(JsonValue, DebugForms) {
  // Integers stay exact from -2^63 to 2^64 - 1, and one more becomes a floating-point number. -0
  // does too, which keeps its sign. Keys sort by byte, so B comes before a, and the last of two
  // equal keys wins.
  const struct {
    std::string_view text;
    std::string_view debug;
  } cases[] = {
      {"false", "Bool(false)"},
      {"0", "Number(0)"},
      {"-3", "Number(-3)"},
      {"18446744073709551615", "Number(18446744073709551615)"},
      {"-9223372036854775808", "Number(-9223372036854775808)"},
      {"18446744073709551616", "Number(1.8446744073709552e19)"},
      {"1.0", "Number(1.0)"},
      {"-0", "Number(-0.0)"},
      {"2.5E+2", "Number(250.0)"},
      {"1e300", "Number(1e300)"},
      {"0.1", "Number(0.1)"},
      {R"("a\"b\\c\n\t\u0001é")", "String(\"a\\\"b\\\\c\\n\\t\\u{1}\xC3\xA9\")"},
      {R"({"b":1,"a":[null],"B":{"x":""}})",
       R"(Object {"B": Object {"x": String("")}, "a": Array [Null], "b": Number(1)})"},
      {R"({"k":1,"k":2})", R"(Object {"k": Number(2)})"},
      {R"({"line\nkey":true})", R"(Object {"line\nkey": Bool(true)})"},
  };
  for (const auto& c : cases) EXPECT_EQ(value_debug(c.text), c.debug) << c.text;
}

TEST(JsonValue, SameSyntaxRulesAndDepthLimitAsRecords) {
  // 127 nested arrays are accepted and the 128th is refused. The 13 characters compared are enough
  // to show that the value was read.
  EXPECT_EQ(value_debug(std::string(127, '[') + std::string(127, ']')).substr(0, 13), "Array [Array ");
  EXPECT_EQ(value_debug(std::string(128, '[') + std::string(128, ']')),
            "error: recursion limit exceeded at line 1 column 128");
  // The limit stops the reader at the 128th bracket, before deep input can use up the stack.
  EXPECT_EQ(value_debug(std::string(100000, '[')), "error: recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(value_debug(R"({"a" 1})"), "error: expected `:` at line 1 column 6");
  EXPECT_EQ(value_debug("[1 2]"), "error: expected `,` or `]` at line 1 column 4");
  EXPECT_EQ(value_debug("1e999"), "error: number out of range at line 1 column 5");
  // C0 AF is an overlong form of a slash, which UTF-8 forbids. Column 4 is the closing quote, so
  // the error is reported at the string's end.
  EXPECT_EQ(value_debug("\"\xC0\xAF\""), "error: invalid unicode code point at line 1 column 4");
  EXPECT_EQ(value_debug("nul"), "error: EOF while parsing a value at line 1 column 3");
}

}  // namespace
