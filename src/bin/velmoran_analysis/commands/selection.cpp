/*
 * Pages through the server's projects into one list, then filters that list locally. get_projects
 * collects all pages before it runs is_selected, so a paging failure returns no partial selection
 * and a pattern failure shows up only after the last request. In the tl::expected<bool> results,
 * testing the object asks whether the check failed, and dereferencing it gives the yes or no.
 */
#include "velmoran_analysis/commands/selection.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "apis/project_api.hpp"
#include "text/uuid.hpp"
#include "velmoran_analysis/commands/version_pattern.hpp"

namespace velmoran_analysis {

namespace {

constexpr std::size_t page_size = 100;

// The page's project UUIDs, sorted, so that a page repeated in another order still counts as repeated.
std::vector<text::Uuid> sorted_uuids(std::span<const models::Project> page) {
  std::vector<text::Uuid> uuids;
  uuids.reserve(page.size());
  for (const models::Project& project : page) uuids.push_back(project.uuid);
  std::sort(uuids.begin(), uuids.end());
  return uuids;
}

// A server (or proxy) that ignores pageNumber answers every page with the first; without this check the
// paging would never end.
apis::Error<apis::project_api::GetProjectsError> repeated_page(std::int32_t page_number) {
  // Reached from page 2 on, so page_number - 1 names a real page.
  return {apis::IoError{0, fmt::format("the server repeats the page: page {} holds exactly the projects of "
                                       "page {}, so it ignores pageNumber",
                                       page_number, page_number - 1)}};
}

// An empty wanted list matches nothing, so is_selected has to rule that case out first; otherwise
// a run without a tag filter would drop every project that has a tags member.
bool has_any_tag(const std::vector<models::Tag>& tags, const std::vector<std::string>& wanted) {
  return std::any_of(tags.begin(), tags.end(), [&](const models::Tag& tag) {
    return std::find(wanted.begin(), wanted.end(), tag.name) != wanted.end();
  });
}

}  // namespace

tl::expected<bool, Error> is_selected(const models::Project& project,
                                      const std::optional<std::string>& velmoran_project_version,
                                      const VersionPattern* velmoran_project_version_regex,
                                      const std::vector<std::string>& velmoran_tags) {
  if (project.version) {
    // The exact comparison comes first, so the pattern is not run on versions already rejected and
    // cannot fail on them.
    if (velmoran_project_version && *project.version != *velmoran_project_version) return false;
    if (velmoran_project_version_regex != nullptr) {
      const auto found = velmoran_project_version_regex->search(*project.version);
      // Passes on either the error or the plain false unchanged; a match goes on to the tag check.
      if (!found || !*found) return found;
    }
  }
  // A tags member that is present but empty is rejected here when tags are wanted, unlike an
  // absent one.
  if (!velmoran_tags.empty() && project.tags && !has_any_tag(*project.tags, velmoran_tags)) return false;
  return true;
}

asio::awaitable<tl::expected<std::vector<models::Project>, Error>> get_projects(
    const apis::Configuration& velmoran_config, const std::optional<std::string>& velmoran_project_name,
    const std::optional<std::string>& velmoran_project_version,
    const VersionPattern* velmoran_project_version_regex, bool include_inactive,
    const std::vector<std::string>& velmoran_tags) {
  std::vector<models::Project> projects;
  const std::optional<std::string_view> name =
      velmoran_project_name ? std::optional<std::string_view>(*velmoran_project_name) : std::nullopt;
  std::vector<text::Uuid> previous_page;  // of the last full page
  // No upper bound on the pages: the server's answer ends the loop.
  for (std::int32_t page_number = 1;; ++page_number) {
    const std::string page = std::to_string(page_number);
    // The text "100" must change together with page_size: if it alone became "50", a first page of
    // 50 projects would look short and end the paging early.
    auto answer =
        co_await apis::project_api::get_projects(velmoran_config, page, "100", std::nullopt, std::nullopt,
                                                 "name", "asc", name, !include_inactive, true, std::nullopt);
    if (!answer)
      co_return tl::unexpected(Error(error_kind::VelmoranGetProjectsError{std::move(answer.error())}));
    const std::size_t received = answer->size();
    if (received >= page_size) {
      std::vector<text::Uuid> uuids = sorted_uuids(*answer);
      // Cannot hold on page 1, since a full page never equals the empty initial list. The UUIDs
      // are copied out before the answer's projects are moved away below.
      if (uuids == previous_page) {
        co_return tl::unexpected(Error(error_kind::VelmoranGetProjectsError{repeated_page(page_number)}));
      }
      previous_page = std::move(uuids);
    }
    if (projects.empty()) {
      projects = std::move(*answer);
    } else {
      std::move(answer->begin(), answer->end(), std::back_inserter(projects));
    }
    // Uses the count taken before the move. 250 projects need three requests (100, 100, 50); 200
    // need three as well, the last answer being empty.
    if (received < page_size) break;
  }
  std::vector<models::Project> selected;
  for (models::Project& project : projects) {
    auto kept = is_selected(project, velmoran_project_version, velmoran_project_version_regex, velmoran_tags);
    if (!kept) co_return tl::unexpected(std::move(kept.error()));
    if (*kept) selected.push_back(std::move(project));
  }
  co_return selected;
}

}  // namespace velmoran_analysis
