// Reading a ~50 MB vulnerability answer into finding records, beside RapidJSON's SAX reader and simdjson's
// On-Demand reader visiting every value of the same text. With "--peak-memory READER" it instead reads the
// answer once and prints the resident-set high-water mark the reading added, so each reader is measured in
// a process of its own.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "json/read.hpp"
#include "models/vulnerability.hpp"
#include "reference_readers.hpp"
#include "velmoran_analysis/startup/allocator.hpp"
#include "vulnerability_data.hpp"

namespace {

constexpr std::size_t answer_bytes = 50u << 20;

const std::string& answer() {
  static const std::string text = bench::vulnerability_list_answer(answer_bytes);
  return text;
}

// Each reader returns an empty text on success, else what went wrong.
std::string read_records(std::string_view text) {
  auto records = json::from_str<std::vector<models::Vulnerability>>(text);
  if (!records) return records.error().display();
  benchmark::DoNotOptimize(records->data());
  return records->empty() ? "no records" : "";
}

template <class Read>
void run(benchmark::State& state, const Read& read) {
  for (auto _ : state) {
    if (const std::string failure = read(); !failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer().size()));
}

void vulnerability_records(benchmark::State& state) {
  run(state, [] { return read_records(answer()); });
}
// The same reading with the records' release outside the timing: what a caller that keeps them pays.
void vulnerability_records_kept(benchmark::State& state) {
  for (auto _ : state) {
    auto records = json::from_str<std::vector<models::Vulnerability>>(answer());
    if (!records) {
      state.SkipWithError(records.error().display().c_str());
      return;
    }
    state.PauseTiming();
    records->clear();
    records->shrink_to_fit();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer().size()));
}
void vulnerability_rapidjson_sax(benchmark::State& state) {
  run(state, [] { return bench::read_rapidjson(answer()); });
}
void vulnerability_simdjson_on_demand(benchmark::State& state) {
  const simdjson::padded_string text(answer());
  run(state, [&] { return bench::read_simdjson(text); });
}

// Returns the named value of /proc/self/status in kB, or -1.
long status_kb(std::string_view name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':') {
      return std::stol(line.substr(name.size() + 1));
    }
  }
  return -1;
}

int peak_memory(std::string_view reader) {
  const std::string& text = answer();
  std::optional<simdjson::padded_string> padded;
  if (reader == "simdjson") padded.emplace(text);
  // Forget the generator's peak so that the high-water mark is the reading's alone.
  if (std::ofstream clear("/proc/self/clear_refs"); clear) clear << "5";
  const long before = status_kb("VmRSS");
  std::string failure;
  if (reader == "records") {
    failure = read_records(text);
  } else if (reader == "rapidjson") {
    failure = bench::read_rapidjson(text);
  } else if (reader == "simdjson") {
    failure = bench::read_simdjson(*padded);
  } else {
    std::fprintf(stderr, "unknown reader %.*s (records, rapidjson, simdjson)\n",
                 static_cast<int>(reader.size()), reader.data());
    return 2;
  }
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  const long peak = status_kb("VmHWM");
  const double mb = static_cast<double>(text.size()) / 1e6;
  std::printf(
      "%s: answer %.1f MB, RSS before reading %.1f MB, peak while reading %.1f MB (%.2fx the answer), "
      "added by reading %.1f MB (%.2fx)\n",
      std::string(reader).c_str(), mb, before / 1e3, peak / 1e3, peak / 1e3 / mb, (peak - before) / 1e3,
      (peak - before) / 1e3 / mb);
  return 0;
}

}  // namespace

BENCHMARK(vulnerability_records)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(vulnerability_records_kept)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(vulnerability_rapidjson_sax)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(vulnerability_simdjson_on_demand)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The records are read in a process set up as the tool's own.
int main(int argc, char** argv) {
  velmoran_analysis::configure_allocator();
  if (argc == 3 && std::string_view(argv[1]) == "--peak-memory") return peak_memory(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
