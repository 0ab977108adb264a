#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "models/component.hpp"
#include "text/uuid.hpp"

namespace models {

struct Vulnerability;  // models/vulnerability.hpp; it holds a finding attribution again

namespace finding_attribution {

// The analyser that attributed a finding.
enum class AnalyzerIdentity : std::uint8_t {
  InternalAnalyzer,
  OssindexAnalyzer,
  NpmAuditAnalyzer,
  VulndbAnalyzer,
  SnykAnalyzer,
  TrivyAnalyzer,
  None,
};

}  // namespace finding_attribution

// Which analyser attributed a finding and when, with the finding's component and vulnerability in full.
// `attributed_on` is the server's timestamp, uninterpreted.
struct FindingAttribution : json::ReadOnly {
  // Out of line: the vulnerability is only complete in the source file.
  FindingAttribution();
  FindingAttribution(FindingAttribution&&) noexcept;
  FindingAttribution& operator=(FindingAttribution&&) noexcept;
  ~FindingAttribution();

  std::optional<std::string> alternate_identifier;
  std::optional<finding_attribution::AnalyzerIdentity> analyzer_identity;
  std::int64_t attributed_on = 0;
  json::Box<Component> component;
  std::optional<std::string> reference_url;
  text::Uuid uuid;
  json::Box<Vulnerability> vulnerability;
};

}  // namespace models

template <>
inline constexpr auto json::enum_strings<models::finding_attribution::AnalyzerIdentity> =
    json::enumeration<models::finding_attribution::AnalyzerIdentity>(
        {"INTERNAL_ANALYZER", "OSSINDEX_ANALYZER", "NPM_AUDIT_ANALYZER", "VULNDB_ANALYZER", "SNYK_ANALYZER",
         "TRIVY_ANALYZER", "NONE"});

template <>
inline constexpr auto json::fields<models::FindingAttribution> =
    json::record("FindingAttribution",
                 json::optional("alternateIdentifier", &models::FindingAttribution::alternate_identifier),
                 json::optional("analyzerIdentity", &models::FindingAttribution::analyzer_identity),
                 json::required("attributedOn", &models::FindingAttribution::attributed_on),
                 json::required("component", &models::FindingAttribution::component),
                 json::optional("referenceUrl", &models::FindingAttribution::reference_url),
                 json::required("uuid", &models::FindingAttribution::uuid),
                 json::required("vulnerability", &models::FindingAttribution::vulnerability));

extern template bool json::read_record(json::Reader&, models::FindingAttribution&);
