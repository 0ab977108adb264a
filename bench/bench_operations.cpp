// velmoran_bench_operations [--url BASE_URL] [--count N] [--rounds R] [--wrk-seconds S (0: no wrk)]
// Without --url it serves one generated finding from an in-process test server; with --url it uses a
// separately started velmoran_test_server (serving `velmoran_bench_generate findings 1 1 1`), so that this
// process's CPU time is the client's alone. Prints the median of R rounds of N lookups and of R wrk runs.

#include "bench_operations.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

#include "apis/analysis_api.hpp"
#include "apis/configuration.hpp"
#include "server/test_server.hpp"
#include "velmoran_analysis/startup/allocator.hpp"
#include "vulnerability_data.hpp"

namespace bench {

namespace {

// Both the client's lookups and wrk's header use this key, so the two send the same one. time_wrk
// puts it inside single quotes in a shell command, so it must not contain a single quote.
constexpr const char* api_key = "bench-key";

// RUSAGE_SELF adds up all threads of the process, including those of an in-process server. The
// total runs from process start, so callers subtract two readings. 2 s and 500,000 us give 2.5.
double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Awaiting each call before starting the next keeps the requests strictly sequential. The
// parameters are references held across suspensions, so the caller's objects must outlive the
// io.run() that drives this. The result is the first error's text, or nullopt when every lookup
// succeeded.
asio::awaitable<std::optional<std::string>> lookups(const apis::Configuration& configuration,
                                                    const std::string& project, const std::string& component,
                                                    const std::string& vulnerability, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    auto analysis = co_await apis::analysis_api::retrieve_analysis(configuration, component, vulnerability,
                                                                   std::string_view(project));
    if (!analysis) co_return analysis.error().debug();
  }
  co_return std::nullopt;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. With an
// even count it returns the upper of the two middle values: for 4 values, index 2, the third
// smallest.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

// Each call creates its own client, so no round inherits a connection from the one before. count
// must be above zero, because both times are divided by it.
tl::expected<LookupRound, std::string> time_lookups(const std::string& base_url, const std::string& project,
                                                    const std::string& component,
                                                    const std::string& vulnerability, std::size_t count) {
  auto client = http::Client::create();
  if (!client) return tl::unexpected(client.error().debug());
  apis::Configuration configuration;
  configuration.base_path = base_url;
  configuration.client = *client;
  configuration.api_key = apis::configuration::ApiKey{std::nullopt, api_key};
  asio::io_context io;
  // One warm-up call opens the connection, so the rounds measure reuse only.
  auto warm =
      asio::co_spawn(io, lookups(configuration, project, component, vulnerability, 1), asio::use_future);
  // run() works on this thread and returns once the coroutine has finished, so the get() below
  // finds its result ready.
  io.run();
  if (auto failure = warm.get()) return tl::unexpected(*failure);
  // A run() that has run out of work leaves the context stopped. Without restart() the next run()
  // would return at once, the lookups would never start and done.get() would wait forever.
  io.restart();
  // CPU time is read before the wall clock starts and again after it has been taken, so the
  // getrusage calls are not part of the wall time.
  const double cpu_before = cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  auto done =
      asio::co_spawn(io, lookups(configuration, project, component, vulnerability, count), asio::use_future);
  io.run();
  const auto wall =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  const double cpu = (cpu_seconds() - cpu_before) * 1e6;
  // A round with a failed lookup yields the error and no timing, since it stopped before reaching
  // count.
  if (auto failure = done.get()) return tl::unexpected(*failure);
  const auto n = static_cast<double>(count);
  // Both figures are in microseconds: 5000 lookups in 0.5 s are 500,000 / 5000 = 100 us each.
  return LookupRound{wall / n, cpu / n};
}

tl::expected<double, std::string> time_wrk(const std::string& url, int seconds) {
  // The URL is built here from generated UUIDs only, so quoting it is enough.
  const std::string command =
      "wrk -t1 -c1 -d" + std::to_string(seconds) + "s -H 'X-Api-Key: " + api_key + "' '" + url + "' 2>&1";
  // The deleter runs pclose on every return path, which also waits for the command to end. Because
  // of 2>&1, messages on standard error land in the output and so in the error texts below.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  // popen starts a shell, so a missing wrk does not show up here. It shows up as output without a
  // rate.
  if (!pipe) return tl::unexpected(std::string("cannot start wrk"));
  std::string output;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  // wrk prints a rate even when answers had an error status, so this test has to come before the
  // rate is used.
  if (output.find("Non-2xx") != std::string::npos) return tl::unexpected("wrk saw failures:\n" + output);
  const auto at = output.find("Requests/sec:");
  if (at == std::string::npos) return tl::unexpected("wrk printed no rate:\n" + output);
  // 13 is the length of "Requests/sec:". The spaces after it must be skipped because from_chars
  // accepts no leading blanks.
  const auto first = output.find_first_not_of(' ', at + 13);
  const auto last = output.find_first_of(" \n", first);
  double rate = 0;
  const auto [end, error] = std::from_chars(output.data() + first, output.data() + last, rate);
  if (error != std::errc{} || rate <= 0) return tl::unexpected("wrk printed no rate:\n" + output);
  // With one connection and one request at a time, the inverse of the rate is the time per
  // request: 8000 requests/s give 125 us.
  return 1e6 / rate;
}

}  // namespace bench

namespace {

// An unset url means an in-process server is started, and wrk_seconds of 0 leaves wrk out.
struct Options {
  std::optional<std::string> url;
  std::size_t count = 5000;
  std::size_t rounds = 5;
  int wrk_seconds = 5;
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  // Arguments are taken as name and value pairs; when a name is repeated, the last value wins.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value must be a positive number: "12x" fails because parsing stops at the x, and
    // "0" fails the last test.
    const bool is_number = error == std::errc{} && end == value.data() + value.size() && number > 0;
    if (name == "--url") {
      options.url = std::string(value);
    } else if (name == "--count" && is_number) {
      options.count = number;
    } else if (name == "--rounds" && is_number) {
      options.rounds = number;
    } else if (name == "--wrk-seconds" && (is_number || value == "0") && number < 3600) {  // 0: no wrk
      // For "0" the parsed number is 0 as well, so it is stored unchanged. The limit of 3599 keeps
      // the cast to int within range.
      options.wrk_seconds = static_cast<int>(number);
    } else {
      return std::nullopt;
    }
  }
  // argv[0] plus complete pairs makes argc odd. An even argc means a last option without its
  // value, which the loop never looked at: "--url" alone gives argc 2.
  if (argc % 2 == 0) return std::nullopt;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  velmoran_analysis::configure_allocator();
  const auto options = parse(argc, argv);
  if (!options) {
    std::fputs(
        "usage: velmoran_bench_operations [--url BASE_URL] [--count N] [--rounds R] [--wrk-seconds S]\n",
        stderr);
    return 2;
  }
  // Declared outside the branch so that the server lives until main returns. It stays null with
  // --url, and the summary uses that to tell the two cases apart.
  std::unique_ptr<velmoran::test::TestServer> server;
  std::string base_url;
  if (options->url) {
    base_url = *options->url;
  } else {
    try {
      // One project version with one vulnerability of one component, hence a single finding.
      server = std::make_unique<velmoran::test::TestServer>(bench::server_data(1, 1, 1));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "cannot start the test server: %s\n", e.what());
      return 1;
    }
    base_url = server->base_url();
  }
  // The finding `velmoran_bench_generate findings 1 1 1` and server_data(1, 1, 1) hold.
  const std::string project = bench::numbered_uuid('b', 0);
  const std::string component = "c0000000-0000-4000-8000-000000000000";
  const std::string vulnerability = bench::numbered_uuid('7', 0);
  // wrk asks for the same finding as the client, so the two times can be compared.
  const std::string url = base_url + "/v1/analysis?project=" + project + "&component=" + component +
                          "&vulnerability=" + vulnerability;
  std::vector<double> wall;
  std::vector<double> cpu;
  std::vector<double> wrk;
  // Client and wrk take turns within each round, so a slow spell of the machine tends to touch
  // both. Any failure ends the whole run, so the medians always cover all rounds.
  for (std::size_t round = 0; round < options->rounds; ++round) {
    const auto lookups = bench::time_lookups(base_url, project, component, vulnerability, options->count);
    if (!lookups) {
      std::fprintf(stderr, "lookups failed: %s\n", lookups.error().c_str());
      return 1;
    }
    // Without wrk, a 0.0 stands in for its time and appears as such in the line for the round.
    const auto wrk_round = options->wrk_seconds > 0 ? bench::time_wrk(url, options->wrk_seconds)
                                                    : tl::expected<double, std::string>(0.0);
    if (!wrk_round) {
      std::fprintf(stderr, "%s\n", wrk_round.error().c_str());
      return 1;
    }
    wall.push_back(lookups->wall_us_per_request);
    cpu.push_back(lookups->cpu_us_per_request);
    wrk.push_back(*wrk_round);
    std::printf("round %zu: client %.1f us/request (cpu %.1f us), wrk %.1f us/request\n", round + 1,
                lookups->wall_us_per_request, lookups->cpu_us_per_request, *wrk_round);
  }
  // parse() rejects zero rounds, so the lists given to median() hold at least one value.
  const double client = bench::median(wall);
  // Without wrk the client's own median serves as the reference, which avoids dividing by 0.0 and
  // makes the ratio 1.00. With wrk, 150 us against 125 us gives 1.20.
  const double reference = options->wrk_seconds > 0 ? bench::median(wrk) : client;
  std::printf(
      "median over %zu rounds of %zu lookups (%s server): client %.1f us/request, wrk %.1f us/request, "
      "ratio %.2f; client process cpu %.1f us/request%s\n",
      options->rounds, options->count, server ? "in-process" : "separate", client, reference,
      client / reference, bench::median(cpu), server ? " (includes the server's threads)" : "");
  return 0;
}
