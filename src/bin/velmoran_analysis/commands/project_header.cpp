/*
 * Builds one line of text from a project in one of three wordings: a present version wins, and the
 * caller's MissingVersion choice matters only when there is none.
 */
#include "velmoran_analysis/commands/project_header.hpp"

#include <fmt/format.h>

#include "text/debug.hpp"

namespace velmoran_analysis {

std::string project_header(std::string_view frontend_url, const models::Project& project,
                           MissingVersion missing_version) {
  // Anything but an explicit true counts as inactive: the server leaves the flag out for old records.
  const std::string_view inactive = project.active == true ? "" : " (inactive)";
  const std::string name = text::debug_quoted_strict(project.name);
  const std::string uuid = project.uuid.to_string();
  // The version goes in unquoted, and a present but empty one still takes this branch. An inactive
  // project app with version 1.2 gives a line ending in: Project "app" version 1.2 (inactive).
  if (project.version) {
    return fmt::format("{}/projects/{} Project {} version {}{}\n", frontend_url, uuid, name, *project.version,
                       inactive);
  }
  if (missing_version == MissingVersion::NoProjectVersion) {
    return fmt::format("{}/projects/{} Project {} version (no project version){}\n", frontend_url, uuid, name,
                       inactive);
  }
  return fmt::format("{}/projects/{} Project {} without a version{}\n", frontend_url, uuid, name, inactive);
}

}  // namespace velmoran_analysis
