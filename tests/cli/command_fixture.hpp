#pragma once
// What the command tests share: a fixture that serves server data built from a few facts per record and runs
// the built tool against it, in a temporary working folder.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/test_server.hpp"
#include "support/child_process.hpp"
#include "support/files.hpp"
#include "support/records.hpp"

namespace velmoran_test {

inline constexpr const char* frontend_url = "https://ui.example";

// Runs the program as run_binary does; a run that could not start or ended only by its timeout fails the test.
inline RunResult run_checked(const RunOptions& options) {
  RunResult result = run_binary(options);
  EXPECT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_FALSE(result.timed_out);
  return result;
}

// Serves the data (set before the first run) and runs the tool against it.
class CommandTest : public ::testing::Test {
 public:
  // Runs the tool with the arguments; `extra_env` adds to or replaces the configuration variables.
  RunResult run(std::vector<std::string> args, const std::map<std::string, std::string>& extra_env = {}) const {
    RunOptions options;
    options.args = std::move(args);
    options.env = configuration();
    for (const auto& [name, value] : extra_env) options.env[name] = value;
    return run_options(std::move(options));
  }

  // The variables the tool reads its configuration from: the front end, the server and a key.
  std::map<std::string, std::string> configuration() const {
    return {{"velmoran_frontend_url", frontend_url},
            {"velmoran_api_url", server().base_url()},
            {"velmoran_api_key", "command-test-key"}};
  }

  // Runs the tool with the options in the test's working folder.
  RunResult run_options(RunOptions options) const {
    options.cwd = dir_.path();
    return run_checked(options);
  }

  // Adds the project to the data and returns it, for its vulnerabilities to be added.
  Project& add(Project project) { return data_.emplace_back(std::move(project)); }

  // Replaces the data; the next run starts a fresh server with it.
  void serve(std::vector<Project> data) {
    server_.reset();
    data_ = std::move(data);
  }

  // The server, started with the data on first use.
  velmoran::test::TestServer& server() const {
    if (!server_) server_ = std::make_unique<velmoran::test::TestServer>(server_data(data_));
    return *server_;
  }

  // The requests received on the path, in order; a path ending in '*' matches every path it starts.
  std::vector<velmoran::test::RecordedRequest> requests(std::string_view method, std::string_view path = "*") const {
    std::vector<velmoran::test::RecordedRequest> matching;
    const bool prefix = !path.empty() && path.back() == '*';
    const std::string_view stem = prefix ? path.substr(0, path.size() - 1) : path;
    for (auto& request : server().requests()) {
      const bool path_matches = prefix ? request.path.starts_with(stem) : request.path == stem;
      if (request.method == method && path_matches) matching.push_back(std::move(request));
    }
    return matching;
  }

  std::vector<Project> data_;
  TempDir dir_;  // the tool's working directory, so that no .env of the tree is found
  mutable std::unique_ptr<velmoran::test::TestServer> server_;  // started on first use
};

}  // namespace velmoran_test
