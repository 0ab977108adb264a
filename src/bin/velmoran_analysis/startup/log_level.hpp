#pragma once

namespace velmoran_analysis::logging {

// In order of verbosity: a filter that records one level records every level before it.
enum class Level : unsigned char { Error = 1, Warn, Info, Debug, Trace };

}  // namespace velmoran_analysis::logging
