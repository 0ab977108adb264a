#pragma once
// The line that names a project version in the commands' output: a link into the web front end, the name,
// the version and whether it is inactive.

#include <string>
#include <string_view>

#include "models/project.hpp"

namespace velmoran_analysis {

// What the header says in place of the version when the project has none.
enum class MissingVersion : bool {
  WithoutAVersion,   // "... Project "name" without a version" (list, activate, deactivate)
  NoProjectVersion,  // "... Project "name" version (no project version)" (save, apply)
};

// The header line with its final line feed; the front-end URL is used as it is. Cannot fail.
[[nodiscard]] std::string project_header(std::string_view frontend_url, const models::Project& project,
                                         MissingVersion missing_version = MissingVersion::WithoutAVersion);

}  // namespace velmoran_analysis
