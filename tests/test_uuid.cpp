/*
 * Pins down text::Uuid::parse from both sides: accepted spellings must print back as one
 * lower-case hyphenated text, and rejected ones must yield an exact error string. Both tests walk
 * a table, so a new case is one more row. Messages are compared in full, so rewording one in the
 * parser means editing its rows here.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/uuid.hpp"

namespace {

TEST(Uuid, AcceptsTheFourFormsInEitherCase) {
  const std::string_view canonical = "67e55044-10b1-426f-9247-bb680e5fe0c8";
  const std::string_view forms[] = {
      "67e55044-10b1-426f-9247-bb680e5fe0c8",
      "67E55044-10B1-426F-9247-BB680E5FE0C8",
      "67e5504410b1426f9247bb680e5fe0c8",
      "{67e55044-10b1-426f-9247-bb680e5fe0c8}",
      "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8",
      "URN:UUID:67E55044-10B1-426F-9247-BB680E5FE0C8",
  };
  for (std::string_view form : forms) {
    auto uuid = text::Uuid::parse(form);
    // ASSERT leaves the test on failure, so the dereference below runs only on a parsed value.
    ASSERT_TRUE(uuid) << form << ": " << uuid.error();
    EXPECT_EQ(uuid->to_string(), canonical);
  }
  auto nil = text::Uuid::parse("00000000-0000-0000-0000-000000000000");
  ASSERT_TRUE(nil);
  EXPECT_EQ(*nil, text::Uuid{});
  EXPECT_EQ(text::Uuid::parse("ffffffffffffffffffffffffffffffff")->bytes[15], 0xFF);
}

TEST(Uuid, ReasonNamesWhatIsWrong) {
  // Character positions count from 1 over the whole input, prefix and brace included: nine
  // characters of urn:uuid: plus 35 good ones put the bad one at 45, quoted whole although it
  // takes two bytes. Groups count from 0 and the first wrong one is reported: 67e5504-410b1 has
  // lengths 7 and 5, and the error names group 0.
  const struct {
    std::string_view text;
    std::string_view reason;
  } cases[] = {
      {"", "invalid length: expected length 32 for simple format, found 0"},
      {"67e5504410b1426f9247bb680e5fe0c", "invalid length: expected length 32 for simple format, found 31"},
      {"67e55044-10b1-426f-9247", "invalid group count: expected 5, found 4"},
      {"67e55044-10b1-426f-9247-bb68-0e5fe0c8", "invalid group count: expected 5, found 6"},
      {"67e5504-410b1-426f-9247-bb680e5fe0c8", "invalid group length in group 0: expected 8, found 7"},
      {"67e55044-10b1-426f-92470-bb680e5fe0c", "invalid group length in group 3: expected 4, found 5"},
      {"67e55044-10b1-426f-9247-bb680e5fe0c", "invalid group length in group 4: expected 12, found 11"},
      {"67e55044-10b1-426f-9247-bb680e5fe0cx",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `x` at "
       "36"},
      {"{67e55044-10b1-426f-9247-bb680e5fe0cg}",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `g` at "
       "37"},
      {"urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c\xC3\xA9",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found "
       "`\xC3\xA9` at 45"},
      {" 67e55044-10b1-426f-9247-bb680e5fe0c8",
       "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found ` ` at "
       "1"},
  };
  for (const auto& c : cases) {
    auto uuid = text::Uuid::parse(c.text);
    ASSERT_FALSE(uuid) << c.text;
    EXPECT_EQ(uuid.error(), c.reason) << c.text;
  }
}

}  // namespace
