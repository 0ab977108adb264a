#pragma once
// The activate and deactivate commands: the active flag of the selected project versions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "apis/configuration.hpp"
#include "models/project.hpp"
#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

class VersionPattern;

enum class ActivationChange : std::uint8_t { Activate, Deactivate };

// The project as the server keeps it after sending the given one back as the whole record; fails with
// VelmoranUpdateProjectError.
[[nodiscard]] asio::awaitable<tl::expected<models::Project, Error>> update_project(
    const apis::Configuration& velmoran_config, models::Project project);

// Switches the active flag of the selected project versions (only printing it for a dry run); fails with the
// Error of the first request that fails.
[[nodiscard]] asio::awaitable<tl::expected<void, Error>> activate_or_deactivate_project_versions(
    const apis::Configuration& velmoran_config, std::string_view velmoran_frontend_url,
    const std::optional<std::string>& velmoran_project_name,
    const std::optional<std::string>& velmoran_project_version,
    const VersionPattern* velmoran_project_version_regex,  // null when no pattern
    bool include_inactive, const std::vector<std::string>& velmoran_tags, ActivationChange activation_change,
    bool dry_run);

}  // namespace velmoran_analysis
