/*
 * Describes a team and the JSON keys it is read from and written to. The lists hold models from
 * the included headers by value, and the field table below ties each member to its key. The reader
 * and writer are instantiated once, in the source file.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "models/api_key.hpp"
#include "models/ldap_user.hpp"
#include "models/managed_user.hpp"
#include "models/mapped_ldap_group.hpp"
#include "models/mapped_oidc_group.hpp"
#include "models/oidc_user.hpp"
#include "models/permission.hpp"
#include "text/uuid.hpp"

namespace models {

// A team that may access a project, with its keys, users, groups and permissions; the users list their
// teams again, so a team can hold itself at any depth.
struct Team {
  // An optional vector tells an absent list apart from an empty one, here and in the lists below.
  std::optional<std::vector<api_key::ApiKey>> api_keys;
  std::optional<std::vector<LdapUser>> ldap_users;
  std::optional<std::vector<ManagedUser>> managed_users;
  std::optional<std::vector<MappedLdapGroup>> mapped_ldap_groups;
  std::optional<std::vector<MappedOidcGroup>> mapped_oidc_groups;
  std::string name;
  std::optional<std::vector<OidcUser>> oidc_users;
  std::optional<std::vector<Permission>> permissions;
  text::Uuid uuid;
};

}  // namespace models

// Only name and uuid are required; a new member has to be added here too, or it takes no part in
// the JSON.
template <>
inline constexpr auto json::fields<models::Team> = json::record(
    "Team", json::optional("apiKeys", &models::Team::api_keys),
    json::optional("ldapUsers", &models::Team::ldap_users),
    json::optional("managedUsers", &models::Team::managed_users),
    json::optional("mappedLdapGroups", &models::Team::mapped_ldap_groups),
    json::optional("mappedOidcGroups", &models::Team::mapped_oidc_groups),
    json::required("name", &models::Team::name), json::optional("oidcUsers", &models::Team::oidc_users),
    json::optional("permissions", &models::Team::permissions), json::required("uuid", &models::Team::uuid));

extern template bool json::read_record(json::Reader&, models::Team&);
extern template void json::write_record(json::Output&, const models::Team&, json::WriteStyle);
