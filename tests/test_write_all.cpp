/*
 * Sends 1 MiB through a pipe to check write_all's delivery and its return codes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "velmoran_analysis/write_all.hpp"

namespace {

TEST(WriteAll, WritesEveryByteOrGivesTheErrno) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string text(1 << 20, 'x');  // many times what a pipe holds
  // Shows up a resumed write that restarts from the beginning of the text.
  text.back() = 'y';
  std::string received;
  // Drains concurrently, since a blocking write stalls once the pipe fills.
  std::thread reader([&] {
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(fds[0], buffer, sizeof buffer)) > 0) received.append(buffer, buffer + count);
  });
  EXPECT_EQ(velmoran_analysis::write_all(fds[1], text), 0);
  ::close(fds[1]);
  // Returns only because the write end is closed, which ends the read loop.
  reader.join();
  ::close(fds[0]);
  EXPECT_EQ(received, text);

  EXPECT_EQ(velmoran_analysis::write_all(-1, "x"), EBADF);
  EXPECT_EQ(velmoran_analysis::write_all(-1, ""), 0);  // nothing to write: no call, no error
}

}  // namespace
