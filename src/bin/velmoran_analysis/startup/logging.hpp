#pragma once
// The tool's structured logging: events with a level, a target and a message, inside spans, written by a
// console layer and an optional file layer, each with its own filter.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmoran_analysis/startup/log_filter.hpp"
#include "velmoran_analysis/startup/log_level.hpp"

namespace velmoran_analysis::logging {

// The tool's own target.
inline constexpr std::string_view tool_target = "velmoran_analysis";

// Logs one event through every layer whose filter lets it pass.
void event(Level level, std::string_view target, std::string_view message);
// The same, without the spans entered on this thread: for the records of a library's own work (libcurl's
// traces), which runs on the thread of a span but not inside it.
void event_outside_spans(Level level, std::string_view target, std::string_view message);
// Whether any layer would record an event of this level and target (to skip building costly messages).
[[nodiscard]] bool enabled(Level level, std::string_view target);
// The most verbose level that any layer records for the target, or nullopt when none records it. A
// library's log hook (such as the HTTP client's trace callback) is installed only when this is set, and
// forwards its records through event() with its own target up to this level.
[[nodiscard]] std::optional<Level> most_verbose_level(std::string_view target);

// Entered on construction, left on destruction, on the constructing thread; events logged on that
// thread meanwhile carry "name:" in the lines of every layer whose filter records the span itself.
class Span {
 public:
  Span(Level level, std::string name, std::string_view target = tool_target);
  ~Span();
  Span(const Span&) = delete;
  Span& operator=(const Span&) = delete;
};

// One layer of the subscriber. Standard output is written through the C stream that the commands'
// own output shares, so the two keep their order; any other descriptor gets one write per line.
struct Layer {
  LogFilter filter;
  int fd = 1;
  bool colour = true;
};

// Installs the subscriber made of these layers for the rest of the process (it is never torn down, so
// threads still running at exit can log). Called once, before any other thread logs.
void install(std::vector<Layer> layers);

// One record's line as the layers write it: RFC 3339 UTC time with microseconds, the level in five
// columns, each span as "name:", the target and the message, and a line feed.
[[nodiscard]] std::string format_line(std::chrono::system_clock::time_point time, Level level,
                                      std::span<const std::string_view> spans, std::string_view target,
                                      std::string_view message, bool colour);

// For the crash logger, which may run inside a signal handler: writes one error record to every layer
// that records errors of the target, built in a fixed buffer without allocating or locking, and then
// calls `tail(fd)` so that the caller can add lines of its own (a stack trace) to that record.
void write_fatal(std::string_view target, std::string_view message, void (*tail)(int fd));

}  // namespace velmoran_analysis::logging
