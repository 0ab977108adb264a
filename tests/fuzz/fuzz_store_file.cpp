// A store file of any content, read as apply reads it. A record that reads prints within its fixed
// number of lines, and written again as a store file reads back equal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_check.hpp"
#include "support/files.hpp"
#include "velmoran_analysis/store/analysis_essentials.hpp"
#include "velmoran_analysis/store/analysis_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmoran_analysis::AnalysisEssentials;
  using velmoran_fuzz::check;
  // A fresh folder for each input: libFuzzer ends its process without running static destructors, so a
  // folder kept for the whole run would be left behind.
  const velmoran_test::TempDir folder;
  const auto input = velmoran_analysis::store_path(folder.path(), "log4j-core", "CVE-2021-44228");
  check(velmoran_test::write_text_file(input.path(), velmoran_fuzz::as_text(data, size)),
        "the input file can be written");
  const auto record = AnalysisEssentials::read_from_file(input);
  if (!record) {
    const auto* parse =
        record.error().as<velmoran_analysis::error_kind::FailedToConvertJsonToAnalysisEssentials>();
    check(parse != nullptr, "a readable file fails only in parsing");
    velmoran_fuzz::check_position(parse->cause, velmoran_fuzz::as_text(data, size));
    return 0;
  }

  const std::string debug = record->debug_pretty();
  const auto lines = 1 + std::count(debug.begin(), debug.end(), '\n');
  const auto expected = 9 + (record->analysis_details ? 2 : 0) + (record->is_suppressed ? 2 : 0);
  check(lines == expected, "the debug form has one line per member whatever the texts hold");

  const auto output = velmoran_analysis::store_path(folder.path(), "written", "again");
  const auto written = record->write_to_file(output);
  check(written.has_value(), "a record that was read can be written");
  const auto again = AnalysisEssentials::read_from_file(output);
  check(again.has_value(), "a written record reads back");
  check(*again == *record, "a written record reads back unchanged");
  return 0;
}
