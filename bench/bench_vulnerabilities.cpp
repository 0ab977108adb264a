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

#include <rapidjson/reader.h>
#include <simdjson.h>

#include "json/read.hpp"
#include "models/vulnerability.hpp"
#include "vulnerability_data.hpp"

namespace {

constexpr std::size_t answer_bytes = 50u << 20;

const std::string& answer() {
  static const std::string text = bench::vulnerability_list_answer(answer_bytes);
  return text;
}

// Touches every value so that no reader can skip work the record reader does.
struct TouchAll : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TouchAll> {
  std::uint64_t sum = 0;
  bool Null() { return ++sum, true; }
  bool Bool(bool b) { return sum += b, true; }
  bool Int(int i) { return sum += static_cast<std::uint64_t>(i), true; }
  bool Uint(unsigned u) { return sum += u, true; }
  bool Int64(std::int64_t i) { return sum += static_cast<std::uint64_t>(i), true; }
  bool Uint64(std::uint64_t u) { return sum += u, true; }
  bool Double(double d) { return sum += static_cast<std::uint64_t>(d), true; }
  bool String(const char* s, rapidjson::SizeType length, bool) {
    return sum += length + static_cast<unsigned char>(length ? s[0] : 0), true;
  }
  bool Key(const char* s, rapidjson::SizeType length, bool) {
    return sum += length + static_cast<unsigned char>(s[0]), true;
  }
  bool StartObject() { return true; }
  bool EndObject(rapidjson::SizeType n) { return sum += n, true; }
  bool StartArray() { return true; }
  bool EndArray(rapidjson::SizeType n) { return sum += n, true; }
};

simdjson::error_code walk(simdjson::ondemand::value value, std::uint64_t& sum);

simdjson::error_code walk_object(simdjson::ondemand::object object, std::uint64_t& sum) {
  for (auto field : object) {
    std::string_view key;
    if (auto error = field.unescaped_key().get(key)) return error;
    sum += key.size();
    simdjson::ondemand::value value;
    if (auto error = field.value().get(value)) return error;
    if (auto error = walk(value, sum)) return error;
  }
  return simdjson::SUCCESS;
}

simdjson::error_code walk(simdjson::ondemand::value value, std::uint64_t& sum) {
  simdjson::ondemand::json_type type;
  if (auto error = value.type().get(type)) return error;
  switch (type) {
    case simdjson::ondemand::json_type::object: {
      simdjson::ondemand::object object;
      if (auto error = value.get_object().get(object)) return error;
      return walk_object(object, sum);
    }
    case simdjson::ondemand::json_type::array: {
      simdjson::ondemand::array array;
      if (auto error = value.get_array().get(array)) return error;
      for (auto element : array) {
        simdjson::ondemand::value inner;
        if (auto error = element.get(inner)) return error;
        if (auto error = walk(inner, sum)) return error;
      }
      return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::string: {
      std::string_view text;
      if (auto error = value.get_string().get(text)) return error;
      sum += text.size();
      return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::number: {
      simdjson::ondemand::number number;
      if (auto error = value.get_number().get(number)) return error;
      sum += static_cast<std::uint64_t>(number.as_double());
      return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::boolean: {
      bool b = false;
      if (auto error = value.get_bool().get(b)) return error;
      sum += b;
      return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::null: {
      ++sum;
      return value.is_null().error();
    }
  }
  return simdjson::SUCCESS;
}

// Each reader returns an empty text on success, else what went wrong.
std::string read_records(std::string_view text) {
  auto records = json::from_str<std::vector<models::Vulnerability>>(text);
  if (!records) return records.error().display();
  benchmark::DoNotOptimize(records->data());
  return records->empty() ? "no records" : "";
}

std::string read_rapidjson(const std::string& text) {
  rapidjson::Reader reader;
  rapidjson::StringStream stream(text.c_str());
  TouchAll handler;
  constexpr unsigned flags = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag;
  if (!reader.Parse<flags>(stream, handler)) return "RapidJSON failed";
  benchmark::DoNotOptimize(handler.sum);
  return "";
}

std::string read_simdjson(const simdjson::padded_string& text) {
  simdjson::ondemand::parser parser;  // fresh per parse, as a client reading one answer would
  simdjson::ondemand::document document;
  simdjson::ondemand::array array;
  std::uint64_t sum = 0;
  auto error = parser.iterate(text).get(document);
  if (!error) error = document.get_array().get(array);
  if (!error) {
    for (auto element : array) {
      simdjson::ondemand::object object;
      if ((error = element.get_object().get(object))) break;
      if ((error = walk_object(object, sum))) break;
    }
  }
  if (error) return simdjson::error_message(error);
  benchmark::DoNotOptimize(sum);
  return "";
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
  run(state, [] { return read_rapidjson(answer()); });
}
void vulnerability_simdjson_on_demand(benchmark::State& state) {
  const simdjson::padded_string text(answer());
  run(state, [&] { return read_simdjson(text); });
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
    failure = read_rapidjson(text);
  } else if (reader == "simdjson") {
    failure = read_simdjson(*padded);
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

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--peak-memory") return peak_memory(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
