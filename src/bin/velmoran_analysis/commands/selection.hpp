#pragma once
// The selection of project versions that every command works on: the server filters by name, activity and
// root status; the version, the version pattern and the tags are checked here.

#include <optional>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "apis/configuration.hpp"
#include "models/project.hpp"
#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

class VersionPattern;

// The selected project versions in the server's order, after paging through every matching project; fails
// with VelmoranGetProjectsError when any page fails or a full page repeats the one before it, and with
// VersionRegexMatchError when the search of a version runs past the pattern's limits.
[[nodiscard]] asio::awaitable<tl::expected<std::vector<models::Project>, Error>> get_projects(
    const apis::Configuration& velmoran_config, const std::optional<std::string>& velmoran_project_name,
    const std::optional<std::string>& velmoran_project_version,
    const VersionPattern* velmoran_project_version_regex,  // null when no pattern
    bool include_inactive, const std::vector<std::string>& velmoran_tags);

// Whether the project passes the version, pattern and tag checks; a project without a version or without
// a tags member passes the checks on them whatever was asked. Fails with VersionRegexMatchError.
[[nodiscard]] tl::expected<bool, Error> is_selected(
    const models::Project& project, const std::optional<std::string>& velmoran_project_version,
    const VersionPattern* velmoran_project_version_regex, const std::vector<std::string>& velmoran_tags);

}  // namespace velmoran_analysis
