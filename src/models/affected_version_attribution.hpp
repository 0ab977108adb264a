/*
 * Models who reported an affected-version statement and when, as a record read from JSON. The
 * struct holds the values, one table gives each source its text, and another ties JSON keys to
 * members. The reader built on them is compiled in the matching source file.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "text/uuid.hpp"

namespace models {

namespace affected_version_attribution {

// The catalogue that reported an affected-version statement.
enum class Source : std::uint8_t {
  Nvd,
  Npm,
  Github,
  Vulndb,
  Ossindex,
  Retirejs,
  Internal,
  Osv,
  Snyk,
  Trivy,
  Unknown
};

}  // namespace affected_version_attribution

// When an affected-version statement was first and last seen, and who reported it. The timestamps are
// the server's, uninterpreted.
struct AffectedVersionAttribution : json::ReadOnly {
  std::int64_t first_seen = 0;
  std::int64_t last_seen = 0;
  // An empty optional differs from Source::Unknown, which has a text of its own, "UNKNOWN".
  std::optional<affected_version_attribution::Source> source;
  std::optional<text::Uuid> uuid;
};

}  // namespace models

// The enumerators are not passed, so texts pair with them by position: Retirejs has value 5 and
// "RETIREJS" stands at index 5. Insert or reorder in both lists together.
template <>
inline constexpr auto json::enum_strings<models::affected_version_attribution::Source> =
    json::enumeration<models::affected_version_attribution::Source>({"NVD", "NPM", "GITHUB", "VULNDB",
                                                                     "OSSINDEX", "RETIREJS", "INTERNAL",
                                                                     "OSV", "SNYK", "TRIVY", "UNKNOWN"});

template <>
inline constexpr auto json::fields<models::AffectedVersionAttribution> =
    json::record("AffectedVersionAttribution",
                 json::required("firstSeen", &models::AffectedVersionAttribution::first_seen),
                 json::required("lastSeen", &models::AffectedVersionAttribution::last_seen),
                 json::optional("source", &models::AffectedVersionAttribution::source),
                 json::optional("uuid", &models::AffectedVersionAttribution::uuid));

extern template bool json::read_record(json::Reader&, models::AffectedVersionAttribution&);
