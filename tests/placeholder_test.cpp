/*
 * Pins when a JSON error's display text carries its position: for 1:5, not 0:0.
 */
#include <gtest/gtest.h>

#include "json/error.hpp"

TEST(JsonError, DisplayHasPositionOnlyWhenKnown) {
  EXPECT_EQ((json::Error{"trailing characters", 1, 5}).display(), "trailing characters at line 1 column 5");
  EXPECT_EQ((json::Error{"custom", 0, 0}).display(), "custom");
}
