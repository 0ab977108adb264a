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

// An account kept by the server itself. `new_password` and `confirm_password` are credentials: they go
// back to the server only inside a project update, and the record has no printable form on purpose.
struct ManagedUser {
  std::optional<std::string> confirm_password;
  std::optional<std::string> email;
  std::optional<bool> force_password_change;
  std::optional<std::string> fullname;
  std::string last_password_change;  // the server's text, uninterpreted
  std::optional<std::string> new_password;
  std::optional<bool> non_expiry_password;
  std::optional<std::vector<Permission>> permissions;
  std::optional<bool> suspended;
  std::optional<std::vector<Team>> teams;
  std::string username;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::ManagedUser> =
    json::record("ManagedUser", json::optional("confirmPassword", &models::ManagedUser::confirm_password),
                 json::optional("email", &models::ManagedUser::email),
                 json::optional("forcePasswordChange", &models::ManagedUser::force_password_change),
                 json::optional("fullname", &models::ManagedUser::fullname),
                 json::required("lastPasswordChange", &models::ManagedUser::last_password_change),
                 json::optional("newPassword", &models::ManagedUser::new_password),
                 json::optional("nonExpiryPassword", &models::ManagedUser::non_expiry_password),
                 json::optional("permissions", &models::ManagedUser::permissions),
                 json::optional("suspended", &models::ManagedUser::suspended),
                 json::optional("teams", &models::ManagedUser::teams),
                 json::required("username", &models::ManagedUser::username));

extern template bool json::read_record(json::Reader&, models::ManagedUser&);
extern template void json::write_record(json::Output&, const models::ManagedUser&, json::WriteStyle);

#include "models/team.hpp"
