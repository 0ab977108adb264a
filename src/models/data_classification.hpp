/*
 * Models a kind of exchanged data by its name and its direction of flow, as a record read from
 * JSON.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"

namespace models {

namespace data_classification {

// Which way the classified data flows.
enum class Direction : std::uint8_t { Inbound, Outbound, BiDirectional, Unknown };

}  // namespace data_classification

// One kind of data a service exchanges.
struct DataClassification : json::ReadOnly {
  // Empty when no direction is given, which differs from Direction::Unknown, a value with its own
  // text.
  std::optional<data_classification::Direction> direction;
  std::optional<std::string> name;
};

}  // namespace models

// Paired by position: BiDirectional has value 2 and matches "BI_DIRECTIONAL", with an underscore
// between the two words.
template <>
inline constexpr auto json::enum_strings<models::data_classification::Direction> =
    json::enumeration<models::data_classification::Direction>({"INBOUND", "OUTBOUND", "BI_DIRECTIONAL",
                                                               "UNKNOWN"});

template <>
inline constexpr auto json::fields<models::DataClassification> =
    json::record("DataClassification", json::optional("direction", &models::DataClassification::direction),
                 json::optional("name", &models::DataClassification::name));

extern template bool json::read_record(json::Reader&, models::DataClassification&);
