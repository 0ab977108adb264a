/*
 * Carries a permission's name and optional description between JSON and the program.
 */
#pragma once

#include <optional>
#include <string>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"

namespace models {

// One permission granted to a team or a user account.
struct Permission {
  // May be absent, unlike `name`, so identify a permission by its name and check this before
  // showing it.
  std::optional<std::string> description;
  std::string name;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::Permission> =
    json::record("Permission", json::optional("description", &models::Permission::description),
                 json::required("name", &models::Permission::name));

extern template bool json::read_record(json::Reader&, models::Permission&);
extern template void json::write_record(json::Output&, const models::Permission&, json::WriteStyle);
