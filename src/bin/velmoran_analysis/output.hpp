#pragma once
// Standard output of the commands: their results go nowhere else, and nothing else writes them.

#include <string_view>

#include <tl/expected.hpp>

#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

// Writes the text to standard output in one piece and flushes it, so that it is complete before the next
// request is sent or an error is reported. Fails with FailedToWriteStandardOutput when the text cannot be
// written whole (a full device, a closed descriptor); the caller ends its command there.
[[nodiscard]] tl::expected<void, Error> print_now(std::string_view text);

}  // namespace velmoran_analysis
