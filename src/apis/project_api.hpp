#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "apis/apis.hpp"
#include "apis/configuration.hpp"
#include "models/project.hpp"

namespace apis::project_api {

struct GetProjectsErrorNames {
  static constexpr std::array<std::string_view, 1> statuses{"Status401"};
};
using GetProjectsError = ErrorEntity<GetProjectsErrorNames>;

struct UpdateProjectErrorNames {
  static constexpr std::array<std::string_view, 5> statuses{"Status400", "Status401", "Status403",
                                                            "Status404", "Status409"};
};
using UpdateProjectError = ErrorEntity<UpdateProjectErrorNames>;

// One page of projects, filtered and paged by the parameters that are given; fails with the client error.
[[nodiscard]] asio::awaitable<tl::expected<std::vector<models::Project>, Error<GetProjectsError>>>
get_projects(const Configuration& configuration, std::optional<std::string_view> page_number,
             std::optional<std::string_view> page_size, std::optional<std::string_view> offset,
             std::optional<std::string_view> limit, std::optional<std::string_view> sort_name,
             std::optional<std::string_view> sort_order, std::optional<std::string_view> name,
             std::optional<bool> exclude_inactive, std::optional<bool> only_root,
             std::optional<std::string_view> not_assigned_to_team_with_uuid);

// The project as the server keeps it after the update (no project is sent as null); fails with the client
// error.
[[nodiscard]] asio::awaitable<tl::expected<models::Project, Error<UpdateProjectError>>> update_project(
    const Configuration& configuration, std::optional<models::Project> project);

}  // namespace apis::project_api
