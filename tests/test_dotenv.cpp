/*
 * Checks the parsing of .env text on strings, and the finding and loading of .env files in a
 * temporary folder. parse returns the assignments in the order of the text and stops at the first
 * bad line, keeping what came before; load_file brings such assignments into the process
 * environment, where variables already set win. That environment is shared by the tests in the
 * process, so the fixture unsets its variables after each one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "velmoran_analysis/cli/dotenv.hpp"

namespace velmoran_analysis::dotenv {
namespace {

using Assignments = std::vector<Assignment>;

// Plays the part of the environment for parse. A nullopt sends the lookup on to earlier lines, and
// then to an empty text: $KNOWN gives "k" even after KNOWN=file, ${J} gives the "first" assigned
// above it, and $UNKNOWN gives nothing.
std::optional<std::string> known_only(const std::string& name) {
  if (name == "KNOWN") return "k";
  return std::nullopt;
}

struct Case {
  const char* what;
  std::string text;
  Assignments expected;
};

TEST(DotenvParse, Lines) {
  // Kept apart from the text that follows it because a hex escape takes in every hex digit after
  // it: written in one literal, "\xBF" and "A=1" would run together as \xBFA.
  const std::string bom = "\xEF\xBB\xBF";
  // The expected lists hold repeated names too: M=1 and M=2 both stay, while $M gives 1. Most
  // stopping cases begin with S=ok, to show that earlier lines survive, and end with a line that
  // must not appear. The NUL case passes its length, 17, because a string built from the bare
  // literal would end at the NUL.
  const Case cases[] = {
      {"plain", "A=1", {{"A", "1"}}},
      {"export and blanks around =", "export B = two ", {{"B", "two"}}},
      {"comments and blank lines", "# comment\n\n   \n  # indented\nC=3\n", {{"C", "3"}}},
      {"trailing comment", "D=value # comment", {{"D", "value"}}},
      {"hash inside a value", "E=a#b", {{"E", "a#b"}}},
      {"comment as the whole value", "E= # nothing", {{"E", ""}}},
      {"single quotes are literal", "F='single $KNOWN \\n' # c", {{"F", "single $KNOWN \\n"}}},
      {"double-quote escapes", "G=\"l\\nn\\tt \\\"q\\\" \\\\ \\$KNOWN\"", {{"G", "l\nn\tt \"q\" \\ $KNOWN"}}},
      {"substitution in double quotes", "H=\"${KNOWN}/x $KNOWN\"", {{"H", "k/x k"}}},
      {"substitution unquoted, unknown is empty", "I=$KNOWN-$UNKNOWN.", {{"I", "k-."}}},
      {"earlier lines", "J=first\nK=${J}2", {{"J", "first"}, {"K", "first2"}}},
      {"environment before earlier lines", "KNOWN=file\nL=$KNOWN", {{"KNOWN", "file"}, {"L", "k"}}},
      {"first assignment counts", "M=1\nM=2\nN=$M", {{"M", "1"}, {"M", "2"}, {"N", "1"}}},
      {"unquoted is trimmed", "O=  padded value  ", {{"O", "padded value"}}},
      {"empty value", "P=", {{"P", ""}}},
      {"lone dollar kept", "Z=cost $ 5\nZ2=\"a $\"", {{"Z", "cost $ 5"}, {"Z2", "a $"}}},
      {"carriage returns", "X=1\r\nY=2\r\n", {{"X", "1"}, {"Y", "2"}}},
      {"dots in names", "a.b=1", {{"a.b", "1"}}},
      {"unterminated quote stops", "S=ok\nQ=\"open\nR=after", {{"S", "ok"}}},
      {"line without = stops", "S=ok\nnot a line\nT=lost", {{"S", "ok"}}},
      {"text after closing quote stops", "S=ok\nU=\"a\" junk\nT=lost", {{"S", "ok"}}},
      {"unknown escape stops", "S=ok\nV=\"\\q\"\nT=lost", {{"S", "ok"}}},
      {"unclosed ${ stops", "S=ok\nW=${OPEN\nT=lost", {{"S", "ok"}}},
      {"invalid UTF-8 stops", "S=ok\nG2=\xff\nT=lost", {{"S", "ok"}}},
      {"NUL stops", std::string("S=ok\nN=a\0b\nT=lost", 17), {{"S", "ok"}}},
      {"name missing stops", "=x\nT=lost", {}},
      {"leading byte-order mark skipped", bom + "A=1\nB=2", {{"A", "1"}, {"B", "2"}}},
      {"byte-order mark before a comment", bom + "# c\r\nA=1", {{"A", "1"}}},
      {"byte-order mark later stops", "A=1\n" + bom + "B=2", {{"A", "1"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.text, known_only), c.expected) << c.what;
}

// Each line doubles the value before it; the first value beyond 128 KiB ends the loading instead of
// growing until memory runs out.
TEST(DotenvParse, ValueGrowingPastOneEnvironmentEntryStops) {
  std::string text = "A0=xxxxxxxx\n";
  Assignments expected = {{"A0", "xxxxxxxx"}};
  // Without a limit the last value would be 8 << 39 characters long, which is 4 TiB.
  for (int i = 1; i < 40; ++i) {
    const std::string before = "A" + std::to_string(i - 1);
    const std::string name = "A" + std::to_string(i);
    // Odd lines use the bare form, as in A1=$A0$A0, and even lines the quoted one, as in
    // A2="${A1}${A1}", so both ways of substituting take part in the growth.
    text += i % 2 ? name + "=$" + before + "$" + before + "\n"
                  : name + "=\"${" + before + "}${" + before + "}\"\n";
    // A14 has 8 << 14 = 131072 characters, exactly 128 KiB, and is still accepted. A15 would have
    // twice that and ends the parsing, so nothing from it onwards is expected.
    if (i <= 14) expected.emplace_back(name, std::string(std::size_t{8} << i, 'x'));
  }
  EXPECT_EQ(parse(text, known_only), expected);
}

// A line too long for any environment entry is not read, even when all of it past the value is a comment.
TEST(DotenvParse, LineLongerThanTheLimitStops) {
  // The value of B is a single character, so only the length of the line can be what stops the
  // parsing.
  const std::string text = "A=kept\nB=1 # " + std::string(256 * 1024, 'x') + "\nC=lost\n";
  EXPECT_EQ(parse(text, known_only), (Assignments{{"A", "kept"}}));
}

class DotenvFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : variables_) ::unsetenv(name);
  }
  // ASSERT_TRUE returns from the function it stands in, which therefore has to return void. A
  // failed write ends this helper only; the calling test carries on.
  static void write(const std::filesystem::path& path, const std::string& text) {
    ASSERT_TRUE(velmoran_test::write_text_file(path, text));
  }

  velmoran_test::TempDir temp_;
  // Initialised from temp_, so it must stay declared after it.
  std::filesystem::path root_ = temp_.path();
  // A variable that a test sets or loads has to be listed here, or it stays in the environment for
  // the tests that run later.
  static constexpr const char* variables_[] = {"VELMORAN_DOTENV_TEST_KEEP", "VELMORAN_DOTENV_TEST_NEW",
                                               "VELMORAN_DOTENV_TEST_AFTER", "VELMORAN_DOTENV_TEST_REF"};
};

TEST_F(DotenvFiles, FoundInTheNearestParent) {
  const auto deep = root_ / "a" / "b" / "c";
  std::filesystem::create_directories(deep);
  EXPECT_EQ(find(deep), std::nullopt);  // assumes no .env above the temporary folder

  write(root_ / "a" / ".env", "X=1");
  // This folder lies nearer to the starting point than a/.env, so a search that asked only whether
  // the name exists would stop here.
  std::filesystem::create_directories(root_ / "a" / "b" / ".env");  // a folder is not the file
  EXPECT_EQ(find(deep), root_ / "a" / ".env");

  // The starting folder itself is searched too, and before its parents.
  write(deep / ".env", "X=2");
  EXPECT_EQ(find(deep), deep / ".env");
}

TEST_F(DotenvFiles, EnvironmentWinsAndReferencesSeeIt) {
  ::setenv("VELMORAN_DOTENV_TEST_KEEP", "from environment", 1);
  // KEEP is already set, so the file's value for it is ignored, and the reference in the last line
  // must expand to the environment's value as well.
  write(root_ / ".env",
        "VELMORAN_DOTENV_TEST_KEEP=from file\n"
        "VELMORAN_DOTENV_TEST_NEW=new\n"
        "VELMORAN_DOTENV_TEST_REF=\"<$VELMORAN_DOTENV_TEST_KEEP>\"\n");
  load_file(root_ / ".env");
  EXPECT_STREQ(std::getenv("VELMORAN_DOTENV_TEST_KEEP"), "from environment");
  EXPECT_STREQ(std::getenv("VELMORAN_DOTENV_TEST_NEW"), "new");
  EXPECT_STREQ(std::getenv("VELMORAN_DOTENV_TEST_REF"), "<from environment>");
}

TEST_F(DotenvFiles, BadLineKeepsTheLinesBefore) {
  write(root_ / ".env",
        "VELMORAN_DOTENV_TEST_NEW=kept\nthis is not an assignment\nVELMORAN_DOTENV_TEST_AFTER=x\n");
  load_file(root_ / ".env");
  EXPECT_STREQ(std::getenv("VELMORAN_DOTENV_TEST_NEW"), "kept");
  // A null pointer shows that the variable was never set, which an empty value would not.
  EXPECT_EQ(std::getenv("VELMORAN_DOTENV_TEST_AFTER"), nullptr);
}

TEST_F(DotenvFiles, OverlongLineEndsTheLoading) {
  // The 1 MiB line is a comment and assigns nothing, so its length alone ends the loading before
  // the last line.
  write(root_ / ".env", "VELMORAN_DOTENV_TEST_NEW=kept\n# " + std::string(1024 * 1024, 'x') +
                            "\nVELMORAN_DOTENV_TEST_AFTER=x\n");
  load_file(root_ / ".env");
  EXPECT_STREQ(std::getenv("VELMORAN_DOTENV_TEST_NEW"), "kept");
  EXPECT_EQ(std::getenv("VELMORAN_DOTENV_TEST_AFTER"), nullptr);
}

TEST_F(DotenvFiles, MissingOrUnreadableFileSetsNothing) {
  // Loading a file that does not exist has to return normally; an exception would fail the test.
  load_file(root_ / "absent.env");
  write(root_ / ".env", "VELMORAN_DOTENV_TEST_NEW=x\n");
  std::filesystem::permissions(root_ / ".env", std::filesystem::perms::none);
  load_file(root_ / ".env");
  // Root can read the file whatever its permission bits say, so the variable may be set in that
  // case and the check is left out.
  if (::geteuid() != 0) {
    EXPECT_EQ(std::getenv("VELMORAN_DOTENV_TEST_NEW"), nullptr);
  }
}

}  // namespace
}  // namespace velmoran_analysis::dotenv
