#include "velmoran_analysis/store/signal_cleanup.hpp"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace velmoran_analysis {

namespace {

constexpr std::array<int, 3> ending_signals{SIGINT, SIGTERM, SIGHUP};

// What the handler removes. The name is written only while no folder is pending, and the handler reads it
// only while one is, so that it never sees half a name.
std::atomic<int> pending_dir{-1};
char pending_name[NAME_MAX + 1];
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads it");

// Only async-signal-safe calls.
void on_ending_signal(int signal) {
  const int saved_errno = errno;
  const int dir = pending_dir.load();
  if (dir >= 0) ::unlinkat(dir, pending_name, 0);
  errno = saved_errno;
  // The default action is back (SA_RESETHAND): raised again, the signal ends the process.
  ::raise(signal);
}

}  // namespace

void install_store_signal_handling() {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // its bit is the sign bit
  sigemptyset(&action.sa_mask);
  for (const int signal : ending_signals) sigaddset(&action.sa_mask, signal);
  for (const int signal : ending_signals) {
    struct sigaction inherited {};
    if (::sigaction(signal, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

RemovedOnSignal::~RemovedOnSignal() {
  pending_dir.store(-1);
}

void RemovedOnSignal::arm(int dir, std::string_view name) {
  pending_dir.store(-1);
  const std::size_t size = std::min(name.size(), sizeof pending_name - 1);
  std::memcpy(pending_name, name.data(), size);
  pending_name[size] = '\0';
  pending_dir.store(dir);
}

}  // namespace velmoran_analysis
