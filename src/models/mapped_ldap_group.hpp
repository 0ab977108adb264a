#pragma once

#include <string>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "text/uuid.hpp"

namespace models {

// An LDAP group whose members belong to a team, by its distinguished name.
struct MappedLdapGroup {
  std::string dn;
  text::Uuid uuid;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::MappedLdapGroup> =
    json::record("MappedLdapGroup", json::required("dn", &models::MappedLdapGroup::dn),
                 json::required("uuid", &models::MappedLdapGroup::uuid));

extern template bool json::read_record(json::Reader&, models::MappedLdapGroup&);
extern template void json::write_record(json::Output&, const models::MappedLdapGroup&, json::WriteStyle);
