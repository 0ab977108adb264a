/*
 * Wraps two API requests so that callers get plain model values or the command's own Error, whose
 * kind names the request that failed. The functions are independent of each other and keep no
 * state; the second turns one particular failure into a successful, empty result.
 */
#include "velmoran_analysis/commands/lookups.hpp"

#include <utility>

#include "apis/analysis_api.hpp"
#include "apis/vulnerability_api.hpp"

namespace velmoran_analysis {

asio::awaitable<tl::expected<std::vector<models::Vulnerability>, Error>> get_project_vulnerabilities(
    const apis::Configuration& velmoran_config, std::string_view project_uuid, bool include_suppressed) {
  auto vulnerabilities = co_await apis::vulnerability_api::get_vulnerabilities_by_project(
      velmoran_config, project_uuid, include_suppressed);
  if (!vulnerabilities) {
    co_return tl::unexpected(
        Error(error_kind::VelmoranGetVulnerabilitiesByProjectError{std::move(vulnerabilities.error())}));
  }
  co_return std::move(*vulnerabilities);
}

asio::awaitable<tl::expected<std::optional<models::Analysis>, Error>>
get_project_component_vulnerability_analysis(const apis::Configuration& velmoran_config,
                                             std::string_view project_uuid, std::string_view component_uuid,
                                             std::string_view vulnerability_uuid) {
  // The UUIDs are all string views, so a swapped order would still compile: the API takes
  // component, vulnerability, project, unlike this function's own parameters.
  auto analysis = co_await apis::analysis_api::retrieve_analysis(velmoran_config, component_uuid,
                                                                 vulnerability_uuid, project_uuid);
  if (analysis) co_return std::optional<models::Analysis>(std::move(*analysis));
  const auto* response = analysis.error().response_content();
  // The content pointer can be null, so it is tested before the status is read; a failure without
  // content stays an error.
  if (response != nullptr && response->status == 404) co_return std::optional<models::Analysis>();
  co_return tl::unexpected(Error(error_kind::VelmoranRetrieveAnalysisError{std::move(analysis.error())}));
}

}  // namespace velmoran_analysis
