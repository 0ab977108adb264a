/*
 * Models a licence as it arrives in JSON and binds its members to their keys. The field table
 * pairs each key with a member pointer, and the reader declared at the end is instantiated in the
 * source file. Licences and groups refer to each other, so this header only forward-declares the
 * group, while the group's header includes this one.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "text/uuid.hpp"

namespace models {

struct LicenseGroup;  // models/license_group.hpp; groups hold licences again

// One software licence with the groups it belongs to.
struct License : json::ReadOnly {
  // Out of line: the group list's element is only complete in the source file.
  License();
  // Declaring the moves suppresses the implicit copies, so a `License` can be moved but not
  // copied.
  License(License&&) noexcept;
  License& operator=(License&&) noexcept;
  ~License();

  std::optional<bool> is_custom_license;
  std::optional<bool> is_deprecated_license_id;
  std::optional<bool> is_fsf_libre;
  std::optional<bool> is_osi_approved;
  std::optional<std::string> license_comments;
  // `std::vector` may be declared with an incomplete element type, but using its members needs
  // `LicenseGroup` complete, so include the group header before touching the list.
  std::optional<std::vector<LicenseGroup>> license_groups;
  std::string license_id;
  std::optional<std::string> license_text;
  std::string name;
  std::optional<std::vector<std::string>> see_also;
  std::optional<std::string> standard_license_header;
  std::optional<std::string> standard_license_template;
  text::Uuid uuid;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::License> = json::record(
    "License", json::optional("isCustomLicense", &models::License::is_custom_license),
    json::optional("isDeprecatedLicenseId", &models::License::is_deprecated_license_id),
    json::optional("isFsfLibre", &models::License::is_fsf_libre),
    json::optional("isOsiApproved", &models::License::is_osi_approved),
    json::optional("licenseComments", &models::License::license_comments),
    json::optional("licenseGroups", &models::License::license_groups),
    json::required("licenseId", &models::License::license_id),
    json::optional("licenseText", &models::License::license_text),
    json::required("name", &models::License::name), json::optional("seeAlso", &models::License::see_also),
    json::optional("standardLicenseHeader", &models::License::standard_license_header),
    json::optional("standardLicenseTemplate", &models::License::standard_license_template),
    json::required("uuid", &models::License::uuid));

extern template bool json::read_record(json::Reader&, models::License&);
