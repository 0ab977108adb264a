/*
 * Groups an organisation's contacts, name and web addresses into one record that is read from and
 * written to JSON.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "models/organizational_contact.hpp"

namespace models {

// An organisation behind a project or component: a supplier, manufacturer or provider.
struct OrganizationalEntity {
  // A missing list and an empty list are distinct states here; code that treats them alike has to
  // check for both.
  std::optional<std::vector<OrganizationalContact>> contacts;
  std::optional<std::string> name;
  std::optional<std::vector<std::string>> urls;
};

}  // namespace models

// No key is required, so an entity with all three members absent is a valid value.
template <>
inline constexpr auto json::fields<models::OrganizationalEntity> =
    json::record("OrganizationalEntity", json::optional("contacts", &models::OrganizationalEntity::contacts),
                 json::optional("name", &models::OrganizationalEntity::name),
                 json::optional("urls", &models::OrganizationalEntity::urls));

extern template bool json::read_record(json::Reader&, models::OrganizationalEntity&);
extern template void json::write_record(json::Output&, const models::OrganizationalEntity&, json::WriteStyle);
