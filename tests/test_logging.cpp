#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "velmoran_analysis/startup/logging.hpp"

namespace {

namespace logging = velmoran_analysis::logging;
using logging::Level;

// The sum is counted in microseconds, so the cast brings it to the clock's own duration, the same
// form the other tests pass to the formatter.
const auto sample_time = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
    std::chrono::sys_days{std::chrono::year{2026} / std::chrono::December / 21} + std::chrono::hours{12} +
    std::chrono::microseconds{123'456});

TEST(LogLine, PlainLayout) {
  struct Case {
    Level level;
    std::vector<std::string_view> spans;
    std::string line;
  };
  // The level is right-aligned in five columns, so WARN and INFO follow the timestamp after two
  // spaces and ERROR after one. Span names keep the given order and are joined by colons.
  const Case cases[] = {
      {Level::Warn, {"do_stuff"}, "2026-12-21T12:00:00.123456Z  WARN do_stuff: velmoran_analysis: msg\n"},
      {Level::Error, {}, "2026-12-21T12:00:00.123456Z ERROR velmoran_analysis: msg\n"},
      {Level::Info, {"a", "b"}, "2026-12-21T12:00:00.123456Z  INFO a:b: velmoran_analysis: msg\n"},
      {Level::Debug, {}, "2026-12-21T12:00:00.123456Z DEBUG velmoran_analysis: msg\n"},
      {Level::Trace, {}, "2026-12-21T12:00:00.123456Z TRACE velmoran_analysis: msg\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(logging::format_line(sample_time, c.level, c.spans, "velmoran_analysis", "msg", false), c.line);
  }
}

TEST(LogLine, DatesAcrossLeapYearsAndMultiLineMessages) {
  using std::chrono::sys_days;
  using namespace std::chrono;
  const auto leap =
      sys_days{year{2024} / February / 29} + hours{23} + minutes{59} + seconds{59} + microseconds{7};
  EXPECT_EQ(logging::format_line(time_point_cast<system_clock::duration>(leap), Level::Debug, {}, "t",
                                 "a\n  b", false),
            "2024-02-29T23:59:59.000007Z DEBUG t: a\n  b\n");
  EXPECT_EQ(logging::format_line(system_clock::time_point{}, Level::Info, {}, "t", "m", false),
            "1970-01-01T00:00:00.000000Z  INFO t: m\n");
}

TEST(LogLine, ColourCodes) {
  const std::vector<std::string_view> spans{"do_stuff"};
  // The colour of the level also covers its padding space, and each styled part ends with its own
  // reset code, so the message itself stays plain.
  EXPECT_EQ(logging::format_line(sample_time, Level::Warn, spans, "velmoran_analysis", "msg", true),
            "\x1b[2m2026-12-21T12:00:00.123456Z\x1b[0m \x1b[33m WARN\x1b[0m "
            "\x1b[1mdo_stuff\x1b[0m\x1b[2m:\x1b[0m \x1b[2mvelmoran_analysis\x1b[0m\x1b[2m:\x1b[0m msg\n");
}

// The subscriber is global for the process, so installing one is tried in a child of its own, which exits
// with a status other than 0 when a check inside it fails.
std::string in_child(const std::function<void(int fd)>& body) {
  const velmoran_test::RunResult child = velmoran_test::run_in_child(body);
  EXPECT_TRUE(child.exited(0)) << "status " << child.status << ", signal " << child.signal << child.failure;
  return child.out;
}

// Drops the timestamps, which the test cannot know.
std::string without_times(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // A timestamp such as 2026-12-21T12:00:00.123456Z fills positions 0 to 26 and the separating
    // space is at 27, so the rest begins at 28. The padding of a short level stays, which is why
    // WARN lines are expected to start with a space.
    out += line.size() > 28 && line[27] == ' ' ? line.substr(28) : line;
    out += '\n';
    start = end + 1;
  }
  return out;
}

TEST(Subscriber, EachLayerFiltersEventsAndSpansOnItsOwn) {
  const std::string text = in_child([](int fd) {
    auto verbose = velmoran_analysis::LogFilter::parse("trace", Level::Warn);
    auto tool_only =
        velmoran_analysis::LogFilter::parse("velmoran_analysis=warn,velmoran_analysis::x=debug", Level::Warn);
    if (!verbose || !tool_only) std::_Exit(3);
    // Both layers write to the same file, so their lines interleave in the order of writing.
    logging::install({{std::move(*verbose), fd, false}, {std::move(*tool_only), fd, false}});
    logging::event(Level::Info, "velmoran_analysis", "before");
    {
      // The second layer does not record this Info span, so it prints the same events without the
      // span name. The span ends with the braces, so the last event carries no name in either
      // layer.
      const logging::Span span(Level::Info, "do_stuff");
      logging::event(Level::Warn, "velmoran_analysis", "inside");
      logging::event(Level::Debug, "velmoran_analysis::x", "nested target");
      logging::event(Level::Trace, "http::curl", "library");
    }
    logging::event(Level::Warn, "velmoran_analysis", "after");
    if (logging::most_verbose_level("velmoran_analysis::x") != Level::Trace) std::_Exit(4);
  });
  EXPECT_EQ(without_times(text),
            " INFO velmoran_analysis: before\n"
            " WARN do_stuff: velmoran_analysis: inside\n"
            " WARN velmoran_analysis: inside\n"
            "DEBUG do_stuff: velmoran_analysis::x: nested target\n"
            "DEBUG velmoran_analysis::x: nested target\n"
            "TRACE do_stuff: http::curl: library\n"
            " WARN velmoran_analysis: after\n"
            " WARN velmoran_analysis: after\n");
}

TEST(Subscriber, EventsOutsideSpansCarryNoneOfThem) {
  const std::string text = in_child([](int fd) {
    auto filter = velmoran_analysis::LogFilter::parse("trace", Level::Warn);
    if (!filter) std::_Exit(3);
    logging::install({{std::move(*filter), fd, false}});
    const logging::Span outer(Level::Info, "do_stuff");
    const logging::Span inner(Level::Info, "inner");
    logging::event_outside_spans(Level::Trace, "http::curl", "library");
    logging::event(Level::Info, "velmoran_analysis", "tool");
  });
  EXPECT_EQ(without_times(text),
            "TRACE http::curl: library\n"
            " INFO do_stuff:inner: velmoran_analysis: tool\n");
}

TEST(Subscriber, MostVerboseLevelAcrossLayers) {
  const std::string text = in_child([](int fd) {
    if (logging::most_verbose_level("http::curl").has_value()) std::_Exit(3);
    auto console = velmoran_analysis::LogFilter::parse("", Level::Warn);
    auto file = velmoran_analysis::LogFilter::parse("velmoran_analysis=debug", Level::Trace);
    if (!console || !file) std::_Exit(3);
    logging::install({{std::move(*console), fd, false}, {std::move(*file), fd, false}});
    // The console filter gives http::curl its default Warn and the file filter gives it nothing,
    // so Warn is the result. For velmoran_analysis the file's Debug is more verbose than the
    // console's Warn.
    const bool right = logging::most_verbose_level("http::curl") == Level::Warn &&
                       logging::most_verbose_level("velmoran_analysis") == Level::Debug &&
                       logging::enabled(Level::Debug, "velmoran_analysis") &&
                       !logging::enabled(Level::Info, "http::curl");
    const std::string answer = right ? "right\n" : "wrong\n";
    (void)::write(fd, answer.data(), answer.size());
  });
  EXPECT_EQ(text, "right\n");
}

}  // namespace
