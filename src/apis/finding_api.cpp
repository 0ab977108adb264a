/*
 * Asks the server to analyze a project again, with a POST that carries no body.
 */
#include "apis/finding_api.hpp"

#include <utility>

#include "apis/request.hpp"

namespace apis::finding_api {

asio::awaitable<tl::expected<models::BomUploadResponse, Error<AnalyzeProjectError>>> analyze_project(
    const Configuration& configuration, std::string_view uuid) {
  // Encoding keeps the identifier within one path segment: "a/b" becomes "a%2Fb", while a plain
  // UUID passes unchanged.
  Request request("POST", "/v1/finding/project/" + form_encoded(uuid) + "/analyze");
  return execute<models::BomUploadResponse, AnalyzeProjectError>(configuration, std::move(request),
                                                                 "models::BomUploadResponse");
}

}  // namespace apis::finding_api
