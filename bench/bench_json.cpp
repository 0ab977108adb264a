// Reading a ~20 MB project list into records and writing it back, beside RapidJSON's SAX reader and
// simdjson's On-Demand reader doing comparable work (every value visited, UTF-8 checked).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/reader.h>
#include <simdjson.h>

#include "bench_data.hpp"
#include "bench_records.hpp"
#include "json/read.hpp"
#include "json/write.hpp"

namespace {

const std::string& answer() {
  static const std::string text = bench::project_list_answer(20u << 20);
  return text;
}

void read_records(benchmark::State& state) {
  const std::string& text = answer();
  for (auto _ : state) {
    auto projects = json::from_str<std::vector<bench::Project>>(text);
    if (!projects) {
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
    auto projects = json::from_str<std::vector<bench::Project>>(text);
    if (!projects) {
      state.SkipWithError(projects.error().display().c_str());
      return;
    }
    state.PauseTiming();
    projects->clear();
    projects->shrink_to_fit();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void write_records(benchmark::State& state) {
  const auto projects = json::from_str<std::vector<bench::Project>>(answer());
  if (!projects) {
    state.SkipWithError(projects.error().display().c_str());
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = json::to_string(*projects);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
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

void rapidjson_sax(benchmark::State& state) {
  const std::string& text = answer();
  for (auto _ : state) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.c_str());
    TouchAll handler;
    constexpr unsigned flags = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag;
    if (!reader.Parse<flags>(stream, handler)) {
      state.SkipWithError("RapidJSON failed");
      return;
    }
    benchmark::DoNotOptimize(handler.sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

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

void simdjson_on_demand(benchmark::State& state) {
  const simdjson::padded_string text(answer());
  for (auto _ : state) {
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    std::uint64_t sum = 0;
    simdjson::ondemand::array projects;
    auto error = parser.iterate(text).get(document);
    if (!error) error = document.get_array().get(projects);
    if (!error) {
      for (auto element : projects) {
        simdjson::ondemand::object project;
        if ((error = element.get_object().get(project))) break;
        if ((error = walk_object(project, sum))) break;
      }
    }
    if (error) {
      state.SkipWithError(simdjson::error_message(error));
      return;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(read_records)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(read_records_kept)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(write_records)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(rapidjson_sax)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(simdjson_on_demand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
