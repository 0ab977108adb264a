#pragma once

#include <array>
#include <string_view>

#include "apis/apis.hpp"

namespace apis::project_api {

struct GetProjectsErrorNames {
  static constexpr std::string_view name = "GetProjectsError";
  static constexpr std::array<std::string_view, 1> statuses{"Status401"};
};
using GetProjectsError = ErrorEntity<GetProjectsErrorNames>;

struct UpdateProjectErrorNames {
  static constexpr std::string_view name = "UpdateProjectError";
  static constexpr std::array<std::string_view, 5> statuses{"Status400", "Status401", "Status403", "Status404", "Status409"};
};
using UpdateProjectError = ErrorEntity<UpdateProjectErrorNames>;

}  // namespace apis::project_api
