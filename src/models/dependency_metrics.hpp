/*
 * Models the metrics of a component as a flat set of numbers read from JSON. Six members are plain
 * and required: the four severity counts and the two occurrence times. The others are optional, so
 * a caller can tell a count of zero from one that was not given. Totals and their parts are stored
 * side by side as they come; nothing in the record derives one from another.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"

namespace models {

// The vulnerability, finding and policy-violation counts of one component. Only `vulnerabilities` can
// exceed 32 bits; the timestamps are the server's, uninterpreted.
struct DependencyMetrics : json::ReadOnly {
  // The zero is a starting value until the record is read. As the key is declared required, a zero
  // in a record that was read is a reported count.
  std::int32_t critical = 0;
  // Check for a value before adding these up: an empty optional means the count is unknown, while
  // 0 means it was reported as none.
  std::optional<std::int32_t> findings_audited;
  std::optional<std::int32_t> findings_total;
  std::optional<std::int32_t> findings_unaudited;
  // 64 bits wide, as is `last_occurrence`; copying either into a 32-bit integer could cut it off.
  std::int64_t first_occurrence = 0;
  std::int32_t high = 0;
  // A score rather than a count, hence a double; it may have a fraction.
  std::optional<double> inherited_risk_score;
  std::int64_t last_occurrence = 0;
  std::int32_t low = 0;
  std::int32_t medium = 0;
  // Violations are split in more than one way: by audit status here, by fail, info and warn, and
  // by license, operational and security. These are views of violations, so adding counts from
  // different splits can count one twice.
  std::optional<std::int32_t> policy_violations_audited;
  std::optional<std::int32_t> policy_violations_fail;
  std::optional<std::int32_t> policy_violations_info;
  // Each of the three kinds repeats the same trio of audited, total and unaudited. A new kind
  // needs three members here and three entries in the field table.
  std::optional<std::int32_t> policy_violations_license_audited;
  std::optional<std::int32_t> policy_violations_license_total;
  std::optional<std::int32_t> policy_violations_license_unaudited;
  std::optional<std::int32_t> policy_violations_operational_audited;
  std::optional<std::int32_t> policy_violations_operational_total;
  std::optional<std::int32_t> policy_violations_operational_unaudited;
  std::optional<std::int32_t> policy_violations_security_audited;
  std::optional<std::int32_t> policy_violations_security_total;
  std::optional<std::int32_t> policy_violations_security_unaudited;
  // Spans the three kinds; the totals for one kind have that kind in their names.
  std::optional<std::int32_t> policy_violations_total;
  std::optional<std::int32_t> policy_violations_unaudited;
  std::optional<std::int32_t> policy_violations_warn;
  std::optional<std::int32_t> suppressed;
  std::optional<std::int32_t> unassigned;
  // The sole count with 64 bits, so keep sums that include it in std::int64_t too.
  std::optional<std::int64_t> vulnerabilities;
};

}  // namespace models

// The required entries match the members that are not optional, so changing one side means
// changing the other. The long keys differ in a single word, and many members share a type, so a
// key tied to the wrong member would still compile: "policyViolationsLicenseTotal" and
// `policy_violations_security_total` would both be valid.
template <>
inline constexpr auto json::fields<models::DependencyMetrics> = json::record(
    "DependencyMetrics", json::required("critical", &models::DependencyMetrics::critical),
    json::optional("findingsAudited", &models::DependencyMetrics::findings_audited),
    json::optional("findingsTotal", &models::DependencyMetrics::findings_total),
    json::optional("findingsUnaudited", &models::DependencyMetrics::findings_unaudited),
    json::required("firstOccurrence", &models::DependencyMetrics::first_occurrence),
    json::required("high", &models::DependencyMetrics::high),
    json::optional("inheritedRiskScore", &models::DependencyMetrics::inherited_risk_score),
    json::required("lastOccurrence", &models::DependencyMetrics::last_occurrence),
    json::required("low", &models::DependencyMetrics::low),
    json::required("medium", &models::DependencyMetrics::medium),
    json::optional("policyViolationsAudited", &models::DependencyMetrics::policy_violations_audited),
    json::optional("policyViolationsFail", &models::DependencyMetrics::policy_violations_fail),
    json::optional("policyViolationsInfo", &models::DependencyMetrics::policy_violations_info),
    json::optional("policyViolationsLicenseAudited",
                   &models::DependencyMetrics::policy_violations_license_audited),
    json::optional("policyViolationsLicenseTotal",
                   &models::DependencyMetrics::policy_violations_license_total),
    json::optional("policyViolationsLicenseUnaudited",
                   &models::DependencyMetrics::policy_violations_license_unaudited),
    json::optional("policyViolationsOperationalAudited",
                   &models::DependencyMetrics::policy_violations_operational_audited),
    json::optional("policyViolationsOperationalTotal",
                   &models::DependencyMetrics::policy_violations_operational_total),
    json::optional("policyViolationsOperationalUnaudited",
                   &models::DependencyMetrics::policy_violations_operational_unaudited),
    json::optional("policyViolationsSecurityAudited",
                   &models::DependencyMetrics::policy_violations_security_audited),
    json::optional("policyViolationsSecurityTotal",
                   &models::DependencyMetrics::policy_violations_security_total),
    json::optional("policyViolationsSecurityUnaudited",
                   &models::DependencyMetrics::policy_violations_security_unaudited),
    json::optional("policyViolationsTotal", &models::DependencyMetrics::policy_violations_total),
    json::optional("policyViolationsUnaudited", &models::DependencyMetrics::policy_violations_unaudited),
    json::optional("policyViolationsWarn", &models::DependencyMetrics::policy_violations_warn),
    json::optional("suppressed", &models::DependencyMetrics::suppressed),
    json::optional("unassigned", &models::DependencyMetrics::unassigned),
    json::optional("vulnerabilities", &models::DependencyMetrics::vulnerabilities));

extern template bool json::read_record(json::Reader&, models::DependencyMetrics&);
