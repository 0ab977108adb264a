/*
 * Turns each analysis operation into a Request and hands it to execute, which does the exchange
 * and yields either a models::Analysis or the operation's own error type.
 */
#include "apis/analysis_api.hpp"

#include <utility>

#include "apis/request.hpp"

namespace apis::analysis_api {

asio::awaitable<tl::expected<models::Analysis, Error<RetrieveAnalysisError>>> retrieve_analysis(
    const Configuration& configuration, std::string_view component, std::string_view vulnerability,
    std::optional<std::string_view> project) {
  Request request("GET", "/v1/analysis");
  // The texts are encoded into the request before the awaitable is returned. Without a project the
  // query starts at the component: "component=c&vulnerability=v".
  request.query_text("project", project)
      .query_text("component", component)
      .query_text("vulnerability", vulnerability);
  return execute<models::Analysis, RetrieveAnalysisError>(configuration, std::move(request),
                                                          "models::Analysis");
}

asio::awaitable<tl::expected<models::Analysis, Error<UpdateAnalysisError>>> update_analysis(
    const Configuration& configuration, std::optional<models::AnalysisRequest> analysis_request) {
  Request request("PUT", "/v1/analysis");
  request.json_body(analysis_request);
  return execute<models::Analysis, UpdateAnalysisError>(configuration, std::move(request),
                                                        "models::Analysis");
}

}  // namespace apis::analysis_api
