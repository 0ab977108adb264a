#include <gtest/gtest.h>

#include <string>

#include "http/charset.hpp"

namespace {

struct Case {
  const char* charset;
  std::string bytes;
  std::string text;
};

// One label of each encoding of the label table, with bytes whose decoding tells the encoding apart.
TEST(HttpCharset, LabelsNameTheirEncodings) {
  const Case cases[] = {
      {"unicode-1-1-utf-8", "\xC3\xA9", "\u00E9"},
      {"866", "\x80", "\u0410"},
      {"latin2", "\xA1", "\u0104"},
      {"ISO_8859-3:1988", "\xA1", "\u0126"},
      {"l4", "\xA2", "\u0138"},
      {"cyrillic", "\xB0", "\u0410"},
      {"asmo-708", "\xC7", "\u0627"},
      {"sun_eu_greek", "\xC1", "\u0391"},
      {"visual", "\xE0", "\u05D0"},
      {"logical", "\xE0", "\u05D0"},
      {"latin6", "\xA2", "\u0112"},
      {"iso885913", "\xA1", "\u201D"},
      {"iso8859-14", "\xA1", "\u1E02"},
      {"l9", "\xA4", "\u20AC"},
      {"iso-8859-16", "a\xAA\xDE\xFF", "a\u0218\u021A\u00FF"},
      {"koi", "\xF0", "\u041F"},
      {"koi8-ru", "\xA4", "\u0454"},
      {"x-mac-roman", "\x80", "\u00C4"},
      {"tis-620", "\xA1", "\u0E01"},
      {"x-cp1250", "\x8A", "\u0160"},
      {"cp1251", "\xC0", "\u0410"},
      {"US-ASCII", "\x80", "\u20AC"},
      {"windows-1253", "\xC1", "\u0391"},
      {"latin5", "\xD0", "\u011E"},
      {"cp1255", "\xE0", "\u05D0"},
      {"x-cp1256", "\xC7", "\u0627"},
      {"windows-1257", "\xC0", "\u0104"},
      {"cp1258", "\xC3", "\u0102"},
      {"x-mac-ukrainian", "\x80", "\u0410"},
      {"gb2312", "\xC4\xE3", "\u4F60"},
      {"gbk", "\x81\x30\x81\x30", "\u0080"},  // decoded as gb18030, whose four-byte forms GBK lacks
      {"gb18030", "\x81\x30\x81\x30", "\u0080"},
      {"big5", "\xA4\x40", "\u4E00"},
      {"x-euc-jp", "\xA4\xA2", "\u3042"},
      {"csiso2022jp", "\x1B$B$\"\x1B(B", "\u3042"},
      {"ms_kanji", "\x82\xA0", "\u3042"},
      {"korean", "\xB0\xA1", "\uAC00"},
      {"iso-2022-kr", "anything", "\uFFFD"},
      {"replacement", "", ""},
      {"x-user-defined", "a\x80\xFF", "a\uF780\uF7FF"},
      {"utf-16", std::string("h\0i\0", 4), "hi"},
      {"ucs-2", std::string("\x3A\x04", 2), "\u043A"},
      {"unicodefffe", std::string("\0h\0i", 4), "hi"},
      {"utf-16be", std::string("\x04\x3A", 2), "\u043A"},
  };
  for (const auto& c : cases) EXPECT_EQ(http::decode_body(c.bytes, c.charset), c.text) << c.charset;
}

TEST(HttpCharset, LabelsAreTrimmedAndCaseBlindUnknownOnesAreUtf8) {
  const Case cases[] = {
      {" Windows-1251\t", "\xC0", "\u0410"},
      {"UTF-16LE", std::string("h\0", 2), "h"},
      {"utf-32", "[1]", "[1]"},
      {"utf-7", "+AGE-", "+AGE-"},
      {"iso-8859-1 ", "\xE9", "\u00E9"},
      {"koi8 r", "\xC3\xA9", "\u00E9"},
      {"ibm-1047", "\xC1", "\uFFFD"},  // ICU knows this one; browsers do not
      {"", "\xC3\xA9\xFF", "\u00E9\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(http::decode_body(c.bytes, c.charset), c.text) << c.charset;
}

TEST(HttpCharset, ByteOrderMarkWinsOverTheLabel) {
  const Case cases[] = {
      {"utf-16", std::string("\xFE\xFF\0h", 4), "h"},
      {"utf-16be", std::string("\xFF\xFEh\0", 4), "h"},
      {"windows-1252", "\xEF\xBB\xBF\xC3\xA9", "\u00E9"},
      {"iso-2022-kr", "\xEF\xBB\xBFok", "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(http::decode_body(c.bytes, c.charset), c.text) << c.charset;
}

TEST(HttpCharset, IllFormedUtf16BecomesReplacementCharacters) {
  EXPECT_EQ(http::decode_body(std::string("h\0i", 3), "utf-16le"), "h\uFFFD");
  EXPECT_EQ(http::decode_body(std::string("\x00\xD8h\0", 4), "utf-16"), "\uFFFDh");
}

}  // namespace
