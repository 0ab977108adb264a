/*
 * Defines the justification values shared by the analysis that is read and the request that is
 * written, with their JSON texts.
 */
#pragma once

#include <cstdint>

#include "json/record.hpp"

namespace models {

// Why a finding does not affect the component.
enum class AnalysisJustification : std::uint8_t {
  CodeNotPresent,
  CodeNotReachable,
  RequiresConfiguration,
  RequiresDependency,
  RequiresEnvironment,
  ProtectedByCompiler,
  ProtectedAtRuntime,
  ProtectedAtPerimeter,
  ProtectedByMitigatingControl,
  // Value 9, so a zero-initialised variable does not hold it; holders have to name it.
  NotSet,
};

}  // namespace models

// Both lists follow the enumerator order: index 1 is "CODE_NOT_REACHABLE" and "CodeNotReachable".
// A new justification needs an entry at the same place in each.
template <>
inline constexpr auto json::enum_strings<models::AnalysisJustification> =
    json::enumeration<models::AnalysisJustification>(
        {"CODE_NOT_PRESENT", "CODE_NOT_REACHABLE", "REQUIRES_CONFIGURATION", "REQUIRES_DEPENDENCY",
         "REQUIRES_ENVIRONMENT", "PROTECTED_BY_COMPILER", "PROTECTED_AT_RUNTIME", "PROTECTED_AT_PERIMETER",
         "PROTECTED_BY_MITIGATING_CONTROL", "NOT_SET"},
        {"CodeNotPresent", "CodeNotReachable", "RequiresConfiguration", "RequiresDependency",
         "RequiresEnvironment", "ProtectedByCompiler", "ProtectedAtRuntime", "ProtectedAtPerimeter",
         "ProtectedByMitigatingControl", "NotSet"});
