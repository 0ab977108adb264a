// The enumeration tables, on the small test enumerations: values numbered in the order of their strings,
// read in both of the server's forms, written back, shown by their variant names, and nothing else read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "test_json_records.hpp"

namespace {

TEST(JsonEnumeration, EachStringIsTheValueOfItsPosition) {
  const struct {
    std::string_view text;
    jt::Tri value;
    std::string_view name;
  } cases[] = {
      {"ALPHA", jt::Tri::Alpha, "Alpha"},
      {"BETA", jt::Tri::Beta, "Beta"},
      {"GAMMA", jt::Tri::Gamma, "Gamma"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string quoted = "\"" + std::string(c.text) + "\"";
    EXPECT_EQ(json::from_str<jt::Tri>(quoted), c.value);
    EXPECT_EQ(json::from_str<jt::Tri>("{" + quoted + ":null}"), c.value);
    EXPECT_EQ(json::to_json_string(c.value), c.text);
    EXPECT_EQ(json::to_string(c.value), quoted);
    EXPECT_EQ(json::to_string_pretty_with_nulls(c.value), quoted);
    EXPECT_EQ(json::debug_name(c.value), c.name);
    EXPECT_FALSE(json::from_str<jt::Tri>("\"" + std::string(c.name) + "\"")) << "a variant name is no value";
  }
  EXPECT_EQ(json::from_str<jt::Duo>("\"OFF\""), jt::Duo::Off);
  EXPECT_EQ(json::to_string(jt::Duo::On), "\"ON\"");
}

TEST(JsonEnumeration, AnythingElseFailsWithTheListOfStrings) {
  const struct {
    std::string text;
    std::string message;
  } tri[] = {
      {R"("alpha")", "unknown variant `alpha`, expected one of `ALPHA`, `BETA`, `GAMMA`"},
      {R"(" ALPHA")", "unknown variant ` ALPHA`, expected one of `ALPHA`, `BETA`, `GAMMA`"},
      {R"("")", "unknown variant ``, expected one of `ALPHA`, `BETA`, `GAMMA`"},
      {"null", "expected value"},
  };
  for (const auto& c : tri) {
    const auto read = json::from_str<jt::Tri>(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error().message, c.message) << c.text;
  }
  const auto two = json::from_str<jt::Duo>(R"("on")");
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().message, "unknown variant `on`, expected `ON` or `OFF`");
}

}  // namespace
