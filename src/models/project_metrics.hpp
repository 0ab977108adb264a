/*
 * Carries a set of project figures between JSON and the program without computing any of them.
 * Severity counts and the two occurrence times are required and start at zero; the other figures
 * are optional, so a figure that was not given can be told from a zero. The enumeration has its
 * own string table, and the field table binds each key to its member. Reader and writer are
 * declared extern here and compiled once in the source file.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"

namespace models {

namespace project_metrics {

// How the server gathered the figures. Same strings as project::CollectionLogic, but its own type.
enum class CollectionLogic : std::uint8_t {
  // Scoped enumerations do not convert to each other, so comparing this type with
  // `project::CollectionLogic` needs an explicit cast. Such a cast works by value, and therefore
  // relies on both types listing their enumerators in the same order.
  None,
  AggregateDirectChildren,
  AggregateDirectChildrenWithTag,
  AggregateLatestVersionChildren,
};

}  // namespace project_metrics

// The server's latest figures for a project. The timestamps are the server's numbers, never converted;
// only `vulnerabilities` is 64 bits wide.
struct ProjectMetrics {
  std::optional<project_metrics::CollectionLogic> collection_logic;
  // Three states are possible: absent, false and true. Testing the optional itself only tells
  // whether a value is present, so read the contained value to learn whether the logic changed.
  std::optional<bool> collection_logic_changed;
  std::optional<std::int32_t> components;
  // The zero initialiser matters: without it, a default-initialised record would hold an
  // indeterminate number here. It also means that a zero in a record built by hand does not show
  // whether anyone set it.
  std::int32_t critical = 0;
  std::optional<std::int32_t> findings_audited;
  std::optional<std::int32_t> findings_total;
  std::optional<std::int32_t> findings_unaudited;
  // Sixty-four bits wide, so values above 2147483647, the limit of the 32-bit counts, still fit.
  std::int64_t first_occurrence = 0;
  std::int32_t high = 0;
  // The one floating-point figure in the record; avoid exact equality when comparing it with a
  // computed score.
  std::optional<double> inherited_risk_score;
  std::int64_t last_occurrence = 0;
  std::int32_t low = 0;
  std::int32_t medium = 0;
  std::optional<std::int32_t> policy_violations_audited;
  std::optional<std::int32_t> policy_violations_fail;
  std::optional<std::int32_t> policy_violations_info;
  // The audited, total and unaudited figures are independent members, here and in the operational
  // and security groups. Nothing in the record ties them together: 3 audited, 5 in total and no
  // unaudited figure is a valid value, and the missing 2 is not filled in.
  std::optional<std::int32_t> policy_violations_license_audited;
  std::optional<std::int32_t> policy_violations_license_total;
  std::optional<std::int32_t> policy_violations_license_unaudited;
  std::optional<std::int32_t> policy_violations_operational_audited;
  std::optional<std::int32_t> policy_violations_operational_total;
  std::optional<std::int32_t> policy_violations_operational_unaudited;
  std::optional<std::int32_t> policy_violations_security_audited;
  std::optional<std::int32_t> policy_violations_security_total;
  std::optional<std::int32_t> policy_violations_security_unaudited;
  std::optional<std::int32_t> policy_violations_total;
  std::optional<std::int32_t> policy_violations_unaudited;
  std::optional<std::int32_t> policy_violations_warn;
  std::optional<std::int32_t> suppressed;
  std::optional<std::int32_t> unassigned;
  // Wider than the neighbouring counts, so copying it into a 32-bit variable can lose its value.
  std::optional<std::int64_t> vulnerabilities;
  std::optional<std::int32_t> vulnerable_components;
};

}  // namespace models

// The position decides which enumerator a string belongs to: `AggregateLatestVersionChildren` is
// value 3 and takes the fourth string. This table is separate from the one for
// `project::CollectionLogic`, so a new kind has to be added to both.
template <>
inline constexpr auto json::enum_strings<models::project_metrics::CollectionLogic> =
    json::enumeration<models::project_metrics::CollectionLogic>({"NONE", "AGGREGATE_DIRECT_CHILDREN",
                                                                 "AGGREGATE_DIRECT_CHILDREN_WITH_TAG",
                                                                 "AGGREGATE_LATEST_VERSION_CHILDREN"});

// Most members share the type `std::optional<std::int32_t>`, so pairing a key with the wrong one
// still compiles and silently swaps two figures. Check each key against its member when editing.
// Required entries are the six members that are not optional; changing a member's optionality
// means changing its entry too.
template <>
inline constexpr auto json::fields<models::ProjectMetrics> = json::record(
    "ProjectMetrics", json::optional("collectionLogic", &models::ProjectMetrics::collection_logic),
    json::optional("collectionLogicChanged", &models::ProjectMetrics::collection_logic_changed),
    json::optional("components", &models::ProjectMetrics::components),
    json::required("critical", &models::ProjectMetrics::critical),
    json::optional("findingsAudited", &models::ProjectMetrics::findings_audited),
    json::optional("findingsTotal", &models::ProjectMetrics::findings_total),
    json::optional("findingsUnaudited", &models::ProjectMetrics::findings_unaudited),
    json::required("firstOccurrence", &models::ProjectMetrics::first_occurrence),
    json::required("high", &models::ProjectMetrics::high),
    json::optional("inheritedRiskScore", &models::ProjectMetrics::inherited_risk_score),
    json::required("lastOccurrence", &models::ProjectMetrics::last_occurrence),
    json::required("low", &models::ProjectMetrics::low),
    json::required("medium", &models::ProjectMetrics::medium),
    json::optional("policyViolationsAudited", &models::ProjectMetrics::policy_violations_audited),
    json::optional("policyViolationsFail", &models::ProjectMetrics::policy_violations_fail),
    json::optional("policyViolationsInfo", &models::ProjectMetrics::policy_violations_info),
    json::optional("policyViolationsLicenseAudited",
                   &models::ProjectMetrics::policy_violations_license_audited),
    json::optional("policyViolationsLicenseTotal", &models::ProjectMetrics::policy_violations_license_total),
    json::optional("policyViolationsLicenseUnaudited",
                   &models::ProjectMetrics::policy_violations_license_unaudited),
    json::optional("policyViolationsOperationalAudited",
                   &models::ProjectMetrics::policy_violations_operational_audited),
    json::optional("policyViolationsOperationalTotal",
                   &models::ProjectMetrics::policy_violations_operational_total),
    json::optional("policyViolationsOperationalUnaudited",
                   &models::ProjectMetrics::policy_violations_operational_unaudited),
    json::optional("policyViolationsSecurityAudited",
                   &models::ProjectMetrics::policy_violations_security_audited),
    json::optional("policyViolationsSecurityTotal",
                   &models::ProjectMetrics::policy_violations_security_total),
    json::optional("policyViolationsSecurityUnaudited",
                   &models::ProjectMetrics::policy_violations_security_unaudited),
    json::optional("policyViolationsTotal", &models::ProjectMetrics::policy_violations_total),
    json::optional("policyViolationsUnaudited", &models::ProjectMetrics::policy_violations_unaudited),
    json::optional("policyViolationsWarn", &models::ProjectMetrics::policy_violations_warn),
    json::optional("suppressed", &models::ProjectMetrics::suppressed),
    json::optional("unassigned", &models::ProjectMetrics::unassigned),
    json::optional("vulnerabilities", &models::ProjectMetrics::vulnerabilities),
    json::optional("vulnerableComponents", &models::ProjectMetrics::vulnerable_components));

// These declarations stop files that include the header from instantiating the reader and writer
// themselves. They must match the definitions in the source file, or the program fails to link.
extern template bool json::read_record(json::Reader&, models::ProjectMetrics&);
extern template void json::write_record(json::Output&, const models::ProjectMetrics&, json::WriteStyle);
