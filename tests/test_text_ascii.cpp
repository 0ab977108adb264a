#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/ascii.hpp"

namespace {

// Every byte against the classes it belongs to: the neighbours of each range are where such helpers break.
TEST(Ascii, ByteClassesAndHexValues) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const bool digit = byte >= '0' && byte <= '9';
    const bool upper = byte >= 'A' && byte <= 'Z';
    const bool lower = byte >= 'a' && byte <= 'z';
    SCOPED_TRACE(byte);
    EXPECT_EQ(text::is_ascii_digit(c), digit);
    EXPECT_EQ(text::is_ascii_alnum(c), digit || upper || lower);
    EXPECT_EQ(text::ascii_lower(c), upper ? static_cast<char>(byte + 32) : c);
    int hex = -1;
    if (digit) hex = byte - '0';
    if (byte >= 'a' && byte <= 'f') hex = byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') hex = byte - 'A' + 10;
    EXPECT_EQ(text::hex_value(c), hex);
  }
}

TEST(Ascii, FoldingComparingAndTrimming) {
  // Bytes of other characters stay as they are: "É" is not lowered to "é".
  EXPECT_EQ(text::ascii_lower("Content-TYPE \xC3\x89"), "content-type \xC3\x89");
  EXPECT_TRUE(text::equal_ignoring_case("Location", "lOCATION"));
  EXPECT_TRUE(text::equal_ignoring_case("", ""));
  EXPECT_FALSE(text::equal_ignoring_case("location", "location "));
  EXPECT_FALSE(text::equal_ignoring_case("[", "{"));  // one letter-case apart, but no letters
  EXPECT_FALSE(text::equal_ignoring_case("\xC3\x89", "\xC3\xA9"));

  const struct {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
  } cases[] = {
      {" \t value \t ", " \t", "value"},
      {"inner  blanks", " \t", "inner  blanks"},
      {" \t ", " \t", ""},
      {"", " \t", ""},
      {"\r\nline\r\n", " \t", "\r\nline\r\n"},
      {"\r\nline\r\n", " \t\r\n", "line"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::trim(c.text, c.blanks), c.trimmed) << c.text;
  EXPECT_EQ(text::trim("\t x \t"), "x");
}

}  // namespace
