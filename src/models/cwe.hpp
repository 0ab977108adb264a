/*
 * Models a weakness class by number and name, with the key table used to read it from JSON.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"

namespace models {

// One weakness class of the Common Weakness Enumeration.
struct Cwe : json::ReadOnly {
  // Just the number, not a text with a prefix. Both members are optional, so check for a value
  // before using either.
  std::optional<std::int32_t> cwe_id;
  std::optional<std::string> name;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::Cwe> = json::record("Cwe",
                                                               json::optional("cweId", &models::Cwe::cwe_id),
                                                               json::optional("name", &models::Cwe::name));

extern template bool json::read_record(json::Reader&, models::Cwe&);
