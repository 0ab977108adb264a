// The run routine through the built tool: the command line, the configuration from the environment and
// `.env`, the version pattern and the refusals, all of which end the run before any request is sent.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "command_fixture.hpp"

namespace {

using velmoran_test::RunOptions;
using velmoran_test::RunResult;
using velmoran_test::TempDir;

// A port on the loopback that never accepts: a request would stay in its backlog, so whether one was
// attempted can be seen after the run.
class Listener {
 public:
  // The port in the zeroed address stays 0, so the kernel picks a free one and getsockname reads
  // it back; parallel runs therefore don't compete for a fixed number. A constructor can't use the
  // ASSERT macros, so a failed step is recorded with ADD_FAILURE and port_ stays 0.
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The chain stops at the first call that fails, so bind never sees a bad descriptor. length
    // goes in as the size of the buffer, and getsockname also writes to it.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback listener";
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~Listener() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would hold the same descriptor and close it a second time.
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // A listening socket polls as readable while a connection waits to be accepted. Nothing here
  // calls accept, so an attempt made during the run is still visible afterwards; the zero timeout
  // makes this a look at the present state, not a wait.
  [[nodiscard]] bool contacted() const {
    pollfd waiting{fd_, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class Run : public ::testing::Test {
 protected:
  // A complete configuration, so a run given it gets past the environment checks. The API address
  // is the listener's, which is what gives contacted() its meaning: a test that replaces this
  // address can't use it.
  [[nodiscard]] std::map<std::string, std::string> server_env() const {
    return {{"velmoran_frontend_url", "http://ui.invalid/"},
            {"velmoran_api_url", listener_.url()},
            {"velmoran_api_key", "run-test-key"}};
  }

  RunResult run(std::vector<std::string> args, std::map<std::string, std::string> env,
                const std::filesystem::path& cwd = {}) const {
    RunOptions options;
    options.args = std::move(args);
    options.env = std::move(env);
    options.cwd = cwd.empty() ? dir_.path() : cwd;
    return velmoran_test::run_checked(options);
  }

  void write(const std::filesystem::path& relative, const std::string& text) const {
    ASSERT_TRUE(velmoran_test::write_text_file(dir_.path() / relative, text));
  }

  TempDir dir_;
  Listener listener_;
};

TEST_F(Run, ConfigurationErrorsEndTheRun) {
  const std::string prefix = "error reading velmoran config from environment: ";
  const struct {
    const char* what;
    std::map<std::string, std::string> env;
    std::string dotenv;  // written to the parent of the working directory when not empty
    const char* message;
  } cases[] = {
      {"nothing set", {}, "", "missing value for field velmoran_frontend_url"},
      {"only the front end",
       {{"velmoran_frontend_url", "x"}},
       "",
       "missing value for field velmoran_api_url"},
      {"front end from a parent's .env",
       {},
       "velmoran_frontend_url=x\n",
       "missing value for field velmoran_api_url"},
      {"front end from a .env that starts with a byte-order mark",
       {},
       "\xEF\xBB\xBFvelmoran_frontend_url=x\n",
       "missing value for field velmoran_api_url"},
      {"two letter cases",
       {{"VELMORAN_API_URL", "a"}, {"velmoran_api_url", "b"}, {"velmoran_frontend_url", "x"}},
       "",
       "duplicate field `velmoran_api_url`"},
      {".env adds a second letter case",
       {{"velmoran_api_url", "a"}, {"velmoran_frontend_url", "x"}},
       "VELMORAN_API_URL=b\n",
       "duplicate field `velmoran_api_url`"},
      {"unrelated entry that is not UTF-8",
       {{"OTHER_\xff", "\xfe"}, {"LANG_X", "\xc0\xaf"}},
       "",
       "missing value for field velmoran_frontend_url"},
      {"key that is not UTF-8",
       {{"velmoran_frontend_url", "x"},
        {"velmoran_api_url", "y"},
        {"Velmoran_Api_Key",
         "se\xff"
         "cret"}},
       "",
       "invalid unicode in field velmoran_api_key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.path() / ".env");
    if (!c.dotenv.empty()) write(".env", c.dotenv);
    std::filesystem::create_directories(dir_.path() / "work");
    const RunResult result = run({"list"}, c.env, dir_.path() / "work");
    EXPECT_TRUE(result.exited(1)) << result.status << "\n" << result.err;
    EXPECT_EQ(result.err, prefix + c.message + "\n");
    EXPECT_EQ(result.err.find("cret"), std::string::npos);
    EXPECT_EQ(result.out.find("cret"), std::string::npos);
  }
}

// The environment is complete, so the pattern is the only thing wrong, and the listener shows that
// it was compiled before the server was needed.
TEST_F(Run, VersionPatternThatDoesNotCompileEndsTheRunBeforeAnyRequest) {
  const RunResult result =
      run({"--velmoran-project-name", "p", "--velmoran-project-version-regex", "[", "list"}, server_env());
  EXPECT_TRUE(result.exited(1)) << result.status << "\n" << result.err;
  EXPECT_EQ(result.err,
            "error compiling version regex: regex parse error:\n"
            "    [\n"
            "    ^\n"
            "error: unclosed character class\n");
  EXPECT_FALSE(listener_.contacted());
}

// Both inputs are bad here: no configuration and an unclosed group. The exact message proves which
// check comes first.
TEST_F(Run, ConfigurationIsCheckedBeforeThePattern) {
  const RunResult result =
      run({"--velmoran-project-name", "p", "--velmoran-project-version-regex", "(", "list"}, {});
  EXPECT_TRUE(result.exited(1));
  EXPECT_EQ(
      result.err,
      "error reading velmoran config from environment: missing value for field velmoran_frontend_url\n");
}

// The configuration is valid, so only the missing project name can stop these commands. The second
// case shows that neither a tag nor --dry-run lifts the refusal.
TEST_F(Run, GuardedCommandsAreRefusedWithoutAProjectName) {
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"activate"},
       "Activate can not be run on all projects (without specifying a project name) to prevent mistakes\n"},
      {{"--velmoran-tag", "t", "deactivate", "--dry-run"},
       "Deactivate can not be run on all projects (without specifying a project name) to prevent mistakes\n"},
      {{"apply", "--analysis-store", "store"},
       "Apply can not be run on all projects (without specifying a project name) to prevent mistakes\n"},
  };
  for (const auto& c : cases) {
    // For the second case this trace reads "--velmoran-tag", as the option comes before the
    // command.
    SCOPED_TRACE(c.args.front());
    const RunResult result = run(c.args, server_env());
    EXPECT_TRUE(result.exited(1)) << result.status;
    EXPECT_EQ(result.err, c.line);
  }
  // One check after the loop covers the three runs, because a connection from any of them would
  // still be waiting in the backlog.
  EXPECT_FALSE(listener_.contacted());
}

TEST_F(Run, ListAndSaveAreNotRefusedWithoutAProjectName) {
  // Nothing listens on port 1, so a command that runs fails at its first request.
  auto env = server_env();
  // The fixture's listener would complete the connection and never answer, leaving the client
  // waiting for a response; a closed port fails at once.
  env["velmoran_api_url"] = "http://127.0.0.1:1/";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list"}, std::vector<std::string>{"save", "--analysis-store", "store"}}) {
    SCOPED_TRACE(args.front());
    const RunResult result = run(args, env);
    EXPECT_TRUE(result.exited(1)) << result.status;
    // Status 1 alone can't tell a refusal from a failed request, so the text of the refusal has to
    // be absent.
    EXPECT_EQ(result.err.find("can not be run on all projects"), std::string::npos) << result.err;
  }
}

// Activate without a project name ends with status 1, yet the options must already be in the log
// by then. The relative "logs" resolves against the working directory, which is the fixture's
// folder.
TEST_F(Run, OptionsAreLoggedInTheirPrettyForm) {
  auto env = server_env();
  env["ZARN_VELMORAN_UTILS_LOG"] = "debug";
  env["ZARN_VELMORAN_UTILS_LOG_DIR"] = "logs";
  // Colour codes would break up the text searched for below.
  env["NO_COLOR"] = "1";
  const RunResult result =
      run({"--velmoran-tag", "a\"b", "--include-inactive", "activate", "--dry-run"}, env);
  EXPECT_TRUE(result.exited(1));
  const auto log = velmoran_test::read_text_file(dir_.path() / "logs" / "zarn_velmoran_utils.log");
  ASSERT_TRUE(log);
  // The search starts at the space after the timestamp, which varies. The tag a"b is expected with
  // its quote escaped, and options that weren't given appear as None.
  EXPECT_NE(log->find(" DEBUG do_stuff: velmoran_analysis: Options {\n"
                      "    velmoran_project_name: None,\n"
                      "    velmoran_project_version: None,\n"
                      "    velmoran_project_version_regex: None,\n"
                      "    include_inactive: true,\n"
                      "    velmoran_tags: [\n"
                      "        \"a\\\"b\",\n"
                      "    ],\n"
                      "    command: Activate {\n"
                      "        dry_run: true,\n"
                      "    },\n"
                      "}\n"),
            std::string::npos)
      << *log;
}

TEST_F(Run, ParserAnswersBeforeTheConfiguration) {
  RunOptions options;
  options.argv0 = "/somewhere/else/renamed-tool";
  options.cwd = dir_.path();

  options.args = {"--version"};
  RunResult result = velmoran_test::run_binary(options);
  EXPECT_TRUE(result.exited(0));
  EXPECT_EQ(result.out, "zarn-velmoran-utils 0.2.1\n");

  options.args = {"help", "save"};
  result = velmoran_test::run_binary(options);
  EXPECT_TRUE(result.exited(0));
  EXPECT_NE(result.out.find("Usage: renamed-tool save [OPTIONS]"), std::string::npos) << result.out;

  options.args = {"lsit"};
  result = velmoran_test::run_binary(options);
  EXPECT_TRUE(result.exited(2));
  EXPECT_NE(result.err.find("Usage: renamed-tool [OPTIONS] SUBCOMMAND"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("'list'"), std::string::npos) << result.err;

  // A switch with a value: the usage line of the command that owns the switch.
  options.args = {"--velmoran-project-name", "p", "activate", "--dry-run=false"};
  result = velmoran_test::run_binary(options);
  EXPECT_TRUE(result.exited(2));
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("unexpected value 'false' for '--dry-run'"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Usage: renamed-tool activate [OPTIONS]\n"), std::string::npos) << result.err;

  options.args = {"--include-inactive=true", "list"};
  result = velmoran_test::run_binary(options);
  EXPECT_TRUE(result.exited(2));
  EXPECT_NE(result.err.find("Usage: renamed-tool [OPTIONS] SUBCOMMAND"), std::string::npos) << result.err;

  options.args = {};
  result = velmoran_test::run_binary(options);
  EXPECT_TRUE(result.exited(2));
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("Usage: renamed-tool [OPTIONS] SUBCOMMAND"), std::string::npos) << result.err;
}

}  // namespace
