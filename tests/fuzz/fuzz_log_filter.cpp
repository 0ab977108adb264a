// A log filter expression of any content, and the decision of the filter for targets taken from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.hpp"
#include "velmoran_analysis/startup/log_filter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmoran_analysis::LogFilter;
  using velmoran_analysis::logging::Level;
  const auto text = velmoran_fuzz::as_text(data, size);
  const auto filter = LogFilter::parse(text, Level::Warn);
  if (!filter) {
    velmoran_fuzz::check(!filter.error().description.empty(), "a rejection says why");
    (void)filter.error().debug();
    return 0;
  }
  for (const std::string_view target : {std::string_view("velmoran_analysis"), std::string_view(""), text}) {
    const auto max = filter->max_level(target);
    velmoran_fuzz::check(filter->enabled(Level::Error, target) == max.has_value(),
                         "a target with any level records errors");
  }
  return 0;
}
