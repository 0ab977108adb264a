/*
 * Defines the responses to a finding, shared by Analysis and AnalysisRequest, with their JSON
 * texts.
 */
#pragma once

#include <cstdint>

#include "json/record.hpp"

namespace models {

// What is done about a finding.
enum class AnalysisResponse : std::uint8_t {
  CanNotFix,
  WillNotFix,
  Update,
  Rollback,
  WorkaroundAvailable,
  // Value 5; zero is CanNotFix, so defaults must name NotSet.
  NotSet
};

}  // namespace models

// Both lists pair with the enumerators by position, so they must keep the same order.
template <>
inline constexpr auto json::enum_strings<models::AnalysisResponse> =
    json::enumeration<models::AnalysisResponse>({"CAN_NOT_FIX", "WILL_NOT_FIX", "UPDATE", "ROLLBACK",
                                                 "WORKAROUND_AVAILABLE", "NOT_SET"},
                                                {"CanNotFix", "WillNotFix", "Update", "Rollback",
                                                 "WorkaroundAvailable", "NotSet"});
