#pragma once

#include <optional>
#include <string>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"

namespace models {

// A person or role to reach; the texts are kept as sent, never checked as addresses or numbers.
struct OrganizationalContact {
  std::optional<std::string> email;
  std::optional<std::string> name;
  std::optional<std::string> phone;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::OrganizationalContact> =
    json::record("OrganizationalContact", json::optional("email", &models::OrganizationalContact::email),
                 json::optional("name", &models::OrganizationalContact::name),
                 json::optional("phone", &models::OrganizationalContact::phone));

extern template bool json::read_record(json::Reader&, models::OrganizationalContact&);
extern template void json::write_record(json::Output&, const models::OrganizationalContact&, json::WriteStyle);
