#include "velmoran_analysis/commands/apply_command.hpp"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "apis/finding_api.hpp"
#include "velmoran_analysis/store/analysis_essentials.hpp"
#include "velmoran_analysis/commands/project_header.hpp"
#include "velmoran_analysis/commands/selection.hpp"
#include "velmoran_analysis/commands/send_analysis_request.hpp"
#include "velmoran_analysis/commands/store_walk.hpp"
#include "velmoran_analysis/output.hpp"

namespace velmoran_analysis {

namespace {

// Whatever the path names counts, as long as its metadata can be read.
bool folder_exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

struct ApplySwitches {
  bool dry_run = false;
  bool no_clobber = false;
};

// Says so and asks the server to re-analyse the project version; its answer is of no use here. Fails with
// FailedToWriteStandardOutput, before anything is sent, or with VelmoranAnalyzeProjectError.
asio::awaitable<tl::expected<void, Error>> analyze_project(const apis::Configuration& configuration,
                                                           std::string_view uuid) {
  if (auto printed = print_now("Triggering analysis\n"); !printed) co_return printed;
  auto answer = co_await apis::finding_api::analyze_project(configuration, uuid);
  if (!answer) {
    co_return tl::unexpected(Error(error_kind::VelmoranAnalyzeProjectError{std::move(answer.error())}));
  }
  co_return tl::expected<void, Error>{};
}

// What one finding prints, and the stored decision to upload once that is printed, if any.
struct FindingOutcome {
  std::string message;
  std::optional<AnalysisEssentials> upload;
};

// One finding against its store file; fails only when the store file cannot be read.
tl::expected<FindingOutcome, Error> judge_finding(ApplySwitches switches, StoreFinding& finding) {
  const std::string& component_name = finding.component.name;
  const std::string& vuln_id = finding.vulnerability.vuln_id;

  if (!store_file_exists(finding.path)) {
    if (!finding.analysis) {
      return FindingOutcome{
          fmt::format("No existing analysis in target project and no file in analysis store for component {} "
                      "vulnerability {}\n",
                      component_name, vuln_id),
          std::nullopt};
    }
    const auto existing =
        AnalysisEssentials::from_analysis(component_name, vuln_id, std::move(*finding.analysis));
    return FindingOutcome{
        fmt::format("Existing analysis in target project and no file in analysis store for component {} "
                    "vulnerability {}:\n{}\n",
                    component_name, vuln_id, existing.debug_pretty()),
        std::nullopt};
  }

  std::optional<AnalysisEssentials> existing;
  if (finding.analysis) {
    existing = AnalysisEssentials::from_analysis(component_name, vuln_id, std::move(*finding.analysis));
  }
  auto stored = AnalysisEssentials::read_from_file(finding.path);
  if (!stored) return tl::unexpected(std::move(stored.error()));

  if (!existing) {
    if (switches.dry_run) {
      return FindingOutcome{
          fmt::format("No existing analysis in target project and file in analysis store for component {} "
                      "vulnerability {}, would upload analysis from {}:\n{}\n",
                      component_name, vuln_id, finding.path.display(), stored->debug_pretty()),
          std::nullopt};
    }
    return FindingOutcome{
        fmt::format("No existing analysis in target project and file in analysis store for component {} "
                    "vulnerability {}, uploading analysis from {}:\n{}\n",
                    component_name, vuln_id, finding.path.display(), stored->debug_pretty()),
        std::move(*stored)};
  }
  if (*existing == *stored) {
    return FindingOutcome{
        fmt::format("Existing analysis in target project and file in analysis store for component {} "
                    "vulnerability {} but both are already identical:\n{}\n",
                    component_name, vuln_id, existing->debug_pretty()),
        std::nullopt};
  }
  if (switches.no_clobber || switches.dry_run) {
    return FindingOutcome{
        fmt::format("Existing analysis in target project and file in analysis store for component {} "
                    "vulnerability {} that differ but not replacing since --no-clobber or --dry-run (or "
                    "both) are in effect:\nExisting:\n{}\nWould have replace with:\n{}\n",
                    component_name, vuln_id, existing->debug_pretty(), stored->debug_pretty()),
        std::nullopt};
  }
  // Word for word as users know it, "Would have replace with:" included, although this one replaces.
  return FindingOutcome{
      fmt::format("Existing analysis in target project and file in analysis store for component {} "
                  "vulnerability {} that differ, replacing:\nExisting:\n{}\nWould have replace with:\n{}\n",
                  component_name, vuln_id, existing->debug_pretty(), stored->debug_pretty()),
      std::move(*stored)};
}

// Prints what the finding comes to and uploads its stored decision where one is due; `uploaded` is set
// after every upload that returned without error, also when it found no component to send the decision to.
asio::awaitable<tl::expected<void, Error>> apply_finding(const apis::Configuration& velmoran_config,
                                                         std::string_view project_uuid,
                                                         ApplySwitches switches, StoreFinding& finding,
                                                         bool& uploaded) {
  auto outcome = judge_finding(switches, finding);
  if (!outcome) co_return tl::unexpected(std::move(outcome.error()));
  if (auto printed = print_now(outcome->message); !printed) co_return printed;
  if (!outcome->upload) co_return tl::expected<void, Error>{};

  auto sent = co_await send_analysis_request(*outcome->upload, velmoran_config, project_uuid);
  if (!sent) co_return tl::unexpected(std::move(sent.error()));
  uploaded = true;
  co_return tl::expected<void, Error>{};
}

}  // namespace

asio::awaitable<tl::expected<void, Error>> apply_project_vulnerability_analysis(
    const apis::Configuration& velmoran_config, std::string_view velmoran_frontend_url,
    const std::optional<std::string>& velmoran_project_name,
    const std::optional<std::string>& velmoran_project_version,
    const VersionPattern* velmoran_project_version_regex, bool include_inactive,
    const std::vector<std::string>& velmoran_tags, bool dry_run, const std::filesystem::path& analysis_store,
    bool no_clobber) {
  // Checked before anything is sent, so that a mistyped folder costs no requests.
  if (!folder_exists(analysis_store)) {
    co_return tl::unexpected(Error(error_kind::AnalysisStoreDoesNotExist{analysis_store}));
  }
  auto projects = co_await get_projects(velmoran_config, velmoran_project_name, velmoran_project_version,
                                        velmoran_project_version_regex, include_inactive, velmoran_tags);
  if (!projects) co_return tl::unexpected(std::move(projects.error()));

  const ApplySwitches switches{.dry_run = dry_run, .no_clobber = no_clobber};
  for (const models::Project& project : *projects) {
    const std::string project_uuid = project.uuid.to_string();
    // One re-analysis per project version, after all of its uploads.
    bool uploaded = false;
    const StoreFindingHandler handler =
        [&](StoreFinding& finding) -> asio::awaitable<tl::expected<void, Error>> {
      co_return co_await apply_finding(velmoran_config, project_uuid, switches, finding, uploaded);
    };
    auto walked = co_await walk_store_findings(velmoran_config, velmoran_frontend_url, project, project_uuid,
                                               analysis_store, handler);
    if (!walked) co_return walked;
    if (uploaded) {
      auto analyzed = co_await analyze_project(velmoran_config, project_uuid);
      if (!analyzed) co_return analyzed;
    }
  }
  co_return tl::expected<void, Error>{};
}

}  // namespace velmoran_analysis
