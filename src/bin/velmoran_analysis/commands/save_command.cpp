/*
 * Selects projects, makes sure the store folder exists, then lets walk_store_findings drive
 * save_finding over the findings of each project. A finding without an analysis is passed over, a
 * free path is written, and a taken path is read back and compared, with the outcome printed. The
 * store's files are the only state carried from one project to the next, so the selection's order
 * decides whose analysis is kept when several share a path. The first error ends the run and
 * leaves files already written in place.
 */
#include "velmoran_analysis/commands/save_command.hpp"

#include <sys/stat.h>

#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "text/utf8.hpp"
#include "velmoran_analysis/store/analysis_essentials.hpp"
#include "velmoran_analysis/commands/project_header.hpp"
#include "velmoran_analysis/commands/selection.hpp"
#include "velmoran_analysis/commands/store_walk.hpp"
#include "velmoran_analysis/output.hpp"

namespace velmoran_analysis {

namespace {

// A path that exists in any form, a regular file included, is left as it is: the file creations below it
// then fail and say why.
tl::expected<void, Error> ensure_store_folder(const std::filesystem::path& analysis_store) {
  struct stat info {};
  // stat follows symbolic links, so a link to a folder counts as existing. Any stat failure, not
  // just a missing path, falls through to the creation, whose error, if any, is the one reported.
  if (::stat(analysis_store.c_str(), &info) == 0) return {};
  std::error_code code;
  std::filesystem::create_directories(analysis_store, code);
  if (!code) return {};
  apis::IoError cause = apis::IoError::from_errno(code.value());
  cause.description = fmt::format("failed to create directory `{}`: {}",
                                  text::lossy_utf8(analysis_store.native()), cause.description);
  return tl::unexpected(Error(error_kind::FailedToCreateAnalysisStoreDir{std::move(cause)}));
}

// The first analysis met for a store path is written; every later one is only compared with the file.
tl::expected<void, Error> save_finding(StoreFinding& finding) {
  if (!finding.analysis) return {};
  const std::string& component_name = finding.component.name;
  const std::string& vuln_id = finding.vulnerability.vuln_id;
  // The analysis is moved out of the finding here, so nothing after this may read it; the name and
  // id above refer to the component and vulnerability and stay valid.
  const AnalysisEssentials record =
      AnalysisEssentials::from_analysis(component_name, vuln_id, std::move(*finding.analysis));
  const std::string path = finding.path.display();

  if (!store_file_exists(finding.path)) {
    // Announced before writing: if the output fails, the function returns with no file created.
    auto printed = print_now(fmt::format("Writing analysis for component {} vulnerability {} to {}\n",
                                         component_name, vuln_id, path));
    if (!printed) return printed;
    return record.write_to_file(finding.path);
  }
  auto stored = AnalysisEssentials::read_from_file(finding.path);
  if (!stored) return tl::unexpected(std::move(stored.error()));
  if (*stored == record) {
    return print_now(
        fmt::format("Skipping write of analysis for component {} vulnerability {} to {} (file already "
                    "contains expected content)\n",
                    component_name, vuln_id, path));
  }
  return print_now(
      fmt::format("Skipping write of analysis for component {} vulnerability {} to {} (file differs from "
                  "expected content)\nFile:\n{}\nNew content we would have written:\n{}\n",
                  component_name, vuln_id, path, stored->debug_pretty(), record.debug_pretty()));
}

}  // namespace

asio::awaitable<tl::expected<void, Error>> save_project_vulnerability_analysis(
    const apis::Configuration& velmoran_config, std::string_view velmoran_frontend_url,
    const std::optional<std::string>& velmoran_project_name,
    const std::optional<std::string>& velmoran_project_version,
    const VersionPattern* velmoran_project_version_regex, bool include_inactive,
    const std::vector<std::string>& velmoran_tags, const std::filesystem::path& analysis_store) {
  auto projects = co_await get_projects(velmoran_config, velmoran_project_name, velmoran_project_version,
                                        velmoran_project_version_regex, include_inactive, velmoran_tags);
  if (!projects) co_return tl::unexpected(std::move(projects.error()));
  // Comes after the selection, so a failed project request leaves no new folder behind; when no
  // project is selected, the folder is still created.
  if (auto folder = ensure_store_folder(analysis_store); !folder) co_return folder;

  const StoreFindingHandler handler =
      [](StoreFinding& finding) -> asio::awaitable<tl::expected<void, Error>> {
    co_return save_finding(finding);
  };
  for (const models::Project& project : *projects) {
    // The temporary UUID string lives until the awaited walk has finished, because the co_await
    // belongs to the same full expression; the walk holds just a view of it.
    auto walked = co_await walk_store_findings(velmoran_config, velmoran_frontend_url, project,
                                               project.uuid.to_string(), analysis_store, handler);
    if (!walked) co_return walked;
  }
  co_return tl::expected<void, Error>{};
}

}  // namespace velmoran_analysis
