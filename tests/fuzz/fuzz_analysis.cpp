// One analysis as the server answers it, taken on as list and save take it: into the store record, its
// debug form and its file text, which must read back into the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "fuzz_check.hpp"
#include "json/read.hpp"
#include "json/value.hpp"
#include "json/write.hpp"
#include "models/analysis.hpp"
#include "velmoran_analysis/store/analysis_essentials.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmoran_fuzz::check;
  const auto text = velmoran_fuzz::as_text(data, size);
  auto analysis = json::from_str<models::Analysis>(text);
  if (!analysis) {
    velmoran_fuzz::check_position(analysis.error(), text);
    return 0;
  }
  const auto value = json::parse_value(text);
  check(value || velmoran_fuzz::kept_value_only(value.error()), "an analysis that reads is JSON");

  const auto essentials =
      velmoran_analysis::AnalysisEssentials::from_analysis("c", "v", std::move(*analysis));
  check(!essentials.debug_pretty().empty(), "the debug form is there");
  const std::string file_text = json::to_string_pretty_with_nulls(essentials);
  const auto again = json::from_str<velmoran_analysis::AnalysisEssentials>(file_text);
  check(again.has_value(), "the store text of a server analysis reads back");
  check(*again == essentials, "the store text of a server analysis reads back unchanged");
  return 0;
}
