// The API key must never reach a log line, even when every layer records libcurl's traces.

#include <gtest/gtest.h>

#include "command_fixture.hpp"

namespace {

using velmoran_test::RunResult;
using velmoran_test::test_uuid;

class Credentials : public velmoran_test::CommandTest {};

TEST_F(Credentials, TraceLogShowsTheExchangeButNeverTheKey) {
  add({test_uuid('a', 1), "web", "1.0", true});
  const std::string key = "s3cret-key-that-must-not-leak";
  const RunResult result =
      run({"--velmoran-project-name", "web", "list"}, {{"velmoran_api_key", key},
                                                       {"ZARN_VELMORAN_UTILS_CONSOLE_LOG", "trace"},
                                                       {"ZARN_VELMORAN_UTILS_LOG_DIR", dir_.path().string()},
                                                       {"NO_COLOR", "1"}});
  ASSERT_TRUE(result.exited(0)) << result.status << "\n" << result.err;

  const auto log = velmoran_test::read_text_file(dir_.path() / "zarn_velmoran_utils.log");
  ASSERT_TRUE(log.has_value());
  // The traces are there, with the key header itself but not its value.
  EXPECT_NE(log->find("http::curl: "), std::string::npos);
  EXPECT_NE(log->find("X-Api-Key"), std::string::npos);
  for (const std::string* text : {&*log, &result.out, &result.err}) {
    EXPECT_EQ(text->find(key), std::string::npos);
  }
}

}  // namespace
