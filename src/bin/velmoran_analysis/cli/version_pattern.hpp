#pragma once
// The version pattern of the selection, compiled once per run.

#include <memory>
#include <string_view>

#include <re2/re2.h>
#include <tl/expected.hpp>

#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

// The pattern compiled with the engine's defaults (case-sensitive, UTF-8, unanchored). Fails with
// VersionRegexCompileError, whose text shows the pattern and marks the fault on several lines.
[[nodiscard]] tl::expected<std::unique_ptr<re2::RE2>, Error> compile_version_pattern(
    std::string_view pattern);

}  // namespace velmoran_analysis
