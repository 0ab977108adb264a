#pragma once
// The ground of the fault and bad-input tests: one project version with one finding whose analysis the
// server holds, the tool run against it with any environment, user or arguments, and the texts that a
// run over that data prints.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store_fixture.hpp"

namespace velmoran_test {

inline constexpr const char* cve = "CVE-2021-44228";

// A port on 127.0.0.1, bound while the object lives so that no one else takes it. Without a backlog it
// never listens, so every connection to it is refused; with one, the kernel completes handshakes that
// nobody ever answers, and with a backlog of 0 and `fill()`, no further handshake completes either.
class LoopbackPort {
 public:
  explicit LoopbackPort(std::optional<int> backlog = std::nullopt) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    address_.sin_family = AF_INET;
    address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address_;
    if (fd_ >= 0 && ::bind(fd_, address(), sizeof address_) == 0 &&
        (!backlog || ::listen(fd_, *backlog) == 0) && ::getsockname(fd_, address(), &length) == 0) {
      port_ = ntohs(address_.sin_port);
    }
  }
  ~LoopbackPort() {
    if (filler_ >= 0) ::close(filler_);
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;

  // Takes the backlog's one place with a connection of our own; returns whether it connected.
  bool fill() {
    filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    return filler_ >= 0 && ::connect(filler_, address(), sizeof address_) == 0;
  }

  // The port, or -1 when the socket could not be set up.
  [[nodiscard]] int port() const { return port_; }

 private:
  sockaddr* address() { return reinterpret_cast<sockaddr*>(&address_); }

  int fd_;
  int filler_ = -1;
  int port_ = -1;
  sockaddr_in address_{};
};

// The project version the tests select, with one component (of the given name) under one vulnerability.
inline Project shop(std::string component = "log4j-core", std::optional<Decision> analysis = not_affected) {
  return Project{.uuid = test_uuid('0', 101),
                 .version = "1.0",
                 .vulnerabilities = {{test_uuid('0', 201), cve,
                                      std::vector<Component>{
                                          {test_uuid('0', 301), std::move(component), std::move(analysis)}}}}};
}

class FaultTest : public StoreCommandTest {
 public:
  struct Run {
    std::vector<std::string> args;
    std::map<std::string, std::string> env{};  // added to, or replacing, the configuration variables
    std::vector<std::string> unset{};          // configuration variables left out (before `env` is added)
    std::optional<unsigned> uid{};
    // A sh command line that starts the tool as "$@", to redirect or limit it (`exec "$@" >/dev/full`);
    // empty: the tool is started directly.
    std::string shell{};
  };

  // What the run starts: the tool against the server (started on first use with `shop()` unless a test
  // started it), with console log records off, so that standard output holds only what the command prints.
  RunOptions options_for(const Run& run) {
    if (!server_) start({shop()});
    RunOptions options;
    options.args = run.args;
    options.env = configuration();
    options.env["ZARN_VELMORAN_UTILS_CONSOLE_LOG"] = "off";
    for (const auto& name : run.unset) options.env.erase(name);
    for (const auto& [name, value] : run.env) options.env[name] = value;
    options.uid = run.uid;
    if (run.uid) options.program = tool_for_other_users();
    if (!run.shell.empty()) {
      const std::filesystem::path tool = options.program.empty() ? tool_binary() : options.program;
      options.args = {"-c", run.shell, "sh", tool.string()};
      options.args.insert(options.args.end(), run.args.begin(), run.args.end());
      options.program = "/bin/sh";
    }
    return options;
  }

  // Runs the tool as options_for() says and checks that it ran to an end of its own, without a crash.
  RunResult run_tool(const Run& run) {
    RunResult result = run_options(options_for(run));
    EXPECT_EQ(result.signal, 0) << "the tool crashed";
    return result;
  }

  // A copy of the tool that another user can start: the build tree may lie in a folder only its owner
  // can enter (a clone under a private temporary folder, say).
  std::filesystem::path tool_for_other_users() {
    namespace fs = std::filesystem;
    const fs::path folder = dir_.path() / "bin";
    const fs::path copy = folder / "velmoran_analysis";
    if (!fs::exists(copy)) {
      fs::create_directories(folder);
      fs::copy_file(tool_binary(), copy);
      const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;
      fs::permissions(folder, readable);
      fs::permissions(copy, readable);
    }
    return copy;
  }

  // The arguments of a save or apply run over the test's project version and store.
  [[nodiscard]] std::vector<std::string> store_args(std::string_view command,
                                                    std::vector<std::string> flags = {}) const {
    std::vector<std::string> args{"--velmoran-project-name", "shop", std::string(command), "--analysis-store",
                                  store().string()};
    args.insert(args.end(), flags.begin(), flags.end());
    return args;
  }

  // The text with every "STORE" replaced by the store folder's path.
  [[nodiscard]] std::string with_store(std::string text) const {
    for (auto at = text.find("STORE"); at != std::string::npos; at = text.find("STORE", at)) {
      text.replace(at, 5, store().string());
    }
    return text;
  }
};

}  // namespace velmoran_test
