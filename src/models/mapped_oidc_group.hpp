/*
 * Ties an optional OpenID Connect group to the identifier of its mapping, and describes both
 * members for JSON reading and writing.
 */
#pragma once

#include <optional>
#include <string>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "models/oidc_group.hpp"
#include "text/uuid.hpp"

namespace models {

// An OpenID Connect group whose members belong to a team.
struct MappedOidcGroup {
  // Absence is carried by the optional, not by the box, so test the optional before reaching into
  // the group.
  std::optional<json::Box<OidcGroup>> group;
  text::Uuid uuid;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::MappedOidcGroup> =
    json::record("MappedOidcGroup", json::optional("group", &models::MappedOidcGroup::group),
                 json::required("uuid", &models::MappedOidcGroup::uuid));

extern template bool json::read_record(json::Reader&, models::MappedOidcGroup&);
extern template void json::write_record(json::Output&, const models::MappedOidcGroup&, json::WriteStyle);
