/*
 * Describes a package's repository data and how it maps to JSON. The struct holds the values,
 * while the two specialisations below it give the enumeration's strings and the record's keys,
 * from which the reader is instantiated in the source file. Only a reader is declared, in line
 * with the ReadOnly base.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"

namespace models {

namespace repository_meta_component {

// The kind of package repository a component was looked up in.
enum class RepositoryType : std::uint8_t {
  Cpan,
  Maven,
  Npm,
  Gem,
  Pypi,
  Nuget,
  Hex,
  Composer,
  Cargo,
  GoModules,
  Github,
  Hackage,
  Nixpkgs,
  Unsupported,
};

}  // namespace repository_meta_component

// A component's package as a package repository knows it. `namespace_` carries the key "namespace",
// which is a reserved word here.
struct RepositoryMetaComponent : json::ReadOnly {
  std::int64_t last_check = 0;
  std::string latest_version;
  std::string name;
  std::optional<std::string> namespace_;
  std::optional<std::int64_t> published;
  // Starts as Unsupported, since a value-initialised enumeration would be Cpan and so name a real
  // repository.
  repository_meta_component::RepositoryType repository_type =
      repository_meta_component::RepositoryType::Unsupported;
};

}  // namespace models

// Only the strings are given, so each belongs to the enumerator at the same position: a new
// enumerator needs its string at the same place in this list.
template <>
inline constexpr auto json::enum_strings<models::repository_meta_component::RepositoryType> =
    json::enumeration<models::repository_meta_component::RepositoryType>(
        {"CPAN", "MAVEN", "NPM", "GEM", "PYPI", "NUGET", "HEX", "COMPOSER", "CARGO", "GO_MODULES", "GITHUB",
         "HACKAGE", "NIXPKGS", "UNSUPPORTED"});

template <>
inline constexpr auto json::fields<models::RepositoryMetaComponent> = json::record(
    "RepositoryMetaComponent", json::required("lastCheck", &models::RepositoryMetaComponent::last_check),
    json::required("latestVersion", &models::RepositoryMetaComponent::latest_version),
    json::required("name", &models::RepositoryMetaComponent::name),
    json::optional("namespace", &models::RepositoryMetaComponent::namespace_),
    json::optional("published", &models::RepositoryMetaComponent::published),
    json::required("repositoryType", &models::RepositoryMetaComponent::repository_type));

extern template bool json::read_record(json::Reader&, models::RepositoryMetaComponent&);
