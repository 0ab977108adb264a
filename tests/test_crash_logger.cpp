/*
 * Exercises the crash logger by crashing real child processes, so the test process survives to
 * read the exit status and the log text. Each crash is a callable: crash_in_child sets up logging
 * on the child's descriptor, then the crash logger, and only then runs it. The result comes back
 * as a status and the captured output, which the tests search for the expected record.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/child_process.hpp"
#include "velmoran_analysis/startup/crash_logger.hpp"
#include "velmoran_analysis/startup/logging.hpp"

namespace {

namespace logging = velmoran_analysis::logging;

// Nothing that escapes here is caught (by the test framework or anyone else).
void run_uncaught(const std::function<void()>& crash) noexcept {
  // An exception leaving this call meets the noexcept boundary and ends in std::terminate, before
  // a handler further up the stack can take it.
  crash();
}

// Runs the crash in a child process with a file layer and the crash logger installed; `out` is the log.
velmoran_test::RunResult crash_in_child(const std::function<void()>& crash) {
  return velmoran_test::run_in_child([&](int fd) {
    auto filter = velmoran_analysis::LogFilter::parse("", logging::Level::Trace);
    // Leaves the child at once, without exit handlers or static destructors, when the filter does
    // not parse; the crash is then never run.
    if (!filter) std::_Exit(3);
    logging::install({{std::move(*filter), fd, false}});
    velmoran_analysis::install_crash_logger();
    run_uncaught(crash);
  });
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character after the last match, so overlapping matches count too: "aa"
  // is found twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

[[noreturn]] void throw_uncaught() {
  throw std::runtime_error("boom");
}

TEST(CrashLogger, FatalErrorsBecomeOneErrorRecord) {
  struct Case {
    const char* name;
    std::function<void()> crash;
    std::string header;  // the record's first line after the timestamp
  };
  // Headers ending in a newline pin the whole line. Those for the segmentation fault and fatal()
  // stop early, because the address or location that follows varies.
  const Case cases[] = {
      {"uncaught exception", [] { throw_uncaught(); },
       " ERROR velmoran_analysis::crash: thread 'main' crashed at 'uncaught exception: boom'\n"},
      {"segmentation fault", [] { ::raise(SIGSEGV); },
       " ERROR velmoran_analysis::crash: thread 'main' crashed at 'fatal signal SIGSEGV (segmentation "
       "fault)': "
       "address 0x"},
      {"abort", [] { std::abort(); },
       " ERROR velmoran_analysis::crash: thread 'main' crashed at 'fatal signal SIGABRT (aborted)'\n"},
      {"exception on a named thread",
       [] {
         // The exception escapes the thread's own function, so std::terminate runs on the worker
         // and join() never returns. The name is set before the throw because the record has to
         // show it.
         std::thread worker([] {
           ::pthread_setname_np(::pthread_self(), "worker");
           throw_uncaught();
         });
         worker.join();
       },
       " ERROR velmoran_analysis::crash: thread 'worker' crashed at 'uncaught exception: boom'\n"},
      {"fatal() with its location", [] { velmoran_analysis::fatal("cannot go on"); },
       " ERROR velmoran_analysis::crash: thread 'main' crashed at 'cannot go on': "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const velmoran_test::RunResult outcome = crash_in_child(c.crash);
    EXPECT_EQ(outcome.status, velmoran_analysis::fatal_exit_status);
    // One crash must not be reported twice, for example as an uncaught exception and again as the
    // SIGABRT that termination can raise.
    EXPECT_EQ(count(outcome.out, " ERROR "), 1) << outcome.out;
    EXPECT_NE(outcome.out.find(c.header), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("\nstack backtrace:\n"), std::string::npos) << outcome.out;
  }
}

TEST(CrashLogger, FatalNamesTheCallersFile) {
  // The message holds no file name, so it cannot satisfy the search by itself.
  const velmoran_test::RunResult outcome = crash_in_child([] { velmoran_analysis::fatal("cannot go on"); });
  EXPECT_NE(outcome.out.find("test_crash_logger.cpp:"), std::string::npos) << outcome.out;
}

}  // namespace
