// Reading a ~20 MB project list into records and writing it back, beside RapidJSON's SAX reader and
// simdjson's On-Demand reader doing comparable work (every value visited, UTF-8 checked).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "bench_data.hpp"
#include "json/read.hpp"
#include "json/write.hpp"
#include "models/project.hpp"
#include "reference_readers.hpp"
#include "velmoran_analysis/startup/allocator.hpp"

namespace {

// The text is built on the first call and then shared by reference for the life of the process.
// Each benchmark here calls this before its loop starts, so generating the text is never timed.
// The size asked for is 20 << 20, or 20,971,520 bytes.
const std::string& answer() {
  static const std::string text = bench::project_list_answer(20u << 20);
  return text;
}

// The records are a local of the loop body, so each pass times both building them and destroying
// them.
void read_records(benchmark::State& state) {
  const std::string& text = answer();
  for (auto _ : state) {
    auto projects = json::from_str<std::vector<models::Project>>(text);
    if (!projects) {
      // The return matters as much as the call: it leaves the loop, so a failed reading reports
      // its error instead of a speed.
      state.SkipWithError(projects.error().display().c_str());
      return;
    }
    benchmark::DoNotOptimize(projects->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The same reading with the records' release outside the timing: what a caller that keeps them pays.
void read_records_kept(benchmark::State& state) {
  const std::string& text = answer();
  for (auto _ : state) {
    auto projects = json::from_str<std::vector<models::Project>>(text);
    if (!projects) {
      state.SkipWithError(projects.error().display().c_str());
      return;
    }
    state.PauseTiming();
    // clear() destroys the records but keeps the vector's buffer, and shrink_to_fit() asks for
    // that to be released too. The destructor, which runs after timing resumes, then has next to
    // nothing left to do.
    projects->clear();
    projects->shrink_to_fit();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void write_records(benchmark::State& state) {
  // Reading happens once, before the loop, so only the writing is timed.
  const auto projects = json::from_str<std::vector<models::Project>>(answer());
  if (!projects) {
    state.SkipWithError(projects.error().display().c_str());
    return;
  }
  // The rate is based on the text written, whose length need not equal that of the answer read.
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = json::to_string(*projects);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void rapidjson_sax(benchmark::State& state) {
  const std::string& text = answer();
  for (auto _ : state) {
    // An empty text means success. Declaring it in the if keeps the string alive while c_str() is
    // in use.
    if (const std::string failure = bench::read_rapidjson(text); !failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void simdjson_on_demand(benchmark::State& state) {
  // simdjson may read a little past the end of its input, so it needs a copy with padding behind
  // it. The copy is made before the loop and not timed.
  const simdjson::padded_string text(answer());
  for (auto _ : state) {
    if (const std::string failure = bench::read_simdjson(text); !failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

// Each benchmark runs five times, and only the aggregates, such as mean, median and deviation, are
// printed.
BENCHMARK(read_records)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(read_records_kept)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(write_records)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(rapidjson_sax)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(simdjson_on_demand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The records are read in a process set up as the tool's own.
int main(int argc, char** argv) {
  // This comes before the first benchmark, and so before answer() builds its text.
  velmoran_analysis::configure_allocator();
  // Initialize() takes the flags it knows out of argv; whatever remains is reported as
  // unrecognized and ends the program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
