// Records far larger or longer than usual go through the built tool unchanged: what the server sent is
// what the tool sends back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.hpp"

namespace {

using velmoran_test::Project;
using velmoran_test::RunResult;
using velmoran_test::test_uuid;

class LargeRecords : public velmoran_test::CommandTest {};

// A list whose first element is far larger than the rest: a size guessed from the first element alone
// would ask for hundreds of gigabytes.
TEST_F(LargeRecords, DeactivateSendsALongTagListWithALargeFirstTagBackByteForByte) {
  std::vector<std::string> tags{std::string(2'000'000, 'x')};
  for (int i = 0; i < 200'000; ++i) tags.push_back("t" + std::to_string(i));
  const Project stored{
      .uuid = test_uuid('a', 1), .name = "web", .version = "1.0", .active = true, .tags = tags};
  Project sent = stored;
  sent.active = false;
  add(stored);

  const RunResult result = run({"--velmoran-project-name", "web", "deactivate"});
  EXPECT_TRUE(result.exited(0)) << result.status << "\n" << result.err;
  EXPECT_EQ(result.err, "");
  const auto posts = requests("POST", "/v1/project");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_TRUE(posts[0].body == sent.json())
      << "sent " << posts[0].body.size() << " bytes instead of " << sent.json().size();
}

}  // namespace
