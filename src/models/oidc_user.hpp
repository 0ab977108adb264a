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

// An account of an OpenID Connect provider.
struct OidcUser {
  std::optional<std::string> email;
  std::optional<std::vector<Permission>> permissions;
  std::optional<std::string> subject_identifier;
  std::optional<std::vector<Team>> teams;
  std::string username;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::OidcUser> =
    json::record("OidcUser", json::optional("email", &models::OidcUser::email),
                 json::optional("permissions", &models::OidcUser::permissions),
                 json::optional("subjectIdentifier", &models::OidcUser::subject_identifier),
                 json::optional("teams", &models::OidcUser::teams),
                 json::required("username", &models::OidcUser::username));

extern template bool json::read_record(json::Reader&, models::OidcUser&);
extern template void json::write_record(json::Output&, const models::OidcUser&, json::WriteStyle);

#include "models/team.hpp"
