/*
 * Prints the selected project versions, optionally with their vulnerabilities, components and
 * analyses. Each project version is built as one string: component text is gathered into
 * vulnerability text, and that into the project's text. The skip switches decide at each level
 * whether the gathered text is passed on. Since a single component without an analysis overrides
 * them at all levels above it, those decisions wait until the components below have been looked
 * up. Requests run one at a time, and the first failure ends the listing after the blocks already
 * printed.
 */
#include "velmoran_analysis/commands/list_command.hpp"

#include <utility>

#include <fmt/format.h>

#include "json/record.hpp"
#include "velmoran_analysis/store/analysis_essentials.hpp"
#include "velmoran_analysis/commands/lookups.hpp"
#include "velmoran_analysis/commands/project_header.hpp"
#include "velmoran_analysis/commands/selection.hpp"
#include "velmoran_analysis/output.hpp"

namespace velmoran_analysis {

namespace {

// The debug block placed under "      Analysis:": its first line at the margin (the line above already holds
// the indentation), every later non-empty line six blanks further in.
std::string indented_analysis_block(const std::string& block) {
  std::string out;
  // Spare room for the added blanks; only a guess at the size, as the string still grows when
  // needed.
  out.reserve(block.size() + block.size() / 4);
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t end = block.find('\n', start);
    const std::string_view line =
        std::string_view(block).substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!first) {
      out += '\n';
      // Empty lines get no blanks, so the output has no trailing whitespace from them. "A\n\nB"
      // becomes "A", an empty line, and "B" behind six blanks.
      if (!line.empty()) out += "      ";
    }
    out += line;
    first = false;
    // Tested after appending, so the last line is kept although no line break follows it. A block
    // that ends in a line break keeps that too.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Severity and title are each left out when absent, together with their punctuation, so the line
// never shows empty parentheses or a dangling dash.
std::string vulnerability_line(const models::Vulnerability& vulnerability) {
  const std::string severity = vulnerability.severity
                                   ? fmt::format(" ({})", json::debug_name(*vulnerability.severity))
                                   : std::string();
  if (vulnerability.title) {
    return fmt::format("  Vulnerability {}{} - {}\n", vulnerability.vuln_id, severity, *vulnerability.title);
  }
  return fmt::format("  Vulnerability {}{}\n", vulnerability.vuln_id, severity);
}

// What one project version prints, or the error of its first failing request. A skip switch holds only
// while every component below it has an analysis.
asio::awaitable<tl::expected<std::string, Error>> project_block(
    const apis::Configuration& velmoran_config, std::string_view velmoran_frontend_url,
    const models::Project& project, bool include_vulnerabilities, bool skip_fully_analyzed_projects,
    bool skip_fully_analyzed_vulnerabilities, bool skip_analyzed_components) {
  std::string project_output = project_header(velmoran_frontend_url, project);
  // Starts as the switch and can only be cleared, never set again. A project version without
  // vulnerabilities therefore counts as fully analysed.
  bool skip_project = skip_fully_analyzed_projects;
  if (include_vulnerabilities) {
    const std::string project_uuid = project.uuid.to_string();
    auto vulnerabilities = co_await get_project_vulnerabilities(velmoran_config, project_uuid, true);
    if (!vulnerabilities) co_return tl::unexpected(std::move(vulnerabilities.error()));
    for (auto& vulnerability : *vulnerabilities) {
      std::string vulnerability_output = vulnerability_line(vulnerability);
      // Starts afresh for each vulnerability, so a gap in one does not force out another that is
      // fully analysed.
      bool skip_vulnerability = skip_fully_analyzed_vulnerabilities;
      const std::string vulnerability_uuid = vulnerability.uuid.to_string();
      if (!vulnerability.components) {
        vulnerability_output += "    No components\n";
      } else {
        for (const auto& component : *vulnerability.components) {
          std::string component_output = fmt::format("    Component {}\n", component.name);
          bool skip_component = skip_analyzed_components;
          // One request per component of each vulnerability, so a listing with vulnerabilities
          // costs far more than one without.
          auto analysis = co_await get_project_component_vulnerability_analysis(
              velmoran_config, project_uuid, component.uuid.to_string(), vulnerability_uuid);
          if (!analysis) co_return tl::unexpected(std::move(analysis.error()));
          // Two layers: the outer one, checked above, tells whether the request succeeded; the
          // inner one is empty when the component has no analysis.
          if (*analysis) {
            const std::string block = AnalysisEssentials::from_analysis(component.name, vulnerability.vuln_id,
                                                                        std::move(**analysis))
                                          .debug_pretty();
            component_output += "      Analysis:\n";
            component_output += indented_analysis_block(block);
            component_output += '\n';
          } else {
            component_output += "      No analysis\n";
            // A missing analysis is what the skip switches are meant to leave visible, so the
            // component and both levels above it must be printed. With all three switches on and
            // one of two components analysed, the project, the vulnerability and only the other
            // component appear.
            skip_component = false;
            skip_vulnerability = false;
            skip_project = false;
          }
          if (!skip_component) vulnerability_output += component_output;
        }
      }
      // Decided only now, because the last component may still have cleared the flag.
      if (!skip_vulnerability) project_output += vulnerability_output;
    }
  }
  // The header and all vulnerability text go together; the caller takes an empty block as nothing
  // to print.
  if (skip_project) project_output.clear();
  co_return project_output;
}

}  // namespace

asio::awaitable<tl::expected<void, Error>> list_project_versions(
    const apis::Configuration& velmoran_config, std::string_view velmoran_frontend_url,
    const std::optional<std::string>& velmoran_project_name,
    const std::optional<std::string>& velmoran_project_version,
    const VersionPattern* velmoran_project_version_regex, bool include_inactive,
    const std::vector<std::string>& velmoran_tags, bool include_vulnerabilities,
    bool skip_fully_analyzed_projects, bool skip_fully_analyzed_vulnerabilities,
    bool skip_analyzed_components) {
  auto projects = co_await get_projects(velmoran_config, velmoran_project_name, velmoran_project_version,
                                        velmoran_project_version_regex, include_inactive, velmoran_tags);
  if (!projects) co_return tl::unexpected(std::move(projects.error()));
  for (const auto& project : *projects) {
    auto block = co_await project_block(velmoran_config, velmoran_frontend_url, project,
                                        include_vulnerabilities, skip_fully_analyzed_projects,
                                        skip_fully_analyzed_vulnerabilities, skip_analyzed_components);
    if (!block) co_return tl::unexpected(std::move(block.error()));
    // A whole block at once, after all of its requests: a failing project version prints nothing.
    if (block->empty()) continue;
    // A failed write ends the run before the requests for the next project version are made.
    if (auto printed = print_now(*block); !printed) co_return printed;
  }
  co_return tl::expected<void, Error>{};
}

}  // namespace velmoran_analysis
