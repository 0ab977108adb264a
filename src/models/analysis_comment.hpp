/*
 * Models a single comment in the history that Analysis holds as a list, with its text, author and
 * time, and the key table through which it is read.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"

namespace models {

// One entry of an analysis's history.
struct AnalysisComment : json::ReadOnly {
  std::string comment;
  // The author may be absent, while the text and the timestamp are declared required.
  std::optional<std::string> commenter;
  std::int64_t timestamp = 0;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::AnalysisComment> =
    json::record("AnalysisComment", json::required("comment", &models::AnalysisComment::comment),
                 json::optional("commenter", &models::AnalysisComment::commenter),
                 json::required("timestamp", &models::AnalysisComment::timestamp));

extern template bool json::read_record(json::Reader&, models::AnalysisComment&);
