// The process entry: runtime, log layers, crash logger, the run routine and the exit status.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <tl/expected.hpp>

#include "apis/apis.hpp"
#include "http/log.hpp"
#include "text/utf8.hpp"
#include "velmoran_analysis/startup/allocator.hpp"
#include "velmoran_analysis/startup/crash_logger.hpp"
#include "velmoran_analysis/error.hpp"
#include "velmoran_analysis/startup/log_filter.hpp"
#include "velmoran_analysis/startup/logging.hpp"
#include "velmoran_analysis/cli/run.hpp"
#include "velmoran_analysis/store/signal_cleanup.hpp"

namespace {

using velmoran_analysis::Error;
using velmoran_analysis::logging::Level;

constexpr const char* console_filter_variable = "ZARN_VELMORAN_UTILS_CONSOLE_LOG";
constexpr const char* file_filter_variable = "ZARN_VELMORAN_UTILS_LOG";
constexpr const char* log_dir_variable = "ZARN_VELMORAN_UTILS_LOG_DIR";
constexpr const char* log_file_variable = "ZARN_VELMORAN_UTILS_LOG_FILE";
constexpr const char* default_log_file = "zarn_velmoran_utils.log";

// The variable's value when it is set and valid UTF-8.
std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !text::is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

bool colour_wanted() {
  const auto no_color = env_text("NO_COLOR");
  return !no_color || no_color->empty();
}

tl::expected<velmoran_analysis::LogFilter, Error> filter_from(const char* variable, Level default_level) {
  auto filter = velmoran_analysis::LogFilter::parse(env_text(variable).value_or(""), default_level);
  if (!filter) {
    return tl::unexpected(Error(velmoran_analysis::error_kind::LogFilterParseError{
        {filter.error().display(), filter.error().debug()}}));
  }
  return std::move(*filter);
}

int open_for_append(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

// The log file opened for appending, its directory tree created when missing; a failure ends the
// process, since there is no log yet to report it through.
int open_log_file(const std::filesystem::path& path) {
  int fd = open_for_append(path);
  if (fd >= 0) return fd;
  int code = errno;
  std::error_code created;
  if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), created);
  if (created) {
    code = created.value();
  } else {
    fd = open_for_append(path);
    if (fd >= 0) return fd;
    code = errno;
  }
  velmoran_analysis::fatal(fmt::format("Failed setting up the log file {}: {}",
                                       text::lossy_utf8(path.native()),
                                       apis::IoError::from_errno(code).display()));
}

// A closed standard descriptor would be handed to the next file or socket opened, so that command output
// could land in a store file or on the server's connection. Each closed one is taken by /dev/null opened
// read-only: writes to it still fail with EBADF, as on the closed descriptor.
void occupy_closed_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is this one, since those below it are open.
    if (::open("/dev/null", O_RDONLY) < 0) return;
  }
}

// The whole text and a line feed on standard error; a NUL in it does not end it.
void report_on_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// libcurl's verbose lines are formatted only when some layer records them. They are the HTTP client's
// connection work, not a step of do_stuff, so they carry no span although they run on its thread.
void install_http_trace_hook() {
  if (velmoran_analysis::logging::most_verbose_level(http::trace_target) != Level::Trace) return;
  http::set_trace_hook([](std::string_view target, std::string_view line) {
    velmoran_analysis::logging::event_outside_spans(Level::Trace, target, line);
  });
}

// Completes with the exit status, or with the filter error that the caller reports.
asio::awaitable<tl::expected<int, Error>> main_routine(int argc, char** argv) {
  auto console_filter = filter_from(console_filter_variable, Level::Warn);
  if (!console_filter) co_return tl::unexpected(std::move(console_filter.error()));
  auto file_filter = filter_from(file_filter_variable, Level::Trace);
  if (!file_filter) co_return tl::unexpected(std::move(file_filter.error()));

  std::vector<velmoran_analysis::logging::Layer> layers;
  layers.push_back({std::move(*console_filter), STDOUT_FILENO, colour_wanted()});
  if (const auto dir = env_text(log_dir_variable)) {
    const std::filesystem::path path =
        std::filesystem::path(*dir) / env_text(log_file_variable).value_or(default_log_file);
    layers.push_back({std::move(*file_filter), open_log_file(path), colour_wanted()});
  }
  velmoran_analysis::logging::install(std::move(layers));
  install_http_trace_hook();
  velmoran_analysis::install_crash_logger();
  velmoran_analysis::install_store_signal_handling();

  std::optional<tl::expected<velmoran_analysis::RunOutcome, Error>> outcome;
  {
    const velmoran_analysis::logging::Span span(Level::Info, "do_stuff");
    outcome.emplace(co_await velmoran_analysis::do_stuff(argc, argv));
  }

  if (!*outcome) {
    const std::string message = outcome->error().to_string();
    velmoran_analysis::logging::event(Level::Error, velmoran_analysis::logging::tool_target, message);
    std::fflush(stdout);
    report_on_stderr(message);
    std::_Exit(1);
  }
  if (**outcome == velmoran_analysis::RunOutcome::Refused) co_return 1;
  velmoran_analysis::logging::event(Level::Debug, velmoran_analysis::logging::tool_target, "Exiting");
  co_return 0;
}

}  // namespace

int main(int argc, char** argv) {
  occupy_closed_standard_descriptors();
  velmoran_analysis::configure_allocator();
  std::optional<asio::io_context> runtime;
  try {
    runtime.emplace();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Failed building the Runtime: %s\n", e.what());
    return velmoran_analysis::fatal_exit_status;
  }

  std::optional<tl::expected<int, Error>> result;
  std::exception_ptr failure;
  asio::co_spawn(*runtime, main_routine(argc, argv),
                 [&](std::exception_ptr thrown, tl::expected<int, Error> completed) {
                   failure = thrown;
                   if (!thrown) result.emplace(std::move(completed));
                   runtime->stop();
                 });
  runtime->run();
  // An exception that escaped the routine is a crash; rethrown here it reaches the crash logger.
  if (failure) std::rethrow_exception(failure);
  if (!result) return velmoran_analysis::fatal_exit_status;

  std::fflush(stdout);
  if (!*result) {
    report_on_stderr("Error: " + result->error().debug());
    return 1;
  }
  return **result;
}
