#include "velmoran_analysis/output.hpp"

#include <cstdio>

namespace velmoran_analysis {

void print_now(std::string_view text) {
  // What cannot be written to standard output is lost; there is nowhere better to report it.
  if (!text.empty()) static_cast<void>(std::fwrite(text.data(), 1, text.size(), stdout));
  static_cast<void>(std::fflush(stdout));
}

}  // namespace velmoran_analysis
