#include "velmoran_analysis/startup/logging.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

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

// Appends to a fixed buffer, dropping what does not fit; usable where allocating is not.
struct FixedOut {
  char* data;
  std::size_t capacity;
  std::size_t size = 0;
  bool truncated = false;
  void put(std::string_view part) {
    const std::size_t room = capacity - size;
    const std::size_t count = part.size() < room ? part.size() : room;
    if (count < part.size()) truncated = true;
    std::memcpy(data + size, part.data(), count);
    size += count;
  }
};

constexpr std::string_view reset = "\x1b[0m";
constexpr std::string_view dim = "\x1b[2m";
constexpr std::string_view bold = "\x1b[1m";

std::string_view level_text(Level level) {
  switch (level) {
    case Level::Error:
      return "ERROR";
    case Level::Warn:
      return " WARN";
    case Level::Info:
      return " INFO";
    case Level::Debug:
      return "DEBUG";
    case Level::Trace:
      return "TRACE";
  }
  return "?????";
}

std::string_view level_colour(Level level) {
  switch (level) {
    case Level::Error:
      return "\x1b[31m";
    case Level::Warn:
      return "\x1b[33m";
    case Level::Info:
      return "\x1b[32m";
    case Level::Debug:
      return "\x1b[34m";
    case Level::Trace:
      return "\x1b[35m";
  }
  return {};
}

template <class Out>
void put_digits(Out& out, std::uint64_t value, int width) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && count < 20);
  char padded[20];
  int size = 0;
  for (int i = count; i < width && size < 20; ++i) padded[size++] = '0';
  while (count > 0 && size < 20) padded[size++] = digits[--count];
  out.put(std::string_view(padded, static_cast<std::size_t>(size)));
}

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days); written by hand
// because gmtime_r is not async-signal-safe.
template <class Out>
void put_timestamp(Out& out, std::int64_t micros) {
  constexpr std::int64_t micros_per_day = 86'400'000'000;
  std::int64_t days = micros / micros_per_day;
  std::int64_t in_day = micros % micros_per_day;
  if (in_day < 0) {
    in_day += micros_per_day;
    --days;
  }
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto day_of_era = static_cast<std::uint64_t>(days - era * 146097);
  const std::uint64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::uint64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::uint64_t month_index = (5 * day_of_year + 2) / 153;
  const std::uint64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
  const std::uint64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
  const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);

  const auto seconds_in_day = static_cast<std::uint64_t>(in_day / 1'000'000);
  put_digits(out, static_cast<std::uint64_t>(year < 0 ? 0 : year), 4);
  out.put("-");
  put_digits(out, month, 2);
  out.put("-");
  put_digits(out, day, 2);
  out.put("T");
  put_digits(out, seconds_in_day / 3600, 2);
  out.put(":");
  put_digits(out, seconds_in_day / 60 % 60, 2);
  out.put(":");
  put_digits(out, seconds_in_day % 60, 2);
  out.put(".");
  put_digits(out, static_cast<std::uint64_t>(in_day % 1'000'000), 6);
  out.put("Z");
}

template <class Out>
void put_line(Out& out, std::int64_t micros, Level level, std::span<const std::string_view> spans,
              std::string_view target, std::string_view message, bool colour) {
  if (colour) out.put(dim);
  put_timestamp(out, micros);
  if (colour) out.put(reset);
  out.put(" ");
  if (colour) out.put(level_colour(level));
  out.put(level_text(level));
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

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // a log line that cannot be written has nowhere else to go
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void write_line(InstalledLayer& layer, std::string_view line) {
  const std::lock_guard lock(layer.mutex);
  if (layer.fd == STDOUT_FILENO) {
    // Whatever the commands left in the stream's buffer goes first, and nobody writes to it meanwhile.
    ::flockfile(stdout);
    std::fflush(stdout);
    write_all(layer.fd, line);
    ::funlockfile(stdout);
  } else {
    write_all(layer.fd, line);
  }
}

std::int64_t micros_of(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

}  // namespace

std::string format_line(std::chrono::system_clock::time_point time, Level level,
                        std::span<const std::string_view> spans, std::string_view target,
                        std::string_view message, bool colour) {
  std::string line;
  line.reserve(64 + target.size() + message.size());
  StringOut out{line};
  put_line(out, micros_of(time), level, spans, target, message, colour);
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

void event(Level level, std::string_view target, std::string_view message) {
  const Subscriber* subscriber = installed.load(std::memory_order_acquire);
  if (subscriber == nullptr) return;
  const auto now = std::chrono::system_clock::now();
  for (const auto& layer : subscriber->layers) {
    if (!layer->filter.enabled(level, target)) continue;
    std::vector<std::string_view> spans;
    for (const auto& span : span_stack) {
      if (layer->filter.enabled(span.level, span.target)) spans.push_back(span.name);
    }
    write_line(*layer, format_line(now, level, spans, target, message, layer->colour));
  }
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
  const std::int64_t micros = static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
  for (const auto& layer : subscriber->layers) {
    if (!layer->filter.enabled(Level::Error, target)) continue;
    std::array<std::string_view, 16> spans;
    std::size_t span_count = 0;
    for (const auto& span : span_stack) {
      if (span_count < spans.size() && layer->filter.enabled(span.level, span.target)) {
        spans[span_count++] = span.name;
      }
    }
    char buffer[4096];
    FixedOut out{buffer, sizeof buffer};
    put_line(out, micros, Level::Error, std::span(spans.data(), span_count), target, message, layer->colour);
    if (out.truncated) buffer[out.size - 1] = '\n';
    // No lock: the crashing thread may hold it, and the process ends right after this record.
    write_all(layer->fd, std::string_view(buffer, out.size));
    if (tail != nullptr) tail(layer->fd);
  }
}

Span::Span(Level level, std::string name, std::string_view target) : entered_(true) {
  span_stack.push_back({std::move(name), level, std::string(target)});
}

Span::~Span() {
  if (entered_ && !span_stack.empty()) span_stack.pop_back();
}

}  // namespace velmoran_analysis::logging
