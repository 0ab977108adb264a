// The process frame of the tool: log layers, their filters and colours, the log file, and the report
// of a bad filter expression. The run routine's own outcome does not matter here, so these tests
// assert on log lines and files, and only look at the exit status where start-up alone decides it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_fixture.hpp"

namespace {

using velmoran_test::RunOptions;
using velmoran_test::RunResult;
using velmoran_test::TempDir;

// Callers search rather than match with this pattern, so the caret ties it to the start of the
// line. A colour code in front of the timestamp also defeats it, which is why the tests that need
// records to be found set NO_COLOR to 1.
const std::regex record_start(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z )");
// Timestamp, level in five columns, spans, target, message.
const std::regex record_line(
    R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z (TRACE|DEBUG| INFO| WARN|ERROR) ([A-Za-z_]+:)*( )?([A-Za-z0-9_:.-]+): .*$)");
// Matched against the whole line: the record must carry no span, and its message must be exactly
// "Exiting".
const std::regex exiting_line(
    R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z DEBUG velmoran_analysis: Exiting$)");

// A line that opens with a timestamp but breaks the rest of the layout is kept with level and
// target empty, so a test can report it by checking for an empty level.
struct Record {
  std::string line;
  // Keeps the padding of the five-column field, so comparisons need " WARN" and " INFO" with the
  // leading space.
  std::string level;
  std::string target;
};

// A newline at the end of the text adds no empty last line, and empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The first line of every record (continuation lines of a multi-line message are skipped).
std::vector<Record> records_of(const std::string& text) {
  std::vector<Record> records;
  for (const auto& line : lines_of(text)) {
    if (!std::regex_search(line, record_start)) continue;
    std::smatch match;
    Record record{line, "", ""};
    // Group 1 is the level and group 4 the target; groups 2 and 3 take up the spans and the space
    // after them. In "DEBUG do_stuff: velmoran_analysis: Options {" the span is "do_stuff:" and
    // the target "velmoran_analysis".
    if (std::regex_match(line, match, record_line)) {
      record.level = match[1].str();
      record.target = match[4].str();
    }
    records.push_back(record);
  }
  return records;
}

bool has_exiting(const std::string& text) {
  for (const auto& line : lines_of(text)) {
    if (std::regex_match(line, exiting_line)) return true;
  }
  return false;
}

// GoogleTest builds a new fixture for each test, so tests do not share a directory. Runs within
// one test do share it, and loops over cases must clear what the previous case left.
class Startup : public ::testing::Test {
 protected:
  // A command that the tool accepts; its outcome (nothing listens on the address) does not matter.
  RunResult run(std::map<std::string, std::string> log_env) const {
    RunOptions options;
    options.args = {"list"};
    options.env = {{"velmoran_frontend_url", "http://127.0.0.1:1"},
                   {"velmoran_api_url", "http://127.0.0.1:1"},
                   {"velmoran_api_key", "startup-test-key"}};
    // merge moves in only the keys that are not there yet, so a test can add variables but cannot
    // replace the three set above.
    options.env.merge(log_env);
    // Relative log directories given by a test resolve here, which is the same base that path()
    // uses.
    options.cwd = dir_.path();
    RunResult result = velmoran_test::run_checked(options);
    // A tool killed by a signal fails whichever test ran it. The exit status is left to the
    // caller.
    EXPECT_EQ(result.signal, 0);
    return result;
  }

  [[nodiscard]] std::filesystem::path path(const std::string& relative) const {
    return dir_.path() / relative;
  }

  TempDir dir_;
};

TEST_F(Startup, ConsoleLinesFollowTheLayout) {
  const RunResult result = run({{"ZARN_VELMORAN_UTILS_CONSOLE_LOG", "debug"}, {"NO_COLOR", "1"}});
  const auto records = records_of(result.out);
  ASSERT_FALSE(records.empty()) << result.out;
  bool tool_debug = false;
  for (const auto& record : records) {
    EXPECT_FALSE(record.level.empty()) << "not in the record layout: " << record.line;
    EXPECT_NE(record.level, "TRACE") << record.line;
    // Remembers whether the tool's own debug output was seen; without it the loop would also pass
    // on records from other targets alone.
    tool_debug = tool_debug || (record.level == "DEBUG" && record.target == "velmoran_analysis");
  }
  EXPECT_TRUE(tool_debug) << result.out;
  if (result.status == 0) {
    EXPECT_TRUE(has_exiting(result.out)) << result.out;
  }
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
}

TEST_F(Startup, ConsoleDefaultsToWarningsAndMakesNoLogFile) {
  const RunResult result = run({});
  for (const auto& record : records_of(result.out)) {
    EXPECT_TRUE(record.level == " WARN" || record.level == "ERROR") << record.line;
  }
  // This is where the file would land if an unset directory were treated like an empty one.
  EXPECT_FALSE(std::filesystem::exists(path("zarn_velmoran_utils.log")));
}

TEST_F(Startup, LogFileIsMadeWhereTheVariablesSay) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string expected;  // relative to the working directory
  };
  const Case cases[] = {
      {"empty directory: the working directory",
       {{"ZARN_VELMORAN_UTILS_LOG_DIR", ""}},
       "zarn_velmoran_utils.log"},
      {"directory tree that does not exist yet",
       {{"ZARN_VELMORAN_UTILS_LOG_DIR", "logs/deep/er"}},
       "logs/deep/er/zarn_velmoran_utils.log"},
      {"own file name",
       {{"ZARN_VELMORAN_UTILS_LOG_DIR", "logs"}, {"ZARN_VELMORAN_UTILS_LOG_FILE", "run.log"}},
       "logs/run.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory, so a file from an earlier case could otherwise satisfy a
    // later one. Neither removal minds a missing path.
    std::filesystem::remove_all(path("logs"));
    std::filesystem::remove(path("zarn_velmoran_utils.log"));
    auto env = c.env;
    env["NO_COLOR"] = "1";
    (void)run(env);
    const auto text = velmoran_test::read_text_file(path(c.expected));
    ASSERT_TRUE(text) << c.expected << " was not made";
    // The file layer records everything by default, so the tool's debug records are there.
    bool tool_debug = false;
    for (const auto& record : records_of(*text)) {
      EXPECT_FALSE(record.level.empty()) << record.line;
      tool_debug = tool_debug || (record.level == "DEBUG" && record.target == "velmoran_analysis");
    }
    EXPECT_TRUE(tool_debug) << *text;
  }
}

TEST_F(Startup, SecondRunAppendsToTheLogFile) {
  const std::map<std::string, std::string> env{{"ZARN_VELMORAN_UTILS_LOG_DIR", "logs"}, {"NO_COLOR", "1"}};
  (void)run(env);
  const auto first = velmoran_test::read_text_file(path("logs/zarn_velmoran_utils.log"));
  ASSERT_TRUE(first);
  // With an empty first file, the prefix check and the record count below would hold trivially.
  ASSERT_FALSE(first->empty());
  (void)run(env);
  const auto second = velmoran_test::read_text_file(path("logs/zarn_velmoran_utils.log"));
  ASSERT_TRUE(second);
  EXPECT_GT(second->size(), first->size());
  // Growth alone would not rule out a rewritten file; the old bytes must still stand unchanged at
  // the front.
  EXPECT_EQ(second->substr(0, first->size()), *first);
  // The second run must log at least as much as the first: 40 records after one run call for 80 or
  // more after two.
  EXPECT_GE(records_of(*second).size(), 2 * records_of(*first).size());
}

TEST_F(Startup, FileFilterNamingTheToolRecordsOnlyTheTool) {
  const RunResult result = run({{"ZARN_VELMORAN_UTILS_LOG_DIR", "logs"},
                                {"ZARN_VELMORAN_UTILS_LOG", "velmoran_analysis=debug"},
                                {"NO_COLOR", "1"}});
  const auto text = velmoran_test::read_text_file(path("logs/zarn_velmoran_utils.log"));
  ASSERT_TRUE(text);
  const auto records = records_of(*text);
  ASSERT_FALSE(records.empty());
  for (const auto& record : records) {
    // A prefix test, so targets nested under the tool's name pass too. A record outside the layout
    // has an empty target and fails.
    EXPECT_TRUE(record.target.starts_with("velmoran_analysis")) << record.line;
    EXPECT_NE(record.level, "TRACE") << record.line;
  }
  if (result.status == 0) {
    EXPECT_TRUE(has_exiting(*text)) << *text;
  }
}

// libcurl's traces are the client's connection work: they carry no span, although they are written on the
// thread that runs do_stuff, whose own records carry it.
TEST_F(Startup, LibcurlTracesCarryNoSpan) {
  run({{"ZARN_VELMORAN_UTILS_LOG_DIR", "logs"}, {"NO_COLOR", "1"}});
  const auto text = velmoran_test::read_text_file(path("logs/zarn_velmoran_utils.log"));
  ASSERT_TRUE(text);
  std::size_t traces = 0;
  for (const auto& record : records_of(*text)) {
    // Finds the target with or without a span before it, as a span also ends in a colon and a
    // space. The next check then demands that the target directly follows the level.
    if (record.line.find(" http::curl: ") == std::string::npos) continue;
    ++traces;
    EXPECT_NE(record.line.find("Z TRACE http::curl: "), std::string::npos) << record.line;
  }
  EXPECT_GT(traces, 0U) << *text;
  // The counterpart: spans are written to this file, so their absence from the curl records means
  // something.
  EXPECT_NE(text->find("Z DEBUG do_stuff: velmoran_analysis: Options {"), std::string::npos) << *text;
}

TEST_F(Startup, NoColorSwitchesColourCodesOffInBothLayers) {
  struct Case {
    const char* no_color;
    bool colour;
  };
  // An empty NO_COLOR counts as unset and leaves colours on.
  for (const auto& c : {Case{"", true}, Case{"1", false}}) {
    SCOPED_TRACE(std::string("NO_COLOR=") + c.no_color);
    // The log file is appended to, so the coloured lines of the first case would otherwise still
    // open the file in the second.
    std::filesystem::remove_all(path("logs"));
    const RunResult result = run({{"ZARN_VELMORAN_UTILS_CONSOLE_LOG", "debug"},
                                  {"ZARN_VELMORAN_UTILS_LOG_DIR", "logs"},
                                  {"NO_COLOR", c.no_color}});
    const auto file = velmoran_test::read_text_file(path("logs/zarn_velmoran_utils.log"));
    ASSERT_TRUE(file);
    // Empty text does not start with a colour code and would pass the colourless case unnoticed.
    ASSERT_FALSE(result.out.empty());
    ASSERT_FALSE(file->empty());
    // The dimmed timestamp opens every coloured line.
    EXPECT_EQ(result.out.starts_with("\x1b[2m"), c.colour) << result.out;
    EXPECT_EQ(file->starts_with("\x1b[2m"), c.colour) << *file;
    if (!c.colour) {
      EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
      EXPECT_EQ(file->find('\x1b'), std::string::npos);
    }
  }
}

TEST_F(Startup, InvalidFilterEndsBeforeAnythingIsLogged) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
  };
  // The third case sets no log directory: the file filter is checked even when no file will be
  // written.
  const Case cases[] = {
      {"console level", {{"ZARN_VELMORAN_UTILS_CONSOLE_LOG", "velmoran_analysis=loud"}}},
      {"console directive", {{"ZARN_VELMORAN_UTILS_CONSOLE_LOG", "info,velmoran analysis=debug"}}},
      {"file filter without a file layer", {{"ZARN_VELMORAN_UTILS_LOG", "chatty"}}},
      {"file filter with a file layer",
       {{"ZARN_VELMORAN_UTILS_LOG", "=debug"}, {"ZARN_VELMORAN_UTILS_LOG_DIR", "logs"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult result = run(c.env);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with("Error: LogFilterParseError(")) << result.err;
    EXPECT_TRUE(result.err.ends_with(")\n")) << result.err;
    EXPECT_EQ(result.out, "");
    // The last case names this directory, so the filter has to be rejected before the directory is
    // made.
    EXPECT_FALSE(std::filesystem::exists(path("logs")));
  }
}

TEST_F(Startup, LogFileThatCannotBeMadeStopsTheProcess) {
  {
    std::ofstream blocker(path("not-a-dir"));
    blocker << "a file where the log directory should be";
  }
  // A regular file stands where the path needs a directory, so creating "logs" beneath it fails
  // whatever the user's permissions.
  const RunResult result = run({{"ZARN_VELMORAN_UTILS_LOG_DIR", "not-a-dir/logs"}});
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("log file"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Not a directory"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
