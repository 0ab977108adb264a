/*
 * Sets the active flag on each selected project version, one after another. The selection is
 * fetched first; then each project has its header printed, its flag changed in a local record, and
 * the change announced before the record is sent. A dry run goes through the same steps but stops
 * short of the request. The first failure in selecting, printing or updating ends the run, and
 * updates already made stay in place.
 */
#include "velmoran_analysis/commands/activate_command.hpp"

#include <utility>

#include <fmt/format.h>

#include "apis/project_api.hpp"
#include "velmoran_analysis/commands/project_header.hpp"
#include "velmoran_analysis/commands/selection.hpp"
#include "velmoran_analysis/output.hpp"

namespace velmoran_analysis {

namespace {

// Keeps an unset flag distinct from false in the printed change.
std::string_view optional_flag_debug(const std::optional<bool>& flag) {
  if (!flag) return "None";
  return *flag ? "Some(true)" : "Some(false)";
}

}  // namespace

asio::awaitable<tl::expected<models::Project, Error>> update_project(
    const apis::Configuration& velmoran_config, models::Project project) {
  auto updated = co_await apis::project_api::update_project(velmoran_config, std::move(project));
  if (!updated)
    co_return tl::unexpected(Error(error_kind::VelmoranUpdateProjectError{std::move(updated.error())}));
  co_return std::move(*updated);
}

asio::awaitable<tl::expected<void, Error>> activate_or_deactivate_project_versions(
    const apis::Configuration& velmoran_config, std::string_view velmoran_frontend_url,
    const std::optional<std::string>& velmoran_project_name,
    const std::optional<std::string>& velmoran_project_version,
    const VersionPattern* velmoran_project_version_regex, bool include_inactive,
    const std::vector<std::string>& velmoran_tags, ActivationChange activation_change, bool dry_run) {
  auto projects = co_await get_projects(velmoran_config, velmoran_project_name, velmoran_project_version,
                                        velmoran_project_version_regex, include_inactive, velmoran_tags);
  if (!projects) co_return tl::unexpected(std::move(projects.error()));
  for (auto& project : *projects) {
    // Printed before the request, so that a failure shows which project version was being changed.
    if (auto printed = print_now(project_header(velmoran_frontend_url, project)); !printed) {
      co_return printed;
    }
    // Must be read before the project is moved from below.
    const std::optional<bool> was_active = project.active;
    // The whole record goes back: the server replaces the project with what it is sent.
    models::Project updated_project = std::move(project);
    // There is no comparison with the old value: a project already in the wanted state is
    // announced and sent as well.
    updated_project.active = activation_change == ActivationChange::Activate;
    auto printed =
        print_now(fmt::format("{} project.active from {} to {}\n", dry_run ? "Would update" : "Updating",
                              optional_flag_debug(was_active), optional_flag_debug(updated_project.active)));
    if (!printed) co_return printed;
    if (dry_run) continue;
    // Only success matters here; the record the server returns is not used.
    auto answer = co_await update_project(velmoran_config, std::move(updated_project));
    if (!answer) co_return tl::unexpected(std::move(answer.error()));
  }
  co_return tl::expected<void, Error>{};
}

}  // namespace velmoran_analysis
