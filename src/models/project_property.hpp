#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"

namespace models {

namespace project_property {

// The type a property's value claims to have; the value itself stays text.
enum class PropertyType : std::uint8_t {
  Boolean,
  Integer,
  Number,
  String,
  Encryptedstring,
  Timestamp,
  Url,
  Uuid,
};

}  // namespace project_property

// One name-value property of a project, in a named group; the value is never checked against its type.
struct ProjectProperty {
  std::optional<std::string> description;
  std::string group_name;
  std::string property_name;
  project_property::PropertyType property_type = project_property::PropertyType::Boolean;
  std::optional<std::string> property_value;
};

}  // namespace models

template <>
inline constexpr auto json::enum_strings<models::project_property::PropertyType> =
    json::enumeration<models::project_property::PropertyType>({"BOOLEAN", "INTEGER", "NUMBER", "STRING",
                                                               "ENCRYPTEDSTRING", "TIMESTAMP", "URL",
                                                               "UUID"});

template <>
inline constexpr auto json::fields<models::ProjectProperty> =
    json::record("ProjectProperty", json::optional("description", &models::ProjectProperty::description),
                 json::required("groupName", &models::ProjectProperty::group_name),
                 json::required("propertyName", &models::ProjectProperty::property_name),
                 json::required("propertyType", &models::ProjectProperty::property_type),
                 json::optional("propertyValue", &models::ProjectProperty::property_value));

extern template bool json::read_record(json::Reader&, models::ProjectProperty&);
extern template void json::write_record(json::Output&, const models::ProjectProperty&, json::WriteStyle);
