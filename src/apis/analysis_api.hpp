#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "apis/apis.hpp"
#include "apis/configuration.hpp"
#include "models/analysis.hpp"
#include "models/analysis_request.hpp"

namespace apis::analysis_api {

struct RetrieveAnalysisErrorNames {
  static constexpr std::array<std::string_view, 2> statuses{"Status401", "Status404"};
};
using RetrieveAnalysisError = ErrorEntity<RetrieveAnalysisErrorNames>;

struct UpdateAnalysisErrorNames {
  static constexpr std::array<std::string_view, 2> statuses{"Status401", "Status404"};
};
using UpdateAnalysisError = ErrorEntity<UpdateAnalysisErrorNames>;

// The analysis of one finding, by component and vulnerability UUID and optionally the project's; fails with
// the client error (a 404 when the finding has no analysis).
[[nodiscard]] asio::awaitable<tl::expected<models::Analysis, Error<RetrieveAnalysisError>>> retrieve_analysis(
    const Configuration& configuration, std::string_view component, std::string_view vulnerability,
    std::optional<std::string_view> project);

// The analysis as the server keeps it after the update (no request is sent as null); fails with the client
// error.
[[nodiscard]] asio::awaitable<tl::expected<models::Analysis, Error<UpdateAnalysisError>>> update_analysis(
    const Configuration& configuration, std::optional<models::AnalysisRequest> analysis_request);

}  // namespace apis::analysis_api
