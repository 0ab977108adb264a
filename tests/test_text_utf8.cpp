#include <gtest/gtest.h>

#include <string>

#include "text/utf8.hpp"

namespace {

struct Case {
  const char* name;
  std::string bytes;
  bool valid;
  std::string lossy;  // the expected replacement
};

const std::string fffd = "\xEF\xBF\xBD";

// A lead byte is replaced together with the continuation bytes that could still belong to it: E2
// 82 at the end gives one U+FFFD. ED A0 80 gives three, since A0 cannot follow ED.
const Case cases[] = {
    {"empty", "", true, ""},
    {"ascii", "plain text", true, "plain text"},
    {"two to four byte forms", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true,
     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {"highest code point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
    {"NUL is well-formed", std::string("a\0b", 3), true, std::string("a\0b", 3)},
    {"lone continuation", "a\x80z", false, "a" + fffd + "z"},
    {"overlong two-byte", "\xC0\xAF", false, fffd + fffd},
    {"overlong three-byte", "\xE0\x80\xAF", false, fffd + fffd + fffd},
    {"surrogate", "\xED\xA0\x80", false, fffd + fffd + fffd},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd},
    {"lead byte beyond F4", "\xF5\x80", false, fffd + fffd},
    {"truncated at the end", "ab\xE2\x82", false, "ab" + fffd},
    {"truncated before ascii", "\xF0\x9F\x98z", false, fffd + "z"},
    // The Unicode Standard's example of maximal subparts: each is replaced by one U+FFFD.
    {"maximal subparts", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", false,
     "a" + fffd + fffd + fffd + "b" + fffd + "c" + fffd + fffd + "d"},
};

TEST(Utf8, ValidityAndReplacementOfIllFormedSequences) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text::is_valid_utf8(c.bytes), c.valid);
    EXPECT_EQ(text::lossy_utf8(c.bytes), c.lossy);
    // Whatever the input, the replaced text must itself be valid.
    EXPECT_TRUE(text::is_valid_utf8(text::lossy_utf8(c.bytes)));
  }
}

// Long texts are checked many bytes at a time: a sequence must be judged the same wherever it falls
// against those blocks, at the end of the text or before more of it.
TEST(Utf8, ValidityDoesNotDependOnWhereASequenceFalls) {
  std::string tail;
  for (int i = 0; i < 40; ++i) tail += "\xC3\xA9";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t offset = 0; offset < 140; ++offset) {
      SCOPED_TRACE(offset);
      const std::string before(offset, 'x');
      EXPECT_EQ(text::is_valid_utf8(before + c.bytes), c.valid);
      EXPECT_EQ(text::is_valid_utf8(before + c.bytes + tail), c.valid);
    }
  }
}

TEST(Utf8, CodePointsDecodeAndEncodeBack) {
  const std::string bytes = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  std::string rebuilt;
  std::size_t pos = 0;
  std::u32string points;
  while (pos < bytes.size()) {
    // The call moves pos past the character it decodes, here by 1, 2, 3 and then 4 bytes, which is
    // what ends the loop.
    const auto c = text::next_code_point(bytes, pos);
    ASSERT_TRUE(c);
    points += *c;
    text::append_utf8(rebuilt, *c);
  }
  EXPECT_EQ(points, U"a\u00e9\u20ac\U0001F600");
  EXPECT_EQ(rebuilt, bytes);
}

}  // namespace
