/*
 * Describes a service and the JSON keys it is read from. The type is recursive, both directly
 * through parent and children and through the vulnerabilities, so it relies on forward
 * declarations, boxes and vectors instead of including every model. Its special members and its
 * reader are therefore compiled in the source file, where those types are complete.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "models/data_classification.hpp"
#include "text/uuid.hpp"

namespace models {

// Complete in their own headers; a service nests vulnerabilities, which nest services again.
struct ExternalReference;
struct OrganizationalEntity;
struct Project;
struct Vulnerability;

// A service of a project version, kept apart from its software components.
struct ServiceComponent : json::ReadOnly {
  // Out of line: several members' types are only complete in the source file.
  ServiceComponent();
  // Declaring the moves leaves the type without copy operations, so a service is handed on by move
  // or by reference.
  ServiceComponent(ServiceComponent&&) noexcept;
  ServiceComponent& operator=(ServiceComponent&&) noexcept;
  ~ServiceComponent();

  std::optional<bool> authenticated;
  std::optional<std::string> bom_ref;
  // A vector may be declared with an element type that is still incomplete, which lets a service
  // hold services by value.
  std::optional<std::vector<ServiceComponent>> children;
  std::optional<bool> crosses_trust_boundary;
  std::optional<std::vector<DataClassification>> data;
  std::optional<std::string> description;
  std::optional<std::vector<std::string>> endpoints;
  // Code that touches the elements must include the header of ExternalReference itself; the same
  // goes for the other forward-declared types.
  std::optional<std::vector<ExternalReference>> external_references;
  std::optional<std::string> group;
  std::optional<double> last_inherited_risk_score;
  std::string name;
  std::optional<std::string> notes;
  // Boxed because a struct cannot contain itself directly.
  std::optional<json::Box<ServiceComponent>> parent;
  json::Box<Project> project;
  std::optional<json::Box<OrganizationalEntity>> provider;
  text::Uuid uuid;
  std::optional<std::string> version;
  std::optional<std::vector<Vulnerability>> vulnerabilities;
};

}  // namespace models

// Members without std::optional are listed as required, the others as optional; keep the two in
// step when a member changes.
template <>
inline constexpr auto json::fields<models::ServiceComponent> = json::record(
    "ServiceComponent", json::optional("authenticated", &models::ServiceComponent::authenticated),
    json::optional("bomRef", &models::ServiceComponent::bom_ref),
    json::optional("children", &models::ServiceComponent::children),
    json::optional("crossesTrustBoundary", &models::ServiceComponent::crosses_trust_boundary),
    json::optional("data", &models::ServiceComponent::data),
    json::optional("description", &models::ServiceComponent::description),
    json::optional("endpoints", &models::ServiceComponent::endpoints),
    json::optional("externalReferences", &models::ServiceComponent::external_references),
    json::optional("group", &models::ServiceComponent::group),
    json::optional("lastInheritedRiskScore", &models::ServiceComponent::last_inherited_risk_score),
    json::required("name", &models::ServiceComponent::name),
    json::optional("notes", &models::ServiceComponent::notes),
    json::optional("parent", &models::ServiceComponent::parent),
    json::required("project", &models::ServiceComponent::project),
    json::optional("provider", &models::ServiceComponent::provider),
    json::required("uuid", &models::ServiceComponent::uuid),
    json::optional("version", &models::ServiceComponent::version),
    json::optional("vulnerabilities", &models::ServiceComponent::vulnerabilities));

extern template bool json::read_record(json::Reader&, models::ServiceComponent&);
