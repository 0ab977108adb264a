#pragma once

#include <array>
#include <string_view>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "apis/apis.hpp"
#include "apis/configuration.hpp"
#include "models/bom_upload_response.hpp"

namespace apis::finding_api {

struct AnalyzeProjectErrorNames {
  static constexpr std::array<std::string_view, 3> statuses{"Status401", "Status403", "Status404"};
};
using AnalyzeProjectError = ErrorEntity<AnalyzeProjectErrorNames>;

// The token of the re-analysis the server started for the project version; fails with the client error.
[[nodiscard]] asio::awaitable<tl::expected<models::BomUploadResponse, Error<AnalyzeProjectError>>>
analyze_project(const Configuration& configuration, std::string_view uuid);

}  // namespace apis::finding_api
