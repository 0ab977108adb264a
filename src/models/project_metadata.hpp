/*
 * Bundles the contacts and supplier recorded for a bill of materials, for reading from and writing
 * to JSON. Both members are optional, so an empty record is valid.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "models/organizational_contact.hpp"
#include "models/organizational_entity.hpp"

namespace models {

// Who made a project's bill of materials and who supplies it; carried, never interpreted.
struct ProjectMetadata {
  std::optional<std::vector<OrganizationalContact>> authors;
  // `Project` has a `supplier` of its own; the two are separate values and nothing here keeps them
  // equal.
  std::optional<json::Box<OrganizationalEntity>> supplier;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::ProjectMetadata> =
    json::record("ProjectMetadata", json::optional("authors", &models::ProjectMetadata::authors),
                 json::optional("supplier", &models::ProjectMetadata::supplier));

extern template bool json::read_record(json::Reader&, models::ProjectMetadata&);
extern template void json::write_record(json::Output&, const models::ProjectMetadata&, json::WriteStyle);
