/*
 * Feeds JSON texts to the reader and compares what comes back: either the record written out
 * again, or the exact error message with its line and column. Most checks are rows of a table that
 * name the type to read, the text and the expected outcome, and a switch picks the matching
 * template instantiation at run time. The other tests build long or deeply nested texts in code,
 * or look at the fields of the parsed value directly. Success is mostly judged through the writer,
 * so a change to the compact output form breaks expectations here as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/read.hpp"
#include "json/write.hpp"
#include "test_json_records.hpp"

namespace {

// What reading gives: "ok " and the record written back compactly, or the error's display form.
template <class T>
std::string outcome(std::string_view text) {
  auto result = json::from_str<T>(text);
  if (!result) return result.error().display();
  // The "ok " in front keeps a success from being taken for an error message. Members come out in
  // the order of the record, not of the text: {"count":1,"name":"a"} gives ok
  // {"name":"a","count":1}.
  return "ok " + json::to_string(*result);
}

// A template argument must be known at compile time, so a table row carries one of these values in
// place of a type. A new value needs its own case in run, or its rows end at the empty string
// there.
enum class Target { Item, Strict, Tag, Items };

// The views own nothing. The rows point at string literals, which live as long as the program; a
// row made from a temporary string would dangle. A view made from a plain literal also ends at the
// first null byte.
struct Case {
  Target target;
  std::string_view text;
  std::string_view expected;
};

// Turns the target of a row into a call of outcome with the matching type. Items reads a whole
// list and the other three a single record, so {"name":"a"} lacks a count when read as Item, but
// is a map in place of a sequence when read as Items.
std::string run(const Case& c) {
  switch (c.target) {
    case Target::Item:
      return outcome<jt::Item>(c.text);
    case Target::Strict:
      return outcome<jt::Strict>(c.text);
    case Target::Tag:
      return outcome<jt::Tag>(c.text);
    case Target::Items:
      return outcome<std::vector<jt::Item>>(c.text);
  }
  // Reached only with a value outside the enumeration. No row expects an empty string, so such a
  // row would fail and not pass unnoticed.
  return {};
}

// Members stand in the order of the Strict record, the id is in lower case with hyphens, and there
// are no spaces, because the test that reads this text expects the same bytes back.
constexpr std::string_view strict_ok =
    R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","duo":"ON","tag":{"name":"t"},"flag":true,"when":-5,"ratio":0.5,"tags":[]})";

using T = Target;

const Case record_cases[] = {
    // Object form, members, keys.
    {T::Item, R"({"name":"a","count":1})", R"(ok {"name":"a","count":1})"},
    {T::Item, " \t\r\n{\"count\":1,\"name\":\"a\"} \n", R"(ok {"name":"a","count":1})"},
    {T::Item, R"({"count":1})", "missing field `name` at line 1 column 11"},
    {T::Item, R"({"name":"a"})", "missing field `count` at line 1 column 12"},
    {T::Item, "{}", "missing field `name` at line 1 column 2"},
    {T::Item, R"({"Name":"a","count":1})", "missing field `name` at line 1 column 22"},
    {T::Item, R"({"na\u006de":"a","count":1})", R"(ok {"name":"a","count":1})"},
    {T::Item, R"({"name":"a","name":"b","count":1})", "duplicate field `name` at line 1 column 18"},
    {T::Item, R"({"size":null,"name":"a","count":1,"size":2})", "duplicate field `size` at line 1 column 40"},
    {T::Item, R"({"name":"a","count":1,"x":[1,{"y":[true,null,"s\"]"]}],"x":{},"count2":-1.5e3})",
     R"(ok {"name":"a","count":1})"},
    {T::Item, R"({"name":"a","count":1,"x":[1,]})", "expected value at line 1 column 30"},
    {T::Item, R"({"name":"a","count":1,"x":{"k":1,}})", "key must be a string at line 1 column 34"},
    {T::Item, R"({"name":"a","count":1,"x":[1 2]})", "expected `,` or `]` at line 1 column 30"},
    {T::Item, R"({"name":"a","count":1,"x":1e999})", R"(ok {"name":"a","count":1})"},
    {T::Item, R"({"name":"a","count":1,"x":"\q"})", "invalid escape at line 1 column 29"},
    {T::Item, R"({"name":"a","count":1,"x":[)", "EOF while parsing a list at line 1 column 27"},
    {T::Item, R"({"name":"a","count":1,"x":[1)", "EOF while parsing a list at line 1 column 28"},
    {T::Item, R"({"name":"a","count":1,"size":null,"tags":null,"tag":null,"parent":null})",
     R"(ok {"name":"a","count":1})"},
    {T::Item, R"({"name":"a","count":1,"tags":[],"tag":{"name":""},"parent":{"name":"p","count":2}})",
     R"(ok {"name":"a","count":1,"tag":{"name":""},"tags":[],"parent":{"name":"p","count":2}})"},

    // Array form.
    {T::Tag, R"(["x"])", R"(ok {"name":"x"})"},
    {T::Tag, "[]", "invalid length 0, expected struct Tag with 1 element at line 1 column 2"},
    {T::Tag, R"(["x","y"])", "trailing characters at line 1 column 6"},
    {T::Tag, R"(["x",])", "trailing comma at line 1 column 6"},
    {T::Item, R"(["a",1])", "invalid length 2, expected struct Item with 11 elements at line 1 column 7"},
    {T::Item, R"(["a",1,7,null,null,"BETA",null,true,null,[],null])",
     R"(ok {"name":"a","count":1,"size":7,"tri":"BETA","active":true,"tags":[]})"},
    {T::Item, R"(["a",1,null,null,null,null,null,null,null,null,])", "trailing comma at line 1 column 48"},
    {T::Item, R"(["a" 1])", "expected `,` or `]` at line 1 column 6"},

    // Shapes that are no record.
    {T::Item, "5", "invalid type: integer `5`, expected struct Item at line 1 column 1"},
    {T::Item, "-5", "invalid type: integer `-5`, expected struct Item at line 1 column 2"},
    {T::Item, "1.5", "invalid type: floating point `1.5`, expected struct Item at line 1 column 3"},
    {T::Item, "3e0", "invalid type: floating point `3.0`, expected struct Item at line 1 column 3"},
    {T::Item, "true", "invalid type: boolean `true`, expected struct Item at line 1 column 4"},
    {T::Item, "null", "invalid type: null, expected struct Item at line 1 column 4"},
    {T::Item, R"("abc")", "invalid type: string \"abc\", expected struct Item at line 1 column 5"},
    {T::Items, R"({"name":"a"})", "invalid type: map, expected a sequence at line 1 column 0"},
    {T::Items, R"([{"name":"a","count":1},null])",
     "invalid type: null, expected struct Item at line 1 column 28"},
    {T::Items, R"([{"name":"a","count":1}])", R"(ok [{"name":"a","count":1}])"},
    {T::Items, "[]", "ok []"},
    {T::Items, "[1,]", "invalid type: integer `1`, expected struct Item at line 1 column 2"},
    {T::Items, "[{\"name\":\"a\",\"count\":1},]", "trailing comma at line 1 column 25"},

    // Whole-text syntax.
    {T::Item, "", "EOF while parsing a value at line 1 column 0"},
    {T::Item, "  \n ", "EOF while parsing a value at line 2 column 1"},
    {T::Item, R"({"name":"a","count":1} x)", "trailing characters at line 1 column 24"},
    {T::Item, R"({"name":"a","count":1}{})", "trailing characters at line 1 column 23"},
    {T::Item, "{", "EOF while parsing an object at line 1 column 1"},
    {T::Item, "[", "EOF while parsing a list at line 1 column 1"},
    {T::Item, R"({"name":)", "EOF while parsing a value at line 1 column 8"},
    {T::Item, R"({"name":"a)", "EOF while parsing a string at line 1 column 10"},
    {T::Item, R"({"name" "a"})", "expected `:` at line 1 column 9"},
    {T::Item, R"({"name")", "EOF while parsing an object at line 1 column 7"},
    {T::Item, R"({"name":"a" "count":1})", "expected `,` or `}` at line 1 column 13"},
    {T::Item, R"({"name":"a",})", "trailing comma at line 1 column 13"},
    {T::Item, R"({"name":"a","count":1)", "EOF while parsing an object at line 1 column 21"},
    {T::Item, "{1:2}", "key must be a string at line 1 column 2"},
    {T::Item, "{\n  \"name\": tru}", "expected ident at line 2 column 14"},
    {T::Item, R"({"name":nul)", "EOF while parsing a value at line 1 column 11"},
    {T::Item, R"({"name":"a","count":01})", "invalid number at line 1 column 22"},
    {T::Item, R"({"name":"a","count":-})", "invalid number at line 1 column 22"},
    {T::Item, R"({"name":"a","count":1.})", "invalid number at line 1 column 23"},
    {T::Item, R"({"name":"a","count":1e})", "invalid number at line 1 column 23"},
    {T::Item, R"({"name":"a","count":+1})", "expected value at line 1 column 21"},
    {T::Item, R"({"name":"a\q"})", "invalid escape at line 1 column 12"},
    {T::Item, R"({"name":"a\u00G1"})", "invalid escape at line 1 column 16"},
    {T::Item, R"({"name":"a\u00)", "EOF while parsing a string at line 1 column 14"},
    {T::Item, R"({"name":"\udc00"})", "lone leading surrogate in hex escape at line 1 column 15"},
    {T::Item, R"({"name":"\ud800\u0041"})", "lone leading surrogate in hex escape at line 1 column 21"},
    {T::Item, R"({"name":"\ud800"})", "unexpected end of hex escape at line 1 column 16"},
    {T::Item, R"({"name":"\ud83d\ude00\u00e9\/\b\f\n\r\t\"\\","count":1})",
     "ok {\"name\":\"\xF0\x9F\x98\x80\xC3\xA9/\\b\\f\\n\\r\\t\\\"\\\\\",\"count\":1}"},
    {T::Item, "{\"name\":\"a\x01\"}",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11"},
    {T::Item, "{\"name\":\"a\nb\"}",
     "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
    {T::Item, "{\"name\":\"\xFF\",\"count\":1}", "invalid unicode code point at line 1 column 11"},
    {T::Item, "{\"name\":\"\xC3\xA9\xED\xA0\x80\",\"count\":1}",
     "invalid unicode code point at line 1 column 15"},
    {T::Item, "{\"name\":\"caf\xC3\xA9\",\"count\":1}", "ok {\"name\":\"caf\xC3\xA9\",\"count\":1}"},

    // Member kinds.
    {T::Item, R"({"name":5,"count":1})", "invalid type: integer `5`, expected a string at line 1 column 9"},
    {T::Item, R"({"name":null,"count":1})", "invalid type: null, expected a string at line 1 column 12"},
    {T::Item, R"({"name":["a"],"count":1})", "invalid type: sequence, expected a string at line 1 column 8"},
    {T::Item, R"({"name":"a","count":1,"active":1})",
     "invalid type: integer `1`, expected a boolean at line 1 column 32"},
    {T::Item, R"({"name":"a","count":1,"active":"true"})",
     "invalid type: string \"true\", expected a boolean at line 1 column 37"},
    {T::Item, R"({"name":"a","count":2147483647})", R"(ok {"name":"a","count":2147483647})"},
    {T::Item, R"({"name":"a","count":-2147483648})", R"(ok {"name":"a","count":-2147483648})"},
    {T::Item, R"({"name":"a","count":3000000000})",
     "invalid value: integer `3000000000`, expected i32 at line 1 column 30"},
    {T::Item, R"({"name":"a","count":-2147483649})",
     "invalid value: integer `-2147483649`, expected i32 at line 1 column 31"},
    {T::Item, R"({"name":"a","count":1.5})",
     "invalid type: floating point `1.5`, expected i32 at line 1 column 23"},
    {T::Item, R"({"name":"a","count":1.0})",
     "invalid type: floating point `1.0`, expected i32 at line 1 column 23"},
    {T::Item, R"({"name":"a","count":1e2})",
     "invalid type: floating point `100.0`, expected i32 at line 1 column 23"},
    {T::Item, R"({"name":"a","count":-0})",
     "invalid type: floating point `-0.0`, expected i32 at line 1 column 22"},
    {T::Item, R"({"name":"a","count":null})", "invalid type: null, expected i32 at line 1 column 24"},
    {T::Item, R"({"name":"a","count":"1"})", "invalid type: string \"1\", expected i32 at line 1 column 23"},
    // Either side of eighteen digits, and eighteen digits followed by a fraction or an exponent.
    {T::Item, R"({"name":"a","count":1,"size":999999999999999999})",
     R"(ok {"name":"a","count":1,"size":999999999999999999})"},
    {T::Item, R"({"name":"a","count":1,"size":1000000000000000000})",
     R"(ok {"name":"a","count":1,"size":1000000000000000000})"},
    {T::Item, R"({"name":"a","count":1,"size":100000000000000000.5})",
     "invalid type: floating point `100000000000000000.0`, expected i64 at line 1 column 49"},
    {T::Item, R"({"name":"a","count":1,"size":100000000000000000E0})",
     "invalid type: floating point `100000000000000000.0`, expected i64 at line 1 column 49"},
    {T::Item, R"({"name":"a","count":0})", R"(ok {"name":"a","count":0})"},
    {T::Item, R"({"name":"a","count":1,"size":9223372036854775807})",
     R"(ok {"name":"a","count":1,"size":9223372036854775807})"},
    {T::Item, R"({"name":"a","count":1,"size":-9223372036854775808})",
     R"(ok {"name":"a","count":1,"size":-9223372036854775808})"},
    {T::Item, R"({"name":"a","count":1,"size":9223372036854775808})",
     "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 48"},
    {T::Item, R"({"name":"a","count":1,"size":-9223372036854775809})",
     "invalid type: floating point `-9223372036854776000.0`, expected i64 at line 1 column 49"},
    {T::Item, R"({"name":"a","count":1,"size":18446744073709551616})",
     "invalid type: floating point `18446744073709552000.0`, expected i64 at line 1 column 49"},
    {T::Item, R"({"name":"a","count":1,"ratio":5})", R"(ok {"name":"a","count":1,"ratio":5.0})"},
    {T::Item, R"({"name":"a","count":1,"ratio":-0.1})", R"(ok {"name":"a","count":1,"ratio":-0.1})"},
    {T::Item, R"({"name":"a","count":1,"ratio":1E300})", R"(ok {"name":"a","count":1,"ratio":1e300})"},
    {T::Item, R"({"name":"a","count":1,"ratio":2.5e-7})", R"(ok {"name":"a","count":1,"ratio":2.5e-7})"},
    {T::Item, R"({"name":"a","count":1,"ratio":0.30000000000000004})",
     R"(ok {"name":"a","count":1,"ratio":0.30000000000000004})"},
    {T::Item, R"({"name":"a","count":1,"ratio":18446744073709551616})",
     R"(ok {"name":"a","count":1,"ratio":1.8446744073709552e19})"},
    {T::Item, R"({"name":"a","count":1,"ratio":1e-400})", R"(ok {"name":"a","count":1,"ratio":0.0})"},
    {T::Item, R"({"name":"a","count":1,"ratio":1e400})", "number out of range at line 1 column 35"},
    {T::Item, R"({"name":"a","count":1,"ratio":-1.8e308})", "number out of range at line 1 column 38"},
    {T::Item, R"({"name":"a","count":1,"ratio":true})",
     "invalid type: boolean `true`, expected f64 at line 1 column 34"},
    {T::Item, R"({"name":"a","count":1,"id":"67E55044-10B1-426F-9247-BB680E5FE0C8"})",
     R"(ok {"name":"a","count":1,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8"})"},
    {T::Item, R"({"name":"a","count":1,"id":"67e5504410b1426f9247bb680e5fe0c8"})",
     R"(ok {"name":"a","count":1,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8"})"},
    {T::Item, R"({"name":"a","count":1,"id":"{67e55044-10b1-426f-9247-bb680e5fe0c8}"})",
     R"(ok {"name":"a","count":1,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8"})"},
    {T::Item, R"({"name":"a","count":1,"id":"URN:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8"})",
     R"(ok {"name":"a","count":1,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8"})"},
    {T::Item, R"({"name":"a","count":1,"id":"67e55044-10b1-426f-9247"})",
     "UUID parsing failed: invalid group count: expected 5, found 4 at line 1 column 52"},
    {T::Item, R"({"name":"a","count":1,"id":5})",
     "invalid type: integer `5`, expected a formatted UUID string at line 1 column 28"},
    {T::Item, R"({"name":"a","count":1,"tri":"GAMMA","duo":{"OFF":null}})",
     R"(ok {"name":"a","count":1,"tri":"GAMMA","duo":"OFF"})"},
    {T::Item, R"({"name":"a","count":1,"tri":{ "ALPHA" : null }})",
     R"(ok {"name":"a","count":1,"tri":"ALPHA"})"},
    {T::Item, R"({"name":"a","count":1,"tri":"alpha"})",
     "unknown variant `alpha`, expected one of `ALPHA`, `BETA`, `GAMMA` at line 1 column 35"},
    {T::Item, R"({"name":"a","count":1,"duo":"ON "})",
     "unknown variant `ON `, expected `ON` or `OFF` at line 1 column 33"},
    {T::Item, R"({"name":"a","count":1,"duo":{"on":null}})",
     "unknown variant `on`, expected `ON` or `OFF` at line 1 column 33"},
    {T::Item, R"({"name":"a","count":1,"duo":5})", "expected value at line 1 column 29"},
    {T::Item, R"({"name":"a","count":1,"duo":{}})", "expected value at line 1 column 30"},
    {T::Item, R"({"name":"a","count":1,"duo":{5:null}})", "key must be a string at line 1 column 30"},
    {T::Item, R"({"name":"a","count":1,"duo":{"ON":5}})",
     "invalid type: integer `5`, expected unit at line 1 column 35"},
    {T::Item, R"({"name":"a","count":1,"duo":{"ON":null,"OFF":null}})", "expected value at line 1 column 38"},
    {T::Item, R"({"name":"a","count":1,"duo":{"ON" null}})", "expected `:` at line 1 column 35"},
    {T::Item, R"({"name":"a","count":1,"tags":{}})",
     "invalid type: map, expected a sequence at line 1 column 29"},
    {T::Item, R"({"name":"a","count":1,"tags":[null]})",
     "invalid type: null, expected struct Tag at line 1 column 34"},
    {T::Item, R"({"name":"a","count":1,"tag":"x"})",
     "invalid type: string \"x\", expected struct Tag at line 1 column 31"},
    {T::Item, R"({"name":"a","count":1,"tag":{}})", "missing field `name` at line 1 column 30"},
    {T::Strict, R"({"id":null})", "invalid type: null, expected a formatted UUID string at line 1 column 10"},
    {T::Strict, R"({"duo":null})", "expected value at line 1 column 8"},
    {T::Strict, R"({"tag":null})", "invalid type: null, expected struct Tag at line 1 column 11"},
    {T::Strict, R"({"tags":null})", "invalid type: null, expected a sequence at line 1 column 12"},
    {T::Strict, R"({"flag":null})", "invalid type: null, expected a boolean at line 1 column 12"},
    {T::Strict, R"({"ratio":null})", "invalid type: null, expected f64 at line 1 column 13"},
    {T::Strict, R"({"when":null})", "invalid type: null, expected i64 at line 1 column 12"},
};

// Members the record does not know are checked for syntax but not converted: 1e999 passes as the
// value of x, while 1e400 in ratio is out of range.
TEST(JsonRead, RecordRules) {
  // EXPECT carries on after a mismatch, so one run reports all failing rows. The text is printed
  // because the rows have no names of their own.
  for (const Case& c : record_cases) EXPECT_EQ(run(c), c.expected) << "text: " << c.text;
}

// The Strict rows of the table all stop at a null, so this is where that record is read to its
// end. Equal bytes show that no member was lost, changed or moved.
TEST(JsonRead, EveryKindRequiredReadsAndWritesBack) {
  EXPECT_EQ(outcome<jt::Strict>(strict_ok), "ok " + std::string(strict_ok));
}

// Builds objects nested through child. Three levels give {"child":{"child":{}}}: two openings, the
// innermost object, two closing braces.
std::string nested_objects(int levels) {
  std::string text;
  for (int i = 1; i < levels; ++i) text += R"({"child":)";
  text += "{}";
  // One brace fewer than there are levels, because the innermost {} closes itself. The count must
  // be at least 1: with 0 the difference is -1, which the cast turns into a huge length.
  text.append(static_cast<std::size_t>(levels - 1), '}');
  return text;
}

// Tree objects and their lists alternate: {"list":[{"list":[ ... {} ]}]}.
std::string nested_lists(int levels) {
  std::string text;
  // Holds the depth the text would have if {} were added now, hence the start at 1. Each turn adds
  // an object and the list inside it, which is two levels.
  int open = 1;
  for (; open + 2 <= levels; open += 2) text += R"({"list":[)";
  // An odd depth ends in an empty object, an even one in an object with an empty list, whose
  // bracket is the last level. Depth 3 gives {"list":[{}]} and depth 4 gives
  // {"list":[{"list":[]}]}.
  text += open == levels ? "{}" : R"({"list":[]})";
  // Must run as often as the loop that opened the pairs, which is 63 times for both 127 and 128,
  // or the brackets would not balance.
  for (int i = 1; i + 2 <= levels; i += 2) text += "]}";
  return text;
}

// Objects and lists count towards the same limit, so both shapes are tried at 127, the deepest
// that is read, and at 128, the first that is refused.
TEST(JsonRead, NestingStopsAfter127Levels) {
  EXPECT_TRUE(json::from_str<jt::Tree>(nested_objects(127)));
  EXPECT_TRUE(json::from_str<jt::Tree>(nested_lists(127)));
  // Each {"child": takes 9 bytes, so 127 of them fill 1143 columns and the 128th brace stands at
  // 1144. The error falls on that opening brace, before anything behind it is read.
  EXPECT_EQ(outcome<jt::Tree>(nested_objects(128)), "recursion limit exceeded at line 1 column 1144");
  // Here 63 pieces of 9 bytes open 126 levels. The last object is level 127 at column 568, and the
  // bracket of its list is level 128, eight columns further on.
  EXPECT_EQ(outcome<jt::Tree>(nested_lists(128)), "recursion limit exceeded at line 1 column 576");
  // The outermost list of an answer is the first level.
  EXPECT_EQ(outcome<std::vector<jt::Tree>>("[" + nested_objects(127) + "]"),
            "recursion limit exceeded at line 1 column 1136");
  // The list uses up one level, so 126 objects still fit. With 127 the refused brace comes after 1
  // byte for the bracket and 126 times 9 bytes for the members, at column 1136.
  EXPECT_TRUE(json::from_str<std::vector<jt::Tree>>("[" + nested_objects(126) + "]"));
  // Ten thousand levels would exhaust the stack of a recursive reader.
  EXPECT_EQ(outcome<jt::Tree>(nested_objects(10000)).substr(0, 24), "recursion limit exceeded");
}

// Lists of one kind inside each other, with siblings on every level, keep every element where it was
// read, also after a read that failed deep inside such lists.
TEST(JsonRead, ListsOfOneKindInsideEachOtherKeepTheirElements) {
  // Compact and with members in record order, so the writer has to return it unchanged. The lists
  // hold from none to three elements, and some elements follow a sibling with lists of its own:
  // these must still land in the outer list once the inner ones are closed.
  const std::string text =
      R"({"list":[{"list":[{},{"list":[{},{},{}]}]},{"child":{"list":[{"list":[]},{}]}},{"list":[{}]}]})";
  // The 7 stands where a fourth list would open, so the read fails while three lists are still
  // unfinished. Five pieces, of 9, 12, 12 and 8 bytes before it, would not change the cause, only
  // the column, which is 42 here.
  const std::string broken = R"({"list":[{"list":[{},{"list":[{},{"list":7}]}]}]})";
  EXPECT_EQ(outcome<jt::Tree>(broken),
            "invalid type: integer `7`, expected a sequence at line 1 column 42");
  // The first round follows a failed read and the second a successful one. Anything left over from
  // either would show up as missing, extra or misplaced elements.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(outcome<jt::Tree>(text), "ok " + text);
    // The same lists lie one level deeper here and occur twice in a single read, so the second
    // copy starts when the lists of the first are already complete.
    EXPECT_EQ(outcome<std::vector<jt::Tree>>("[" + text + "," + text + "]"),
              "ok [" + text + "," + text + "]");
  }
}

TEST(JsonRead, IgnoredValuesHaveNoDepthLimit) {
  // Far beyond the 127 levels allowed for members the record knows. A skip that called itself for
  // each bracket could run out of stack on this.
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  // The required count stands between the two deep values, so a skip that stopped a bracket too
  // early or too late would spoil it. The second value sits inside an object, which makes the skip
  // cross both kinds of bracket.
  const std::string text = R"({"name":"a","x":)" + deep + R"(,"count":1,"y":{"z":)" + deep + "}}";
  EXPECT_EQ(outcome<jt::Item>(text), R"(ok {"name":"a","count":1})");
  // The text {"x": takes 5 bytes, so the input ends at column 10005. Both required members are
  // absent too, but the end of the text is met first.
  EXPECT_EQ(outcome<jt::Item>(R"({"x":)" + std::string(10000, '[')),
            "EOF while parsing a list at line 1 column 10005");
}

// A null and a left-out member both leave the optional empty, and neither is written. An empty
// list, or a tag whose name is empty, counts as present and has to survive.
TEST(JsonRead, RoundTripKeepsNullAbsentAndEmptyApart) {
  const struct {
    std::string_view text;
    std::string_view written;
  } cases[] = {
      {R"({"name":"a","count":0,"tags":null})", R"({"name":"a","count":0})"},
      {R"({"name":"a","count":0,"tags":[]})", R"({"name":"a","count":0,"tags":[]})"},
      {R"({"name":"","count":0,"tag":{"name":""}})", R"({"name":"","count":0,"tag":{"name":""}})"},
      {R"({"name":"a","count":0,"duo":{"OFF":null},"tri":"BETA"})",
       R"({"name":"a","count":0,"tri":"BETA","duo":"OFF"})"},
      {R"({"parent":{"parent":{"name":"g","count":3},"name":"p","count":2},"name":"c","count":1})",
       R"({"name":"c","count":1,"parent":{"name":"p","count":2,"parent":{"name":"g","count":3}}})"},
  };
  for (const auto& c : cases) {
    auto first = json::from_str<jt::Item>(c.text);
    // ASSERT leaves the whole test and not just this turn of the loop. It has to come first,
    // because the value is dereferenced right after it.
    ASSERT_TRUE(first) << c.text << ": " << first.error().display();
    const std::string written = json::to_string(*first);
    // The output may differ from the text that was read: {"OFF":null} comes back as the plain
    // string "OFF", and parent moves from first to last place at both depths where it occurs.
    EXPECT_EQ(written, c.written);
    auto second = json::from_str<jt::Item>(written);
    ASSERT_TRUE(second);
    // One pass brings a text into its final form, so a second pass must change nothing. The
    // comparison is with the first output, since the original text may be in another form.
    EXPECT_EQ(json::to_string(*second), written);
  }
}

TEST(JsonRead, NestedRecordWithNoMemberWrittenIsAnEmptyObject) {
  auto tree = json::from_str<jt::Tree>(R"({"child":{},"list":[{"child":null}]})");
  ASSERT_TRUE(tree) << tree.error().display();
  // The child that is present but empty is written as {}, and the null child inside the list
  // disappears. The element that held it must stay, or the list would come back shorter.
  EXPECT_EQ(json::to_string(*tree), R"({"child":{},"list":[{}]})");
}

// If reader and writer made the same mistake, it would cancel out in a round trip. Comparing
// fields with C++ values catches that.
TEST(JsonRead, ReadsValuesNotJustTheirText) {
  auto item = json::from_str<jt::Item>(
      R"({"name":"né","count":-7,"size":-9000000000,"ratio":0.25,"active":false,"tri":"GAMMA",)"
      R"("tags":[{"name":"x"},["y"]],"parent":{"name":"p","count":1}})");
  ASSERT_TRUE(item) << item.error().display();
  // The accented letter is stored as its two UTF-8 bytes. The raw literal above holds it directly,
  // so this source file has to stay UTF-8 encoded.
  EXPECT_EQ(item->name, "n\xC3\xA9");
  EXPECT_EQ(item->count, -7);
  // Needs 64 bits, since it lies below the 32-bit minimum of -2147483648.
  EXPECT_EQ(item->size, -9000000000);
  EXPECT_EQ(item->ratio, 0.25);
  // An empty optional does not compare equal to false, so this tells a member read as false from
  // one that was never set.
  EXPECT_EQ(item->active, false);
  EXPECT_EQ(item->tri, jt::Tri::Gamma);
  EXPECT_FALSE(item->duo.has_value());
  // This check and the size check guard the indexing below, which would be undefined on an empty
  // optional or a shorter list.
  ASSERT_TRUE(item->tags.has_value());
  ASSERT_EQ(item->tags->size(), 2u);
  // The second tag is written as ["y"] in the text, so the array form must fill the same field as
  // the object form.
  EXPECT_EQ((*item->tags)[1].name, "y");
  ASSERT_TRUE(item->parent.has_value());
  // One dereference opens the optional and the next one the box, through which a record can hold
  // another of its own type.
  EXPECT_EQ((*item->parent)->name, "p");
  EXPECT_FALSE((*item->parent)->parent.has_value());
}

}  // namespace
