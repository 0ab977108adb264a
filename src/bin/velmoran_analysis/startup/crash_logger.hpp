#pragma once
// Internal fatal errors: an uncaught exception or a fatal signal on any thread, and the tool's own
// fatal() calls, each end the process with one error-level record.

#include <source_location>
#include <string_view>

namespace velmoran_analysis {

// The exit status of a process ended by an internal fatal error (sysexits' EX_SOFTWARE).
inline constexpr int fatal_exit_status = 70;

// The target of the crash records.
inline constexpr std::string_view crash_target = "velmoran_analysis::crash";

// From now on an uncaught exception (std::terminate) or SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL
// becomes one error record through the log layers, with the thread's name, the message, the location
// when known and a stack trace, and the process exits with fatal_exit_status. Cannot fail.
void install_crash_logger();

// Ends the process at once with fatal_exit_status. Before install_crash_logger() the message goes to
// standard error; afterwards it becomes one crash record holding the caller's location.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location location = std::source_location::current());

}  // namespace velmoran_analysis
