/*
 * Defines the special members and JSON reader of `License` here, where the group header has
 * completed `LicenseGroup`.
 */
#include "models/license.hpp"

#include "models/license_group.hpp"

namespace models {

License::License() = default;
License::License(License&&) noexcept = default;
License& License::operator=(License&&) noexcept = default;
License::~License() = default;

}  // namespace models

template bool json::read_record(json::Reader&, models::License&);
