#pragma once
// The list command: the selected project versions as links, optionally with their findings.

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

// Prints the selected project versions; fails with the Error of the first request that fails.
[[nodiscard]] asio::awaitable<tl::expected<void, Error>> list_project_versions(
    const apis::Configuration& velmoran_config, std::string_view velmoran_frontend_url,
    const std::optional<std::string>& velmoran_project_name,
    const std::optional<std::string>& velmoran_project_version,
    const VersionPattern* velmoran_project_version_regex,  // null when no pattern
    bool include_inactive, const std::vector<std::string>& velmoran_tags, bool include_vulnerabilities,
    bool skip_fully_analyzed_projects, bool skip_fully_analyzed_vulnerabilities,
    bool skip_analyzed_components);

}  // namespace velmoran_analysis
