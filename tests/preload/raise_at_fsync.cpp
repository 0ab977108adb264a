// Preloaded into the built tool by the interruption tests: a store write calls fsync between writing its
// temporary and moving it into place, so raising a signal there interrupts the write at the same point on
// every run, without depending on timing.

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int fsync(int fd) {
  if (const char* number = std::getenv("VELMORAN_TEST_RAISE_AT_FSYNC")) ::raise(std::atoi(number));
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
