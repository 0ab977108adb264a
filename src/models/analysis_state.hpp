/*
 * Defines the triage states shared by Analysis and AnalysisRequest, with their JSON texts.
 */
#pragma once

#include <cstdint>

#include "json/record.hpp"

namespace models {

// Where the triage of one finding stands.
enum class AnalysisState : std::uint8_t {
  Exploitable,
  InTriage,
  FalsePositive,
  NotAffected,
  Resolved,
  // Value 5; zero is Exploitable, so a default left to zero would claim a finding is exploitable.
  NotSet
};

}  // namespace models

template <>
inline constexpr auto json::enum_strings<models::AnalysisState> = json::enumeration<models::AnalysisState>(
    {"EXPLOITABLE", "IN_TRIAGE", "FALSE_POSITIVE", "NOT_AFFECTED", "RESOLVED", "NOT_SET"},
    {"Exploitable", "InTriage", "FalsePositive", "NotAffected", "Resolved", "NotSet"});
