#include <gtest/gtest.h>

#include "velmoran_analysis/startup/fixed_text.hpp"

namespace {

using velmoran_analysis::FixedText;

TEST(FixedText, KeepsWhatFitsAndEndsATruncatedLineWithALineFeed) {
  FixedText<8> fits;
  fits.put("abc");
  fits.put("de\n");
  fits.end_line();
  EXPECT_EQ(fits.view(), "abcde\n");

  FixedText<8> full;
  full.put("abcdefgh");
  full.end_line();
  EXPECT_EQ(full.view(), "abcdefgh");  // exactly full: nothing dropped, nothing replaced

  FixedText<8> over;
  over.put("abcde");
  over.put("fghij");
  over.put("k");
  EXPECT_EQ(over.view(), "abcdefgh");
  over.end_line();
  EXPECT_EQ(over.view(), "abcdefg\n");
}

}  // namespace
