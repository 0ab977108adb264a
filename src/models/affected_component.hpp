#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "models/affected_version_attribution.hpp"
#include "text/uuid.hpp"

namespace models {

namespace affected_component {

// What the identity text is.
enum class IdentityType : std::uint8_t { Cpe, Purl };

// Whether the statement names one version or a range.
enum class VersionType : std::uint8_t { Exact, Range };

}  // namespace affected_component

// Which versions of which component a vulnerability affects. The members are not checked against each
// other: the server may send bounds with an exact version type and the other way round.
struct AffectedComponent : json::ReadOnly {
  std::optional<std::vector<AffectedVersionAttribution>> affected_version_attributions;
  std::optional<std::string> identity;
  std::optional<affected_component::IdentityType> identity_type;
  std::optional<text::Uuid> uuid;
  std::optional<std::string> version;
  std::optional<std::string> version_end_excluding;
  std::optional<std::string> version_end_including;
  std::optional<std::string> version_start_excluding;
  std::optional<std::string> version_start_including;
  std::optional<affected_component::VersionType> version_type;
};

}  // namespace models

template <>
inline constexpr auto json::enum_strings<models::affected_component::IdentityType> =
    json::enumeration<models::affected_component::IdentityType>({"CPE", "PURL"});

template <>
inline constexpr auto json::enum_strings<models::affected_component::VersionType> =
    json::enumeration<models::affected_component::VersionType>({"EXACT", "RANGE"});

template <>
inline constexpr auto json::fields<models::AffectedComponent> = json::record(
    "AffectedComponent",
    json::optional("affectedVersionAttributions", &models::AffectedComponent::affected_version_attributions),
    json::optional("identity", &models::AffectedComponent::identity),
    json::optional("identityType", &models::AffectedComponent::identity_type),
    json::optional("uuid", &models::AffectedComponent::uuid),
    json::optional("version", &models::AffectedComponent::version),
    json::optional("versionEndExcluding", &models::AffectedComponent::version_end_excluding),
    json::optional("versionEndIncluding", &models::AffectedComponent::version_end_including),
    json::optional("versionStartExcluding", &models::AffectedComponent::version_start_excluding),
    json::optional("versionStartIncluding", &models::AffectedComponent::version_start_including),
    json::optional("versionType", &models::AffectedComponent::version_type));

extern template bool json::read_record(json::Reader&, models::AffectedComponent&);
