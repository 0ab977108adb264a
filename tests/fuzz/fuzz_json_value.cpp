// Any text as a generic JSON value, and the same text as an ignored member of a record: the value
// reader and the skipping reader must agree on syntax; only the checks that skipping leaves out may
// set them apart.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.hpp"
#include "json/read.hpp"
#include "json/value.hpp"
#include "velmoran_analysis/store/analysis_essentials.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmoran_fuzz::check;
  const auto text = velmoran_fuzz::as_text(data, size);
  const auto value = json::parse_value(text);
  if (value) {
    check(!value->debug().empty(), "a value has a debug form");
  } else {
    velmoran_fuzz::check_position(value.error(), text);
  }

  std::string record = R"({"component_name":"c","vuln_id":"v","ignored":)";
  record.append(text);
  record +=
      R"(,"analysis_state":"EXPLOITABLE","analysis_justification":"NOT_SET","analysis_response":"UPDATE"})";
  const auto skipped = json::from_str<velmoran_analysis::AnalysisEssentials>(record);
  if (value) check(skipped.has_value(), "a value that reads can be skipped");
  // A text with more after its value can be the start of further members, so it proves nothing here.
  if (skipped && !value && value.error().message != json::messages::trailing_characters) {
    check(velmoran_fuzz::kept_value_only(value.error()), "skipping checks the same syntax");
  }
  return 0;
}
