/*
 * Models a link with a type and a comment, as Component holds in a list. The record goes both
 * ways: it is read from JSON and can be written back, so one enumeration table and one field table
 * serve both directions. A change to a text or key therefore affects what is accepted and what is
 * sent. The members are optional, so a reference may even come without a URL.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"

namespace models {

namespace external_reference {

// What a reference points at. There is no catch-all: a string outside the table fails to read.
enum class Type : std::uint8_t {
  // The 42 enumerators pair by position with the 42 texts below, from Vcs and "vcs" at 0 to Other
  // and "other" at 41. Adding one in the middle without adding its text at the same index would
  // make the later types read and write as their neighbours.
  Vcs,
  IssueTracker,
  Website,
  Advisories,
  Bom,
  MailingList,
  Social,
  Chat,
  Documentation,
  Support,
  SourceDistribution,
  // One of three similar types: "source-distribution", "distribution" and "distribution-intake"
  // stand in this order in the table, and swapping two would still compile.
  Distribution,
  DistributionIntake,
  // Scoped to Type, so it does not clash with the License record that Component uses.
  License,
  BuildMeta,
  BuildSystem,
  ReleaseNotes,
  SecurityContact,
  // Value 18, paired with "model_card", the one text in the table that has an underscore.
  ModelCard,
  Attestation,
  ThreatModel,
  AdversaryModel,
  RiskAssessment,
  VulnerabilityAssertion,
  ExploitabilityStatement,
  PentestReport,
  StaticAnalysisReport,
  DynamicAnalysisReport,
  RuntimeAnalysisReport,
  ComponentAnalysisReport,
  MaturityReport,
  CertificationReport,
  CodifiedInfrastructure,
  QualityMetrics,
  Log,
  Configuration,
  Evidence,
  Formulation,
  // Its text is "rfc-9116", with a hyphen that the enumerator cannot show, so the text cannot be
  // had by lower-casing the name.
  Rfc9116,
  ElectronicSignature,
  DigitalSignature,
  // Stands for the literal text "other" and is not a fallback for texts outside the table.
  Other,
};

}  // namespace external_reference

// A typed link to more about a project, component or service.
struct ExternalReference {
  std::optional<std::string> comment;
  // Empty when no type is given. A value-initialised Type would be Vcs, so a plain member could
  // not show that the type is absent.
  std::optional<external_reference::Type> type;
  std::optional<std::string> url;
};

}  // namespace models

// Lower case joined by hyphens; model_card keeps the underscore the server gives it.
template <>
inline constexpr auto json::enum_strings<models::external_reference::Type> =
    json::enumeration<models::external_reference::Type>({"vcs",
                                                         "issue-tracker",
                                                         "website",
                                                         "advisories",
                                                         "bom",
                                                         "mailing-list",
                                                         "social",
                                                         "chat",
                                                         "documentation",
                                                         "support",
                                                         "source-distribution",
                                                         "distribution",
                                                         "distribution-intake",
                                                         "license",
                                                         "build-meta",
                                                         "build-system",
                                                         "release-notes",
                                                         "security-contact",
                                                         "model_card",
                                                         "attestation",
                                                         "threat-model",
                                                         "adversary-model",
                                                         "risk-assessment",
                                                         "vulnerability-assertion",
                                                         "exploitability-statement",
                                                         "pentest-report",
                                                         "static-analysis-report",
                                                         "dynamic-analysis-report",
                                                         "runtime-analysis-report",
                                                         "component-analysis-report",
                                                         "maturity-report",
                                                         "certification-report",
                                                         "codified-infrastructure",
                                                         "quality-metrics",
                                                         "log",
                                                         "configuration",
                                                         "evidence",
                                                         "formulation",
                                                         "rfc-9116",
                                                         "electronic-signature",
                                                         "digital-signature",
                                                         "other"});

// No entry is required, so code that uses a reference must check each member it needs, the URL
// included.
template <>
inline constexpr auto json::fields<models::ExternalReference> =
    json::record("ExternalReference", json::optional("comment", &models::ExternalReference::comment),
                 json::optional("type", &models::ExternalReference::type),
                 json::optional("url", &models::ExternalReference::url));

// The reader and the writer are both compiled in external_reference.cpp, so including files link
// to them and do not instantiate their own.
extern template bool json::read_record(json::Reader&, models::ExternalReference&);
extern template void json::write_record(json::Output&, const models::ExternalReference&, json::WriteStyle);
