// The vulnerabilities of a project version as the server answers them, components and analyses nested.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.hpp"
#include "json/read.hpp"
#include "json/value.hpp"
#include "models/vulnerability.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = velmoran_fuzz::as_text(data, size);
  const auto vulnerabilities = json::from_str<std::vector<models::Vulnerability>>(text);
  if (!vulnerabilities) {
    velmoran_fuzz::check_position(vulnerabilities.error(), text);
    return 0;
  }
  const auto value = json::parse_value(text);
  velmoran_fuzz::check(value || velmoran_fuzz::kept_value_only(value.error()), "a list that reads is JSON");
  return 0;
}
