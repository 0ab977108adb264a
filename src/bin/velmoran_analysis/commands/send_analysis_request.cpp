#include "velmoran_analysis/commands/send_analysis_request.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apis/analysis_api.hpp"
#include "models/analysis_request.hpp"
#include "models/vulnerability.hpp"
#include "velmoran_analysis/commands/lookups.hpp"

namespace velmoran_analysis {

namespace {

// The record names its target only by component name and vulnerability id, so the first component of that
// name under any vulnerability of that id is the target: an earlier vulnerability with the id but without
// the component does not end the search.
std::optional<models::AnalysisRequest> request_for(const AnalysisEssentials& analysis,
                                                   const std::vector<models::Vulnerability>& vulnerabilities,
                                                   std::string_view project_uuid) {
  for (const models::Vulnerability& vulnerability : vulnerabilities) {
    if (vulnerability.vuln_id != analysis.vuln_id || !vulnerability.components) continue;
    for (const models::Component& component : *vulnerability.components) {
      if (component.name != analysis.component_name) continue;
      return models::AnalysisRequest{
          .analysis_details = analysis.analysis_details,
          .analysis_justification = analysis.analysis_justification,
          .analysis_response = analysis.analysis_response,
          .analysis_state = analysis.analysis_state,
          .comment = std::nullopt,
          .component = component.uuid.to_string(),
          .is_suppressed = analysis.is_suppressed,
          .project = std::string(project_uuid),
          .vulnerability = vulnerability.uuid.to_string(),
      };
    }
  }
  return std::nullopt;
}

}  // namespace

asio::awaitable<tl::expected<bool, Error>> send_analysis_request(const AnalysisEssentials& analysis,
                                                                 const apis::Configuration& velmoran_config,
                                                                 std::string_view project_uuid) {
  // Fetched afresh: the findings may have changed since the caller's own fetch.
  auto vulnerabilities = co_await get_project_vulnerabilities(velmoran_config, project_uuid, true);
  if (!vulnerabilities) co_return tl::unexpected(std::move(vulnerabilities.error()));
  std::optional<models::AnalysisRequest> request = request_for(analysis, *vulnerabilities, project_uuid);
  if (!request) co_return false;

  auto updated = co_await apis::analysis_api::update_analysis(velmoran_config, std::move(*request));
  if (!updated) {
    co_return tl::unexpected(Error(error_kind::VelmoranUpdateAnalysisError{std::move(updated.error())}));
  }
  co_return true;
}

}  // namespace velmoran_analysis
