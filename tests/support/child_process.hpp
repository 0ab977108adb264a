#pragma once
// Child processes for tests: a program (by default the built tool) run with a controlled environment, or a
// function run in a forked copy of the test; either way what it wrote and how it ended are captured.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmoran_test {

struct RunOptions {
  std::vector<std::string> args;  // after the program name
  // The child's whole environment: nothing of the test's own environment is passed on.
  std::map<std::string, std::string> env;
  std::filesystem::path cwd;                   // empty: the test's working directory
  std::optional<std::string> stdin_text;       // nullopt: standard input is /dev/null
  std::chrono::milliseconds timeout{120'000};  // a safety net against hangs, not an assertion on speed
  std::filesystem::path program;               // empty: the built tool
  std::optional<std::string> argv0;            // the program name the child sees; nullopt: the program path
  std::optional<unsigned> uid;  // run as this user and group id, without supplementary groups (needs root)
};

struct RunResult {
  int status = -1;         // the exit status, or -1 when the child did not exit normally
  int signal = 0;          // the signal that ended the child, if one did
  bool timed_out = false;  // killed after the timeout
  std::string out;
  std::string err;
  std::string failure;  // why the child could not be started, empty when it was

  [[nodiscard]] bool exited(int expected) const {
    return failure.empty() && !timed_out && status == expected;
  }
};

// The path of the tool that the build produced.
[[nodiscard]] std::filesystem::path tool_binary();

// Runs the program to its end (or to the timeout) and returns its outcome; never throws.
[[nodiscard]] RunResult run_binary(const RunOptions& options);

// Runs `body` in a forked child, which then exits with 0; `out` holds what it wrote to the descriptor it is
// given, `status` and `signal` how it ended. For state that must not stick to the test process (a global
// subscriber, a signal handler, a resource limit). Never throws.
[[nodiscard]] RunResult run_in_child(const std::function<void(int fd)>& body,
                                     std::chrono::milliseconds timeout = std::chrono::milliseconds{120'000});

}  // namespace velmoran_test
