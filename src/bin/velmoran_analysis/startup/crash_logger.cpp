#include "velmoran_analysis/startup/crash_logger.hpp"

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "velmoran_analysis/startup/fixed_text.hpp"
#include "velmoran_analysis/startup/logging.hpp"
#include "velmoran_analysis/write_all.hpp"

namespace velmoran_analysis {

namespace {

constexpr std::array<int, 5> fatal_signals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

std::atomic<bool> installed{false};
// Only one crash is reported; another thread crashing meanwhile waits for the process to end.
std::atomic_flag reporting = ATOMIC_FLAG_INIT;
thread_local bool reporting_here = false;

// Frames of the crashing thread, captured before the record is written to each layer.
std::array<void*, 64> frames;
int frame_count = 0;

// The entry thread's signal stack, so that a stack overflow can still be reported.
alignas(16) char alternate_stack[64 * 1024];

void write_stack_trace(int fd) {
  constexpr std::string_view heading = "stack backtrace:\n";
  if (write_all(fd, heading) != 0) return;
  ::backtrace_symbols_fd(frames.data(), frame_count, fd);
}

using Text = FixedText<1024>;

void thread_name(Text& out) {
  if (::syscall(SYS_gettid) == ::getpid()) {
    out.put("main");
    return;
  }
  char name[16] = {};
  if (::pthread_getname_np(::pthread_self(), name, sizeof name) == 0 && name[0] != '\0') {
    out.put(name);
  } else {
    out.put("<unnamed>");
  }
}

// Writes the record and ends the process; what reaches here must not allocate when called from a
// signal handler.
[[noreturn]] void report(std::string_view message, std::string_view location) {
  if (reporting_here) ::_exit(fatal_exit_status);
  reporting_here = true;
  if (reporting.test_and_set()) {
    while (true) ::pause();
  }
  frame_count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
  Text text;
  text.put("thread '");
  thread_name(text);
  text.put("' crashed at '");
  text.put(message);
  text.put("'");
  if (!location.empty()) {
    text.put(": ");
    text.put(location);
  }
  logging::write_fatal(crash_target, text.view(), write_stack_trace);
  ::_exit(fatal_exit_status);
}

std::string_view signal_name(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV (segmentation fault)";
    case SIGABRT:
      return "SIGABRT (aborted)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic exception)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    default:
      return "fatal signal";
  }
}

void on_signal(int signal, siginfo_t* info, void*) {
  Text message;
  message.put("fatal signal ");
  message.put(signal_name(signal));
  Text location;
  if (signal != SIGABRT && info != nullptr) {
    location.put("address 0x");
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    char hex[2 * sizeof address];
    for (std::size_t i = 0; i < sizeof hex; ++i) {
      hex[sizeof hex - 1 - i] = "0123456789abcdef"[(address >> (4 * i)) & 0xF];
    }
    location.put(std::string_view(hex, sizeof hex));
  }
  report(message.view(), location.view());
}

std::string exception_text() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "std::terminate called without an active exception";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return fmt::format("uncaught exception: {}", e.what());
  } catch (...) {
    return "uncaught exception of an unknown type";
  }
}

[[noreturn]] void on_terminate() {
  std::fflush(stdout);
  // The message is built before report(), which must not allocate; a crash logged by terminate is not
  // inside a signal handler, so building it here is safe.
  const std::string message = exception_text();
  report(message, {});
}

}  // namespace

void install_crash_logger() {
  // backtrace() loads its unwinder on first use, which allocates: do that now, not while crashing.
  void* warm_up[1];
  (void)::backtrace(warm_up, 1);

  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  (void)::sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = on_signal;
  // SA_RESETHAND is the sign bit of the int member.
  action.sa_flags = static_cast<int>(SA_SIGINFO | SA_ONSTACK | SA_RESETHAND);
  sigemptyset(&action.sa_mask);
  for (const int signal : fatal_signals) (void)::sigaction(signal, &action, nullptr);

  std::set_terminate(on_terminate);
  installed.store(true);
}

void fatal(std::string_view message, std::source_location location) {
  if (!installed.load()) {
    std::fflush(stdout);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::_Exit(fatal_exit_status);
  }
  std::fflush(stdout);
  const std::string where = fmt::format("{}:{}", location.file_name(), location.line());
  report(message, where);
}

}  // namespace velmoran_analysis
