#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "models/permission.hpp"

namespace models {

// Complete at the end of this header: a user lists its teams, and a team its users.
struct Team;

// An account of an LDAP directory, by its distinguished name.
struct LdapUser {
  std::string dn;
  std::optional<std::string> email;
  std::optional<std::vector<Permission>> permissions;
  std::optional<std::vector<Team>> teams;
  std::string username;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::LdapUser> =
    json::record("LdapUser", json::required("dn", &models::LdapUser::dn),
                 json::optional("email", &models::LdapUser::email),
                 json::optional("permissions", &models::LdapUser::permissions),
                 json::optional("teams", &models::LdapUser::teams),
                 json::required("username", &models::LdapUser::username));

extern template bool json::read_record(json::Reader&, models::LdapUser&);
extern template void json::write_record(json::Output&, const models::LdapUser&, json::WriteStyle);

#include "models/team.hpp"
