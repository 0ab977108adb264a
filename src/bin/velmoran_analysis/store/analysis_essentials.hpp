#pragma once
// One analysis decision as the store keeps it: keyed by component name and vulnerability id only, so one file
// serves every project version that has such a component.

#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "json/record.hpp"
#include "models/analysis.hpp"
#include "models/analysis_justification.hpp"
#include "models/analysis_response.hpp"
#include "models/analysis_state.hpp"
#include "velmoran_analysis/store/analysis_store.hpp"
#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

struct AnalysisEssentials {
  std::string component_name;
  std::string vuln_id;
  models::AnalysisState analysis_state{};
  models::AnalysisJustification analysis_justification{};
  models::AnalysisResponse analysis_response{};
  std::optional<std::string> analysis_details;
  std::optional<bool> is_suppressed;

  // The server's decision under the given names; its comments are dropped. Cannot fail.
  [[nodiscard]] static AnalysisEssentials from_analysis(std::string component_name, std::string vuln_id,
                                                        models::Analysis&& analysis);

  // Equal in all seven members; an absent optional never equals a present one.
  [[nodiscard]] bool operator==(const AnalysisEssentials&) const = default;

  // The multi-line debug form, one member per line, without a final line feed.
  [[nodiscard]] std::string debug_pretty() const;

  // Creates the store file with the record as pretty JSON, never replacing an existing file. Fails with
  // FailedToConvertAnalysisEssentialsToJson, FailedToOpenOutputFileForAnalysis or
  // FailedToWriteOutputFileForAnalysis, leaving no file behind.
  [[nodiscard]] tl::expected<void, Error> write_to_file(const StorePath& path) const;

  // The record held by the store file. Fails with FailedToOpenOutputFileForAnalysis,
  // FailedToReadAnalysisFromFile or FailedToConvertJsonToAnalysisEssentials.
  [[nodiscard]] static tl::expected<AnalysisEssentials, Error> read_from_file(const StorePath& path);
};

}  // namespace velmoran_analysis

// The keys are the member names exactly, unlike the server's camel-case records.
template <>
inline constexpr auto json::fields<velmoran_analysis::AnalysisEssentials> = json::record(
    "AnalysisEssentials",
    json::required("component_name", &velmoran_analysis::AnalysisEssentials::component_name),
    json::required("vuln_id", &velmoran_analysis::AnalysisEssentials::vuln_id),
    json::required("analysis_state", &velmoran_analysis::AnalysisEssentials::analysis_state),
    json::required("analysis_justification", &velmoran_analysis::AnalysisEssentials::analysis_justification),
    json::required("analysis_response", &velmoran_analysis::AnalysisEssentials::analysis_response),
    json::optional("analysis_details", &velmoran_analysis::AnalysisEssentials::analysis_details),
    json::optional("is_suppressed", &velmoran_analysis::AnalysisEssentials::is_suppressed));
