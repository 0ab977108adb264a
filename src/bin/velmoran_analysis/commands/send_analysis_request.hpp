#pragma once
// The upload of one stored decision to one project version.

#include <string_view>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "apis/configuration.hpp"
#include "velmoran_analysis/store/analysis_essentials.hpp"
#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

// True when the decision was sent for the first component named like the record under a vulnerability with
// the record's id in a fresh fetch of the project version's findings, false when there is no such component
// (nothing sent). Fails with VelmoranGetVulnerabilitiesByProjectError or VelmoranUpdateAnalysisError.
[[nodiscard]] asio::awaitable<tl::expected<bool, Error>> send_analysis_request(
    const AnalysisEssentials& analysis, const apis::Configuration& velmoran_config,
    std::string_view project_uuid);

}  // namespace velmoran_analysis
