#pragma once
// The per-project-version lookups of list, save and apply: its vulnerabilities, and the analysis of one of
// its findings.

#include <optional>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "apis/configuration.hpp"
#include "models/analysis.hpp"
#include "models/vulnerability.hpp"
#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

// The project version's vulnerabilities in the server's order, suppressed ones only when asked for; fails
// with VelmoranGetVulnerabilitiesByProjectError.
[[nodiscard]] asio::awaitable<tl::expected<std::vector<models::Vulnerability>, Error>>
get_project_vulnerabilities(const apis::Configuration& velmoran_config, std::string_view project_uuid,
                            bool include_suppressed);

// The analysis of the finding, or nullopt when the server answers 404 (none yet, whatever its body); fails
// with VelmoranRetrieveAnalysisError on any other failure.
[[nodiscard]] asio::awaitable<tl::expected<std::optional<models::Analysis>, Error>>
get_project_component_vulnerability_analysis(const apis::Configuration& velmoran_config,
                                             std::string_view project_uuid, std::string_view component_uuid,
                                             std::string_view vulnerability_uuid);

}  // namespace velmoran_analysis
