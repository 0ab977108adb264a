/*
 * Checks the text the writer produces for strings, floating point numbers, records and lists, both
 * in the compact form and in the indented form that spells out nulls. Values are built in C++ and
 * compared with the expected JSON; finite floats, a long list and tags also pass through the
 * reader. The explicit instantiations for Tag, which the shared header declares extern, are
 * defined here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "json/read.hpp"
#include "json/write.hpp"
#include "test_json_records.hpp"

// These three must match the extern declarations in test_json_records.hpp and change together with
// them. A program may hold just one such definition of each. They stand outside the unnamed
// namespace because an instantiation belongs in a namespace that encloses its template.
template tl::expected<std::vector<jt::Tag>, json::Error> json::from_str<std::vector<jt::Tag>>(
    std::string_view);
template bool json::read_record(json::Reader&, jt::Tag&);
template void json::write_record(json::Output&, const jt::Tag&, json::WriteStyle);

namespace {

TEST(JsonWrite, TextsEscapeOnlyQuotesBackslashesAndControls) {
  const struct {
    std::string_view text;
    std::string_view written;
  } cases[] = {
      {"", R"("")"},
      {"plain / text", R"("plain / text")"},
      {"\"\\", R"("\"\\")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string_view("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f caf\xC3\xA9 \xF0\x9F\x98\x80", "\"\x7f caf\xC3\xA9 \xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) EXPECT_EQ(json::to_string(std::string(c.text)), c.written);
}

// The pairs around each switch of notation matter most: 1e-5 is written out as 0.00001 but 1e-6 is
// not, and 1e15 gets all its digits while 1e16 keeps the exponent.
TEST(JsonWrite, FloatsInShortestFormWithPointOrExponent) {
  const struct {
    double value;
    std::string_view written;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {3.0, "3.0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1e300, "1e300"},
      {1.5e-7, "1.5e-7"},
      {0.0001, "0.0001"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {123456.789, "123456.789"},
      {0.30000000000000004, "0.30000000000000004"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(json::to_string(c.value), c.written) << c.value;
  // Every written form reads back to the same value.
  for (const auto& c : cases) {
    // Infinity and NaN are written as null, which the reader does not accept as a double.
    if (!std::isfinite(c.value)) continue;
    auto back = json::from_str<double>(json::to_string(c.value));
    ASSERT_TRUE(back);
    // Zero and minus zero compare equal, so only the sign bit shows whether -0.0 kept its sign.
    EXPECT_EQ(std::signbit(*back), std::signbit(c.value));
    EXPECT_EQ(*back, c.value);
  }
}

TEST(JsonWrite, CompactRecordLeavesAbsentMembersOut) {
  jt::Item item;
  item.name = "a";
  item.count = -3;
  EXPECT_EQ(json::to_string(item), R"({"name":"a","count":-3})");

  item.size = std::numeric_limits<std::int64_t>::min();
  item.id = *text::Uuid::parse("67E55044-10B1-426F-9247-BB680E5FE0C8");
  item.duo = jt::Duo::Off;
  // A present but empty list, expected as []. It is set before tag yet written after it, because
  // the record decides the order.
  item.tags.emplace();
  item.tag = jt::Tag{"t"};
  // The values follow the declaration order of Item, with {} for each absent member. A member
  // inserted into Item shifts them.
  item.parent = jt::Item{"p", 1, {}, 2.0, {}, jt::Tri::Alpha, {}, true, {}, {}, {}};
  EXPECT_EQ(
      json::to_string(item),
      R"({"name":"a","count":-3,"size":-9223372036854775808,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
      R"("duo":"OFF","tag":{"name":"t"},"tags":[],"parent":{"name":"p","count":1,"ratio":2.0,"tri":"ALPHA",)"
      R"("active":true}})");

  // Text already in the string has to stay, since write_compact appends.
  std::string out = "prefix:";
  json::write_compact(out, jt::Tag{"x"});
  EXPECT_EQ(out, R"(prefix:{"name":"x"})");
}

TEST(JsonWrite, PrettyWithNullsWritesEveryMemberOnItsOwnLine) {
  jt::Item item;
  // The newline must come out escaped, or it would break the line layout of the indented form.
  item.name = "a\n";
  item.count = 1;
  item.tags = std::vector<jt::Tag>{{"x"}, {"y"}};
  item.tag = jt::Tag{"t"};
  EXPECT_EQ(json::to_string_pretty_with_nulls(item),
            "{\n"
            "  \"name\": \"a\\n\",\n"
            "  \"count\": 1,\n"
            "  \"size\": null,\n"
            "  \"ratio\": null,\n"
            "  \"id\": null,\n"
            "  \"tri\": null,\n"
            "  \"duo\": null,\n"
            "  \"active\": null,\n"
            "  \"tag\": {\n"
            "    \"name\": \"t\"\n"
            "  },\n"
            "  \"tags\": [\n"
            "    {\n"
            "      \"name\": \"x\"\n"
            "    },\n"
            "    {\n"
            "      \"name\": \"y\"\n"
            "    }\n"
            "  ],\n"
            "  \"parent\": null\n"
            "}");
  EXPECT_EQ(json::to_string_pretty_with_nulls(jt::Tree{}),
            "{\n"
            "  \"child\": null,\n"
            "  \"list\": null\n"
            "}");
  // An empty list stays on one line as [], distinct from the null of an absent one.
  EXPECT_EQ(json::to_string_pretty_with_nulls(jt::Tree{{}, std::vector<jt::Tree>{}}),
            "{\n"
            "  \"child\": null,\n"
            "  \"list\": []\n"
            "}");
}

// A long list crosses every way the output grows: its first element's guess, doubling past a guess
// that was too low, and texts longer than what was made room for. Written whole, it must be exactly its
// elements written one by one, also when appended to text already there.
TEST(JsonWrite, LongListIsItsElementsWrittenOneByOne) {
  std::vector<jt::Item> items;
  std::string expected = "[";
  for (int i = 0; i < 3000; ++i) {
    jt::Item item;
    // Later elements are longer than the first, so that the first one's guess falls short.
    item.name = std::string(static_cast<std::size_t>(i % 7 == 0 ? i * 3 : i % 50), 'x') +
                (i % 3 == 0 ? "\"\\\n\x01" : "") + "\xC3\xA9";
    item.count = i;
    // Odd elements have no tags, and even ones have i % 5 of them: element 4 gets four, while
    // element 10 gets an empty list that is still written.
    if (i % 2 == 0) item.tags = std::vector<jt::Tag>(static_cast<std::size_t>(i % 5), jt::Tag{"t"});
    if (i > 0) expected += ',';
    // Each element must be written before the move below empties it.
    expected += json::to_string(item);
    items.push_back(std::move(item));
  }
  expected += ']';
  EXPECT_EQ(json::to_string(items), expected);
  std::string appended = "prefix:";
  json::write_compact(appended, items);
  EXPECT_EQ(appended, "prefix:" + expected);
  // Reading the text and writing it again also covers names of up to 8988 repeated letters, at
  // element 2996.
  auto back = json::from_str<std::vector<jt::Item>>(expected);
  ASSERT_TRUE(back) << back.error().display();
  EXPECT_EQ(json::to_string(*back), expected);
}

// Uses the instantiations from the top of this file. The second tag is read from the array form
// and written as an object.
TEST(JsonWrite, InstantiatedOnceElsewhereStillLinks) {
  auto tags = json::from_str<std::vector<jt::Tag>>(R"([{"name":"a"},["b"]])");
  ASSERT_TRUE(tags);
  EXPECT_EQ(json::to_string(*tags), R"([{"name":"a"},{"name":"b"}])");
}

}  // namespace
