/*
 * Builds the requests that list projects and update one, then hands them to execute with the
 * expected result type and error type. Neither function is a coroutine itself: the arguments are
 * written into the Request during the call, and the awaitable returned is the one from execute.
 */
#include "apis/project_api.hpp"

#include <utility>

#include "apis/request.hpp"

namespace apis::project_api {

asio::awaitable<tl::expected<std::vector<models::Project>, Error<GetProjectsError>>> get_projects(
    const Configuration& configuration, std::optional<std::string_view> page_number,
    std::optional<std::string_view> page_size, std::optional<std::string_view> offset,
    std::optional<std::string_view> limit, std::optional<std::string_view> sort_name,
    std::optional<std::string_view> sort_order, std::optional<std::string_view> name,
    std::optional<bool> exclude_inactive, std::optional<bool> only_root,
    std::optional<std::string_view> not_assigned_to_team_with_uuid) {
  Request request("GET", "/v1/project");
  // Parameters that are not given leave nothing in the query, but a flag given as false is still
  // sent: a name "x" and only_root false yield "name=x&onlyRoot=false".
  request.query_text("pageNumber", page_number)
      .query_text("pageSize", page_size)
      .query_text("offset", offset)
      .query_text("limit", limit)
      .query_text("sortName", sort_name)
      .query_text("sortOrder", sort_order)
      .query_text("name", name)
      .query_flag("excludeInactive", exclude_inactive)
      .query_flag("onlyRoot", only_root)
      .query_text("notAssignedToTeamWithUuid", not_assigned_to_team_with_uuid);
  return execute<std::vector<models::Project>, GetProjectsError>(configuration, std::move(request),
                                                                 "Vec&lt;models::Project&gt;");
}

asio::awaitable<tl::expected<models::Project, Error<UpdateProjectError>>> update_project(
    const Configuration& configuration, std::optional<models::Project> project) {
  Request request("POST", "/v1/project");
  // The project travels whole in the body; the path does not name it.
  request.json_body(project);
  return execute<models::Project, UpdateProjectError>(configuration, std::move(request), "models::Project");
}

}  // namespace apis::project_api
