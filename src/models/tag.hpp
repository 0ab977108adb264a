#pragma once

#include <string>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"

namespace models {

// A label on a project; selection by tag compares these names.
struct Tag {
  std::string name;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::Tag> = json::record("Tag",
                                                               json::required("name", &models::Tag::name));

extern template bool json::read_record(json::Reader&, models::Tag&);
extern template void json::write_record(json::Output&, const models::Tag&, json::WriteStyle);
