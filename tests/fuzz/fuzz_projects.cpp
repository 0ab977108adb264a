// A page of projects as the server answers it. A list that reads is written back and must read again
// into the same text: what activate sends is what it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "json/read.hpp"
#include "json/value.hpp"
#include "json/write.hpp"
#include "models/project.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmoran_fuzz::check;
  const auto text = velmoran_fuzz::as_text(data, size);
  const auto projects = json::from_str<std::vector<models::Project>>(text);
  if (!projects) {
    velmoran_fuzz::check_position(projects.error(), text);
    return 0;
  }
  const auto value = json::parse_value(text);
  check(value || velmoran_fuzz::kept_value_only(value.error()), "a list that reads is JSON");

  const std::string written = json::to_string(*projects);
  const auto again = json::from_str<std::vector<models::Project>>(written);
  check(again.has_value(), "written projects read back");
  check(json::to_string(*again) == written, "written projects read back unchanged");
  return 0;
}
