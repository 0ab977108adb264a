// What a user's job meets in the wild, through the built tool: standard output that cannot be written,
// names that the file system would cut, store and .env files without end, servers that repeat a page or
// send more than memory holds, and store writes cut short by a signal or the file-size limit. Each run
// ends with a clear status and message, sends nothing after the failure and leaves no file behind.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fault_fixture.hpp"

namespace velmoran_test {
namespace {

namespace fs = std::filesystem;
using velmoran::test::Override;

// Address sanitizer reserves terabytes of address space, so a limit on it cannot be tested there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_space_can_be_limited = false;
#else
constexpr bool address_space_can_be_limited = true;
#endif

const std::string lib_a("lib\0a", 5);
const std::string lib_b("lib\0b", 5);

// A full page of projects, the same one whatever page is asked for.
std::string page_of_100() {
  std::string page = "[";
  for (int i = 0; i < 100; ++i) {
    page += (i == 0 ? "" : ",") + std::string(R"({"name":"shop","uuid":")") + test_uuid('0', 1000 + i) +
            R"(","version":")" + std::to_string(i) + R"(","active":true})";
  }
  return page + "]";
}

class Trust : public FaultTest {
 public:
  [[nodiscard]] static std::string header() { return StoreCommandTest::header(shop()); }
  [[nodiscard]] std::string writing(std::string_view component = "log4j-core") const {
    return "Writing analysis for component " + std::string(component) + " vulnerability " + cve + " to " +
           store_path(component, cve).string() + "\n";
  }
  [[nodiscard]] std::vector<std::string> request_lines() const {
    std::vector<std::string> lines;
    for (const auto& request : server().requests()) lines.push_back(request.method + " " + request.path);
    return lines;
  }
};

TEST_F(Trust, OutputThatCannotBeWrittenEndsTheCommandBeforeTheNextRequest) {
  const std::string projects = "GET /v1/project";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> sent;  // every request, none after the failed write
  } commands[] = {
      // A block is printed after its project version's requests; the second version is never asked for.
      {"list",
       {"list", "--include-vulnerabilities"},
       {projects, "GET /v1/vulnerability/project/" + test_uuid('0', 101), "GET /v1/analysis"}},
      {"save", store_args("save"), {projects}},
      {"apply --dry-run", store_args("apply", {"--dry-run"}), {projects}},
      {"help", {"--help"}, {}},
  };
  const struct {
    const char* shell;
    const char* cause;
  } outputs[] = {
      {R"(exec "$@" >/dev/full)", "No space left on device (os error 28)"},
      {R"(exec "$@" >&-)", "Bad file descriptor (os error 9)"},
  };
  Project second = shop();
  second.uuid = test_uuid('0', 102);
  second.version = "2.0";
  start({shop(), second});
  fs::create_directories(store());
  for (const auto& output : outputs) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(command.what) + " " + output.shell);
      server().clear_requests();
      // The console layer is on, as by default, so that the error record also meets the failing output.
      const RunResult result = run_tool(
          {.args = command.args, .unset = {"ZARN_VELMORAN_UTILS_CONSOLE_LOG"}, .shell = output.shell});
      EXPECT_TRUE(result.exited(1));
      EXPECT_EQ(result.err, "error writing to standard output: " + std::string(output.cause) + "\n");
      EXPECT_EQ(request_lines(), command.sent);
    }
  }
  EXPECT_TRUE(store_files().empty());
}

// Shell tools end quietly on a closed pipe: the tool leaves SIGPIPE as it finds it.
TEST_F(Trust, ClosedPipeEndsTheToolBySigpipe) {
  const RunResult result =
      run_options(options_for({.args = {"list"},
                               // Opened read-write first, the FIFO's write end opens at once; without its
                               // reader it is a pipe that nobody reads, before the tool writes anything.
                               .shell = R"(mkfifo "$PWD/fifo" && exec 3<>"$PWD/fifo" 4>"$PWD/fifo" 3<&- && )"
                                        R"(exec env --default-signal=PIPE "$@" >&4 4>&-)"}));
  EXPECT_EQ(result.signal, SIGPIPE);
  EXPECT_EQ(result.err, "");
}

TEST_F(Trust, NamesThatDifferAfterANulShareNoStoreFile) {
  const auto project = [](int uuid, std::optional<Decision> a, std::optional<Decision> b) {
    return Project{.uuid = test_uuid('0', uuid),
                   .version = "1.0",
                   .vulnerabilities = {{test_uuid('0', 201), cve,
                                        std::vector<Component>{{test_uuid('0', 301), lib_a, a},
                                                               {test_uuid('0', 302), lib_b, b}}}}};
  };
  start({project(101, not_affected, exploitable)});
  const RunResult saved = run_tool({.args = store_args("save")});
  EXPECT_TRUE(saved.exited(1));
  const fs::path path_a = store_path(lib_a, cve);
  EXPECT_EQ(saved.out, header() + writing(lib_a));
  // The whole message reaches standard error, the part after the NUL included.
  EXPECT_EQ(saved.err, "Error when opening output file " + path_a.string() +
                           " for analysis: Invalid argument (os error 22)\n");
  EXPECT_TRUE(store_files().empty());

  // The file that a path cut at the NUL would name belongs to neither component.
  ASSERT_TRUE(write_text_file(store() / "lib", exploitable.file_text("lib", cve)));
  start({project(101, std::nullopt, std::nullopt)});
  const RunResult applied = run_tool({.args = store_args("apply")});
  EXPECT_TRUE(applied.exited(0)) << applied.err;
  const auto nothing_for = [](const std::string& name) {
    return "No existing analysis in target project and no file in analysis store for component " + name +
           " vulnerability " + cve + "\n";
  };
  EXPECT_EQ(applied.out, header() + nothing_for(lib_a) + nothing_for(lib_b));
  EXPECT_TRUE(requests("PUT").empty());
  EXPECT_TRUE(requests("POST").empty());
}

TEST_F(Trust, StoreFileWithoutEndIsTooLargeToRead) {
  fs::create_directories(store());
  fs::create_symlink("/dev/zero", store_path("log4j-core", cve));
  const RunResult result = run_tool({.args = store_args("apply")});
  EXPECT_TRUE(result.exited(1));
  EXPECT_EQ(result.err, "Error when reading analysis from file " + store_path("log4j-core", cve).string() +
                            ": the file is too large: more than 16777216 bytes (16 MiB), the limit for a "
                            "store file\n");
  EXPECT_TRUE(requests("PUT").empty());
}

// Read whole, the file would need 3 GB; line by line, its first line is all that is read.
TEST_F(Trust, HugeSparseDotenvStillSetsItsFirstLine) {
  start({shop()});
  const fs::path dotenv = dir_.path() / ".env";
  ASSERT_TRUE(write_text_file(dotenv, "velmoran_api_url=" + server().base_url() + "\n"));
  fs::resize_file(dotenv, std::uintmax_t{3} << 30);
  // One gigabyte of address space is far more than a run needs and far less than the file.
  const RunResult result =
      run_tool({.args = {"list"},
                .unset = {"velmoran_api_url"},
                .shell = address_space_can_be_limited ? R"(ulimit -v 1048576; exec "$@")" : R"(exec "$@")"});
  EXPECT_TRUE(result.exited(0)) << result.err;
  EXPECT_EQ(result.out, header());
}

TEST_F(Trust, ServerThatRepeatsAFullPageEndsTheSelection) {
  start({});
  server().override_next("GET", "/v1/project", Override::answer(200, page_of_100()), -1);
  const RunResult result = run_tool({.args = {"list"}});
  EXPECT_TRUE(result.exited(1));
  EXPECT_EQ(result.err,
            "Error getting velmoran projects: Io(Custom { kind: Other, error: \"the server repeats the page: "
            "page 2 holds exactly the projects of page 1, so it ignores pageNumber\" })\n");
  EXPECT_EQ(server().requests().size(), 2U);
  EXPECT_EQ(result.out, "");
}

// Half a million projects of 60 bytes each: the answer fits in the limit, its 880-byte records do not.
TEST_F(Trust, AnswerWhoseRecordsDoNotFitInMemoryIsADecodeError) {
  if (!address_space_can_be_limited) GTEST_SKIP() << "the address sanitizer needs all address space";
  std::string page = "[";
  for (int i = 0; i < 500'000; ++i) {
    page += (i == 0 ? R"({"name":"a","uuid":")" : R"(,{"name":"a","uuid":")") + test_uuid('0', 101) + "\"}";
  }
  page += "]";
  start({});
  server().override_next("GET", "/v1/project", Override::answer(200, std::move(page)));
  const RunResult result = run_tool({.args = {"list"}, .shell = R"(ulimit -v 307200; exec "$@")"});
  EXPECT_TRUE(result.exited(1));
  EXPECT_EQ(result.err,
            "Error getting velmoran projects: Decode(Error(\"out of memory while reading the text into "
            "records\", line: 0, column: 0))\n");
}

// The signal comes while the temporary is written and synced, before it is moved into place.
TEST_F(Trust, SignalDuringAStoreWriteLeavesNoTemporary) {
  const struct {
    int signal;
    bool ignored;  // as under nohup: the signal stays ignored and the save goes on
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignored ? ", ignored" : ""));
    fs::remove_all(store());
    // Preloaded into the tool only, not into the shell.
    const std::string shell = std::string(c.ignored ? "trap '' HUP; " : "") +
                              "LD_PRELOAD='" VELMORAN_RAISE_AT_FSYNC "' exec \"$@\"";
    RunOptions options = options_for({.args = store_args("save"), .shell = shell});
    options.env["VELMORAN_TEST_RAISE_AT_FSYNC"] = std::to_string(c.signal);
    // In a sanitizer build the preloaded library comes before the sanitizer's runtime, which is harmless.
    options.env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
    const RunResult result = run_options(std::move(options));
    EXPECT_EQ(result.out, header() + writing());
    if (c.ignored) {
      EXPECT_TRUE(result.exited(0)) << result.err;
      EXPECT_EQ(store_files(), std::vector<std::string>{"log4j-core_" + std::string(cve) + ".json"});
    } else {
      EXPECT_EQ(result.signal, c.signal);
      EXPECT_EQ(result.err, "");
      EXPECT_TRUE(fs::exists(store()));
      EXPECT_TRUE(store_files().empty());
    }
  }
}

TEST_F(Trust, WritePastTheFileSizeLimitFailsAndLeavesNoTemporary) {
  Decision long_details = not_affected;
  long_details.details = std::string(2000, 'd');
  start({shop("log4j-core", long_details)});
  // 512 bytes: the record's file is four times that.
  const RunResult result = run_tool({.args = store_args("save"), .shell = R"(ulimit -f 1; exec "$@")"});
  EXPECT_TRUE(result.exited(1));
  EXPECT_EQ(result.err, "Error when writing analysis to output file " +
                            store_path("log4j-core", cve).string() + ": File too large (os error 27)\n");
  EXPECT_TRUE(store_files().empty());
}

}  // namespace
}  // namespace velmoran_test
