#pragma once
// Sequential analysis lookups over one reused connection, timed beside wrk on the same URL.

#include <cstddef>
#include <optional>
#include <string>

#include <tl/expected.hpp>

namespace bench {

struct LookupRound {
  double wall_us_per_request = 0;
  double cpu_us_per_request = 0;  // user + system of this whole process
};

// Returns the time of `count` sequential retrieve_analysis calls for the finding against the server at
// `base_url`, over one client; fails with the first error's text.
[[nodiscard]] tl::expected<LookupRound, std::string> time_lookups(const std::string& base_url,
                                                                  const std::string& project,
                                                                  const std::string& component,
                                                                  const std::string& vulnerability,
                                                                  std::size_t count);

// Returns wrk's mean time per request (1 / requests per second) for `wrk -t1 -c1 -dSECONDSs` on the URL
// with the benchmark's API key; fails when wrk cannot run or prints no rate.
[[nodiscard]] tl::expected<double, std::string> time_wrk(const std::string& url, int seconds);

}  // namespace bench
