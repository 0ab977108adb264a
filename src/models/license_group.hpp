/*
 * Models a licence group for reading from JSON. It includes the licence header in full, so the
 * list's element is complete and no out-of-line special members are needed.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "models/license.hpp"
#include "text/uuid.hpp"

namespace models {

// A named group of licences with a risk weight.
struct LicenseGroup : json::ReadOnly {
  // Its elements are move-only, so a group holding them has to be moved too.
  std::optional<std::vector<License>> licenses;
  std::string name;
  // An absent weight is a different state from a weight of 0.
  std::optional<std::int32_t> risk_weight;
  text::Uuid uuid;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::LicenseGroup> =
    json::record("LicenseGroup", json::optional("licenses", &models::LicenseGroup::licenses),
                 json::required("name", &models::LicenseGroup::name),
                 json::optional("riskWeight", &models::LicenseGroup::risk_weight),
                 json::required("uuid", &models::LicenseGroup::uuid));

extern template bool json::read_record(json::Reader&, models::LicenseGroup&);
