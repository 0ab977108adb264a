/*
 * Models the body a client sends to record a triage decision. It is the writing counterpart of
 * Analysis and shares its three enumerations, but here they are optional, so a caller can fill in
 * just the parts to be sent. There is a writer and no reader.
 */
#pragma once

#include <optional>
#include <string>

#include "json/record.hpp"
#include "json/write.hpp"
#include "models/analysis_justification.hpp"
#include "models/analysis_response.hpp"
#include "models/analysis_state.hpp"

namespace models {

// The body that sets the decision for one finding; `component`, `project` and `vulnerability` are UUID
// texts.
struct AnalysisRequest {
  std::optional<std::string> analysis_details;
  // Leaving this empty is not the same as assigning NotSet, which is a value with its own text,
  // "NOT_SET". The same holds for the response and the state.
  std::optional<AnalysisJustification> analysis_justification;
  std::optional<AnalysisResponse> analysis_response;
  std::optional<AnalysisState> analysis_state;
  std::optional<std::string> comment;
  // Declared required, yet it starts as an empty string, so the caller must fill it before
  // writing. The same goes for `vulnerability`.
  std::string component;
  std::optional<bool> is_suppressed;
  std::optional<std::string> project;
  std::string vulnerability;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::AnalysisRequest> = json::record(
    "AnalysisRequest", json::optional("analysisDetails", &models::AnalysisRequest::analysis_details),
    json::optional("analysisJustification", &models::AnalysisRequest::analysis_justification),
    json::optional("analysisResponse", &models::AnalysisRequest::analysis_response),
    json::optional("analysisState", &models::AnalysisRequest::analysis_state),
    json::optional("comment", &models::AnalysisRequest::comment),
    json::required("component", &models::AnalysisRequest::component),
    json::optional("isSuppressed", &models::AnalysisRequest::is_suppressed),
    json::optional("project", &models::AnalysisRequest::project),
    json::required("vulnerability", &models::AnalysisRequest::vulnerability));

extern template void json::write_record(json::Output&, const models::AnalysisRequest&, json::WriteStyle);
