/*
 * Models a named property of a component, as held in Component's property list. The value and its
 * declared type are separate members: the type is an enumeration, the value a text that is not
 * converted here, so a caller who wants a number or a flag must look at the type and parse the
 * text.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "text/uuid.hpp"

namespace models {

namespace component_property {

// The type a property's value claims to have; the value itself stays text.
enum class PropertyType : std::uint8_t {
  Boolean,
  Integer,
  Number,
  String,
  // Written as one word to match the text "ENCRYPTEDSTRING", which has no underscore.
  Encryptedstring,
  Timestamp,
  Url,
  Uuid
};

}  // namespace component_property

// One named, typed property attached to a component.
struct ComponentProperty : json::ReadOnly {
  std::optional<std::string> description;
  std::optional<std::string> group_name;
  std::string property_name;
  // Named explicitly because value-initialising the enum would give 0, which is Boolean.
  component_property::PropertyType property_type = component_property::PropertyType::String;
  // May be absent even though the name and type are required; an absent value differs from an
  // empty text.
  std::optional<std::string> property_value;
  text::Uuid uuid;
};

}  // namespace models

// Paired by position, from "BOOLEAN" at 0 to "UUID" at 7.
template <>
inline constexpr auto json::enum_strings<models::component_property::PropertyType> =
    json::enumeration<models::component_property::PropertyType>({"BOOLEAN", "INTEGER", "NUMBER", "STRING",
                                                                 "ENCRYPTEDSTRING", "TIMESTAMP", "URL",
                                                                 "UUID"});

template <>
inline constexpr auto json::fields<models::ComponentProperty> =
    json::record("ComponentProperty", json::optional("description", &models::ComponentProperty::description),
                 json::optional("groupName", &models::ComponentProperty::group_name),
                 json::required("propertyName", &models::ComponentProperty::property_name),
                 json::required("propertyType", &models::ComponentProperty::property_type),
                 json::optional("propertyValue", &models::ComponentProperty::property_value),
                 json::required("uuid", &models::ComponentProperty::uuid));

extern template bool json::read_record(json::Reader&, models::ComponentProperty&);
