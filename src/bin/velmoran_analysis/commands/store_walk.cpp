/*
 * Drives one project version from its header line through its findings, looking up each analysis
 * and passing it with its store path to the caller's handler. Everything runs in sequence within
 * one coroutine, and the first failure ends the walk; handler calls already made are not undone.
 */
#include "velmoran_analysis/commands/store_walk.hpp"

#include <string>
#include <utility>

#include "velmoran_analysis/commands/lookups.hpp"
#include "velmoran_analysis/commands/project_header.hpp"
#include "velmoran_analysis/output.hpp"

namespace velmoran_analysis {

asio::awaitable<tl::expected<void, Error>> walk_store_findings(const apis::Configuration& velmoran_config,
                                                               std::string_view velmoran_frontend_url,
                                                               const models::Project& project,
                                                               std::string_view project_uuid,
                                                               const std::filesystem::path& analysis_store,
                                                               const StoreFindingHandler& handler) {
  // Printed before the first request, so the project is already named when a lookup fails or when
  // it has no findings.
  auto printed = print_now(project_header(velmoran_frontend_url, project, MissingVersion::NoProjectVersion));
  if (!printed) co_return printed;
  // true asks for suppressed findings too, so the handler also gets those.
  auto vulnerabilities = co_await get_project_vulnerabilities(velmoran_config, project_uuid, true);
  if (!vulnerabilities) co_return tl::unexpected(std::move(vulnerabilities.error()));

  for (const models::Vulnerability& vulnerability : *vulnerabilities) {
    if (!vulnerability.components) continue;
    const std::string vulnerability_uuid = vulnerability.uuid.to_string();
    for (const models::Component& component : *vulnerability.components) {
      auto analysis = co_await get_project_component_vulnerability_analysis(
          velmoran_config, project_uuid, component.uuid.to_string(), vulnerability_uuid);
      if (!analysis) co_return tl::unexpected(std::move(analysis.error()));
      // The finding refers into the fetched vulnerabilities, which live as long as this coroutine,
      // so a handler must not keep it afterwards. The analysis is owned by the finding and may be
      // moved out.
      StoreFinding finding{vulnerability, component, std::move(*analysis),
                           store_path(analysis_store, component.name, vulnerability.vuln_id)};
      // Awaited before the next lookup, so a store file written for one finding is already there
      // when a later one maps to the same path.
      auto handled = co_await handler(finding);
      if (!handled) co_return handled;
    }
  }
  co_return tl::expected<void, Error>{};
}

}  // namespace velmoran_analysis
