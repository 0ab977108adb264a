#pragma once
// The save command: the analysis decisions of the selected project versions into the store.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "apis/configuration.hpp"
#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

class VersionPattern;

// Writes one store file per finding with an analysis, never replacing one; fails with the Error of the first
// request or file operation that fails.
[[nodiscard]] asio::awaitable<tl::expected<void, Error>> save_project_vulnerability_analysis(
    const apis::Configuration& velmoran_config, std::string_view velmoran_frontend_url,
    const std::optional<std::string>& velmoran_project_name,
    const std::optional<std::string>& velmoran_project_version,
    const VersionPattern* velmoran_project_version_regex,  // null when no pattern
    bool include_inactive, const std::vector<std::string>& velmoran_tags,
    const std::filesystem::path& analysis_store);

}  // namespace velmoran_analysis
