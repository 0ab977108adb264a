#pragma once

#include <optional>
#include <string>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "text/uuid.hpp"

namespace models {

// One entry of a project's list of versions: every version is a project of its own, named alike.
struct ProjectVersion {
  std::optional<bool> active;
  std::optional<text::Uuid> uuid;
  std::optional<std::string> version;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::ProjectVersion> =
    json::record("ProjectVersion", json::optional("active", &models::ProjectVersion::active),
                 json::optional("uuid", &models::ProjectVersion::uuid),
                 json::optional("version", &models::ProjectVersion::version));

extern template bool json::read_record(json::Reader&, models::ProjectVersion&);
extern template void json::write_record(json::Output&, const models::ProjectVersion&, json::WriteStyle);
