/*
 * Describes a name and identifier pair for JSON in both directions; both are required keys.
 */
#pragma once

#include <string>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "text/uuid.hpp"

namespace models {

// A group known to an OpenID Connect provider.
struct OidcGroup {
  std::string name;
  text::Uuid uuid;
};

}  // namespace models

// This specialisation must be visible before anything uses the record's field table, so it stands
// ahead of the extern declarations.
template <>
inline constexpr auto json::fields<models::OidcGroup> =
    json::record("OidcGroup", json::required("name", &models::OidcGroup::name),
                 json::required("uuid", &models::OidcGroup::uuid));

extern template bool json::read_record(json::Reader&, models::OidcGroup&);
extern template void json::write_record(json::Output&, const models::OidcGroup&, json::WriteStyle);
