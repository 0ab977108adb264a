/*
 * Parses a whole answer and folds what it meets into a running sum, which goes to DoNotOptimize so
 * that the compiler cannot drop the parsing. RapidJSON pushes events into TouchAll, while simdjson
 * is pulled: read_simdjson steps through the top-level array, and walk_object and walk recurse
 * into each other below it. The two sums weigh strings and containers differently, so they cannot
 * be compared with one another.
 */
#pragma once
// The two reference readers the record reader is measured against: RapidJSON's SAX reader and simdjson's
// On-Demand reader, each visiting every value of a JSON answer whose top level is an array of objects.
// Both are inline so that they are compiled at the benchmarks' -O3.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <rapidjson/reader.h>
#include <simdjson.h>

namespace bench {

// Touches every value so that no reader can skip work the record reader does.
struct TouchAll : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TouchAll> {
  // Unsigned, so it wraps around rather than overflows; its value carries no meaning.
  std::uint64_t sum = 0;
  bool Null() { return ++sum, true; }
  bool Bool(bool b) { return sum += b, true; }
  // A negative number wraps in the cast: -1 becomes 2^64 - 1, which lowers the sum by one.
  // Returning true lets the parser go on; false would end the parse with an error.
  bool Int(int i) { return sum += static_cast<std::uint64_t>(i), true; }
  bool Uint(unsigned u) { return sum += u, true; }
  bool Int64(std::int64_t i) { return sum += static_cast<std::uint64_t>(i), true; }
  bool Uint64(std::uint64_t u) { return sum += u, true; }
  bool Double(double d) { return sum += static_cast<std::uint64_t>(d), true; }
  // Reading the first byte touches the text as well as its length: "CVE" adds 3 + 67 = 70, an
  // empty string 0.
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

// Declared ahead because walk_object and walk call each other.
inline simdjson::error_code walk(simdjson::ondemand::value value, std::uint64_t& sum);

// Stops at the first error and passes it up. On-Demand moves forward through the text, so a
// field's value is walked to its end before the loop asks for the next field.
inline simdjson::error_code walk_object(simdjson::ondemand::object object, std::uint64_t& sum) {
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

inline simdjson::error_code walk(simdjson::ondemand::value value, std::uint64_t& sum) {
  simdjson::ondemand::json_type type;
  // Looking at the type does not consume the value, so the getter in the chosen case can still
  // read it.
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
      // On-Demand decodes lazily, so the escapes are only resolved because the string is asked for
      // here.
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
inline std::string read_rapidjson(const std::string& text) {
  rapidjson::Reader reader;
  rapidjson::StringStream stream(text.c_str());
  TouchAll handler;
  // Validation makes RapidJSON check the text's encoding, which simdjson does by itself while
  // indexing.
  constexpr unsigned flags = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag;
  if (!reader.Parse<flags>(stream, handler)) return "RapidJSON failed";
  benchmark::DoNotOptimize(handler.sum);
  return "";
}

inline std::string read_simdjson(const simdjson::padded_string& text) {
  simdjson::ondemand::parser parser;  // fresh per parse, as a client reading one answer would
  simdjson::ondemand::document document;
  simdjson::ondemand::array array;
  std::uint64_t sum = 0;
  auto error = parser.iterate(text).get(document);
  // Each step runs only if the one before it succeeded, so error keeps the first failure; a top
  // level that is not an array fails here.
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

}  // namespace bench
