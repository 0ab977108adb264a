#include "velmoran_analysis/startup/logging.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include "velmoran_analysis/startup/fixed_text.hpp"
#include "velmoran_analysis/write_all.hpp"

namespace velmoran_analysis::logging {

namespace {

struct SpanEntry {
  std::string name;
  Level level;
  std::string target;
};

// The spans entered on this thread, outermost first.
thread_local std::vector<SpanEntry> span_stack;

struct InstalledLayer {
  LogFilter filter;
  int fd;
  bool colour;
  std::mutex mutex;
};

struct Subscriber {
  std::vector<std::unique_ptr<InstalledLayer>> layers;
};

std::atomic<const Subscriber*> installed{nullptr};

// Appends to a growing text.
struct StringOut {
  std::string& text;
  void put(std::string_view part) { text.append(part); }
};

using Micros = std::chrono::sys_time<std::chrono::microseconds>;

constexpr std::string_view reset = "\x1b[0m";
constexpr std::string_view dim = "\x1b[2m";
constexpr std::string_view bold = "\x1b[1m";

// The level as the line shows it, in five columns, and its colour.
struct LevelStyle {
  std::string_view text;
  std::string_view colour;
};

LevelStyle style_of(Level level) {
  switch (level) {
    case Level::Error:
      return {"ERROR", "\x1b[31m"};
    case Level::Warn:
      return {" WARN", "\x1b[33m"};
    case Level::Info:
      return {" INFO", "\x1b[32m"};
    case Level::Debug:
      return {"DEBUG", "\x1b[34m"};
    case Level::Trace:
      return {"TRACE", "\x1b[35m"};
  }
  return {"?????", {}};
}

// The value in decimal, zero-padded to `width` digits (at most 6).
template <class Out>
void put_number(Out& out, std::uint64_t value, std::size_t width) {
  std::array<char, 20> digits{};
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const auto count = static_cast<std::size_t>(end - digits.data());
  constexpr std::string_view zeros = "000000";
  if (count < width) out.put(zeros.substr(0, width - count));
  out.put(std::string_view(digits.data(), count));
}

// Pure arithmetic on the calendar (gmtime_r is not async-signal-safe): 2026-12-21T12:00:00.000000Z.
template <class Out>
void put_timestamp(Out& out, Micros time) {
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{time - day};
  put_number(out, static_cast<std::uint64_t>(std::max(static_cast<int>(date.year()), 0)), 4);
  out.put("-");
  put_number(out, static_cast<unsigned>(date.month()), 2);
  out.put("-");
  put_number(out, static_cast<unsigned>(date.day()), 2);
  out.put("T");
  put_number(out, static_cast<std::uint64_t>(clock.hours().count()), 2);
  out.put(":");
  put_number(out, static_cast<std::uint64_t>(clock.minutes().count()), 2);
  out.put(":");
  put_number(out, static_cast<std::uint64_t>(clock.seconds().count()), 2);
  out.put(".");
  put_number(out, static_cast<std::uint64_t>(clock.subseconds().count()), 6);
  out.put("Z");
}

template <class Out>
void put_line(Out& out, Micros time, Level level, std::span<const std::string_view> spans,
              std::string_view target, std::string_view message, bool colour) {
  if (colour) out.put(dim);
  put_timestamp(out, time);
  if (colour) out.put(reset);
  out.put(" ");
  const LevelStyle style = style_of(level);
  if (colour) out.put(style.colour);
  out.put(style.text);
  if (colour) out.put(reset);
  out.put(" ");
  for (const std::string_view name : spans) {
    if (colour) out.put(bold);
    out.put(name);
    if (colour) {
      out.put(reset);
      out.put(dim);
    }
    out.put(":");
    if (colour) out.put(reset);
  }
  if (!spans.empty()) out.put(" ");
  if (colour) out.put(dim);
  out.put(target);
  if (colour) {
    out.put(reset);
    out.put(dim);
  }
  out.put(":");
  if (colour) out.put(reset);
  out.put(" ");
  out.put(message);
  out.put("\n");
}

// A log line that cannot be written has nowhere else to go, so a failed write is dropped.
void write_line(InstalledLayer& layer, std::string_view line) {
  const std::lock_guard lock(layer.mutex);
  if (layer.fd == STDOUT_FILENO) {
    // Whatever the commands left in the stream's buffer goes first, and nobody writes to it meanwhile.
    ::flockfile(stdout);
    std::fflush(stdout);
    static_cast<void>(write_all(layer.fd, line));
    ::funlockfile(stdout);
  } else {
    static_cast<void>(write_all(layer.fd, line));
  }
}

}  // namespace

std::string format_line(std::chrono::system_clock::time_point time, Level level,
                        std::span<const std::string_view> spans, std::string_view target,
                        std::string_view message, bool colour) {
  std::string line;
  line.reserve(64 + target.size() + message.size());
  StringOut out{line};
  put_line(out, std::chrono::time_point_cast<std::chrono::microseconds>(time), level, spans, target, message,
           colour);
  return line;
}

void install(std::vector<Layer> layers) {
  auto subscriber = std::make_unique<Subscriber>();
  for (auto& layer : layers) {
    subscriber->layers.push_back(std::unique_ptr<InstalledLayer>(
        new InstalledLayer{std::move(layer.filter), layer.fd, layer.colour, {}}));
  }
  // Never freed: threads that outlive main() may still log through it.
  installed.store(subscriber.release(), std::memory_order_release);
}

namespace {

void log_event(Level level, std::string_view target, std::string_view message, bool in_spans) {
  const Subscriber* subscriber = installed.load(std::memory_order_acquire);
  if (subscriber == nullptr) return;
  const auto now = std::chrono::system_clock::now();
  for (const auto& layer : subscriber->layers) {
    if (!layer->filter.enabled(level, target)) continue;
    std::vector<std::string_view> spans;
    for (const auto& span : span_stack) {
      if (!in_spans) break;
      if (layer->filter.enabled(span.level, span.target)) spans.push_back(span.name);
    }
    write_line(*layer, format_line(now, level, spans, target, message, layer->colour));
  }
}

}  // namespace

void event(Level level, std::string_view target, std::string_view message) {
  log_event(level, target, message, true);
}

void event_outside_spans(Level level, std::string_view target, std::string_view message) {
  log_event(level, target, message, false);
}

bool enabled(Level level, std::string_view target) {
  const auto most = most_verbose_level(target);
  return most && level <= *most;
}

std::optional<Level> most_verbose_level(std::string_view target) {
  const Subscriber* subscriber = installed.load(std::memory_order_acquire);
  if (subscriber == nullptr) return std::nullopt;
  std::optional<Level> most;
  for (const auto& layer : subscriber->layers) {
    const auto level = layer->filter.max_level(target);
    if (level && (!most || *level > *most)) most = level;
  }
  return most;
}

void write_fatal(std::string_view target, std::string_view message, void (*tail)(int fd)) {
  const Subscriber* subscriber = installed.load(std::memory_order_acquire);
  if (subscriber == nullptr) return;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const Micros time = std::chrono::sys_seconds(std::chrono::seconds(now.tv_sec)) +
                      std::chrono::microseconds(now.tv_nsec / 1000);
  for (const auto& layer : subscriber->layers) {
    if (!layer->filter.enabled(Level::Error, target)) continue;
    std::array<std::string_view, 16> spans;
    std::size_t span_count = 0;
    for (const auto& span : span_stack) {
      if (span_count < spans.size() && layer->filter.enabled(span.level, span.target)) {
        spans[span_count++] = span.name;
      }
    }
    FixedText<4096> out;
    put_line(out, time, Level::Error, std::span(spans.data(), span_count), target, message, layer->colour);
    out.end_line();
    // No lock: the crashing thread may hold it, and the process ends right after this record.
    static_cast<void>(write_all(layer->fd, out.view()));
    if (tail != nullptr) tail(layer->fd);
  }
}

Span::Span(Level level, std::string name, std::string_view target) {
  span_stack.push_back({std::move(name), level, std::string(target)});
}

Span::~Span() {
  if (!span_stack.empty()) span_stack.pop_back();
}

}  // namespace velmoran_analysis::logging
