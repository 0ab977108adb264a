#pragma once

#include <array>
#include <string_view>

#include "apis/apis.hpp"

namespace apis::analysis_api {

struct RetrieveAnalysisErrorNames {
  static constexpr std::string_view name = "RetrieveAnalysisError";
  static constexpr std::array<std::string_view, 2> statuses{"Status401", "Status404"};
};
using RetrieveAnalysisError = ErrorEntity<RetrieveAnalysisErrorNames>;

struct UpdateAnalysisErrorNames {
  static constexpr std::string_view name = "UpdateAnalysisError";
  static constexpr std::array<std::string_view, 2> statuses{"Status401", "Status404"};
};
using UpdateAnalysisError = ErrorEntity<UpdateAnalysisErrorNames>;

}  // namespace apis::analysis_api
