#pragma once

#include <array>
#include <string_view>

#include "apis/apis.hpp"

namespace apis::finding_api {

struct AnalyzeProjectErrorNames {
  static constexpr std::string_view name = "AnalyzeProjectError";
  static constexpr std::array<std::string_view, 3> statuses{"Status401", "Status403", "Status404"};
};
using AnalyzeProjectError = ErrorEntity<AnalyzeProjectErrorNames>;

}  // namespace apis::finding_api
