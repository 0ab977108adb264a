/*
 * Models a triage decision as the server returns it, with its comment history. The justification,
 * response and state come from their own headers, which bring the texts for each enumerator. The
 * record can be read inside another one or parsed from a text by itself.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "json/box.hpp"
#include "json/error.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "models/analysis_comment.hpp"
#include "models/analysis_justification.hpp"
#include "models/analysis_response.hpp"
#include "models/analysis_state.hpp"

namespace models {

// The server's decision about one vulnerability in one component of one project version.
struct Analysis : json::ReadOnly {
  std::optional<std::vector<AnalysisComment>> analysis_comments;
  std::optional<std::string> analysis_details;
  // The three defaults must be spelled out, because NotSet is the last enumerator in each of these
  // types. Value-initialising a justification would give 0, which is CodeNotPresent.
  AnalysisJustification analysis_justification = AnalysisJustification::NotSet;
  AnalysisResponse analysis_response = AnalysisResponse::NotSet;
  AnalysisState analysis_state = AnalysisState::NotSet;
  std::optional<bool> is_suppressed;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::Analysis> =
    json::record("Analysis", json::optional("analysisComments", &models::Analysis::analysis_comments),
                 json::optional("analysisDetails", &models::Analysis::analysis_details),
                 json::required("analysisJustification", &models::Analysis::analysis_justification),
                 json::required("analysisResponse", &models::Analysis::analysis_response),
                 json::required("analysisState", &models::Analysis::analysis_state),
                 json::optional("isSuppressed", &models::Analysis::is_suppressed));

extern template bool json::read_record(json::Reader&, models::Analysis&);
// The argument does not name the model; it is deduced from the return type.
extern template tl::expected<models::Analysis, json::Error> json::from_str(std::string_view);
