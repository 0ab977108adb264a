/*
 * Models a software component as the server returns it, together with the records nested in it.
 * Components, projects and vulnerabilities refer to one another, so this header forward-declares
 * the types that would close a cycle and holds them through boxes or vectors. The special members
 * and the reader are therefore compiled in component.cpp, which includes the full definitions.
 * Code that looks into a forward-declared member, for instance into the project, must include that
 * type's header itself.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "models/component_property.hpp"
#include "models/dependency_metrics.hpp"
#include "models/license.hpp"
#include "models/repository_meta_component.hpp"
#include "text/uuid.hpp"

namespace models {

// Complete in their own headers; a component nests vulnerabilities, which nest components again.
struct ExternalReference;
// A forward declaration is enough for a std::vector element type in a member declaration, but not
// for using the vector. Replacing such a vector with a plain member would need the full type here.
struct OrganizationalContact;
struct OrganizationalEntity;
struct Project;
struct Vulnerability;

namespace component {

// The kind of component.
enum class Classifier : std::uint8_t {
  // Value 0 and also the member default in Component. It is a real value with the text "NONE", not
  // a sign that the key was absent.
  None,
  Application,
  Framework,
  Library,
  Container,
  OperatingSystem,
  Device,
  Firmware,
  File,
  Platform,
  DeviceDriver,
  MachineLearningModel,
  Data,
};

// Whether the component is needed at run time.
enum class Scope : std::uint8_t { Required, Optional, Excluded };

}  // namespace component

// One software component found in a project version. The two-part hash keys keep their underscore.
struct Component : json::ReadOnly {
  // Out of line: several members' types are only complete in the source file.
  Component();
  // Declaring the moves removes the implicit copies, so a Component can be moved but not copied;
  // pass it by reference or move it. With noexcept, a growing std::vector<Component> can move its
  // elements and still keep the old contents if allocation fails.
  Component(Component&&) noexcept;
  Component& operator=(Component&&) noexcept;
  // Destroying the vectors and boxes destroys their elements, which needs the complete types. If
  // this were left implicit, files that include just this header could fail to compile.
  ~Component();

  std::optional<std::string> author;
  // A list of structured contacts, separate from the plain text in `author`; neither is derived
  // from the other here.
  std::optional<std::vector<OrganizationalContact>> authors;
  // Each digest is an independent optional text, so a component may carry several, one or none.
  std::optional<std::string> blake2b_256;
  std::optional<std::string> blake2b_384;
  std::optional<std::string> blake2b_512;
  std::optional<std::string> blake3;
  // A vector may name Component while it is still being defined, which a std::optional<Component>
  // could not. The outer optional keeps an absent list apart from an empty one.
  std::optional<std::vector<Component>> children;
  component::Classifier classifier = component::Classifier::None;
  std::optional<std::string> copyright;
  std::optional<std::string> cpe;
  // A list of separate texts, whereas `direct_dependencies` below is one single text that is kept
  // as it is.
  std::optional<std::vector<std::string>> dependency_graph;
  std::optional<std::string> description;
  std::optional<std::string> direct_dependencies;
  // Three states: true, false and absent. Testing the optional itself tells whether there is a
  // value, not whether the flag is true.
  std::optional<bool> expand_dependency_graph;
  std::optional<std::string> extension;
  std::optional<std::vector<ExternalReference>> external_references;
  std::optional<std::string> filename;
  std::optional<std::string> group;
  std::optional<bool> is_internal;
  std::optional<double> last_inherited_risk_score;
  // Three plain texts about the license; the structured record is `resolved_license`, and each of
  // the four can be present without the others.
  std::optional<std::string> license;
  std::optional<std::string> license_expression;
  std::optional<std::string> license_url;
  std::optional<std::string> md5;
  // DependencyMetrics is complete in this header, so this box is not what breaks a cycle, unlike
  // the one around `parent`.
  std::optional<json::Box<DependencyMetrics>> metrics;
  std::string name;
  std::optional<std::string> notes;
  // The box gives the member a size that does not depend on Component's own, which is what lets a
  // component contain its parent.
  std::optional<json::Box<Component>> parent;
  // Not optional, unlike `parent`: its key is declared required. Project is just forward-declared
  // here, so reading its members needs models/project.hpp.
  json::Box<Project> project;
  std::optional<std::vector<ComponentProperty>> properties;
  std::optional<std::string> publisher;
  std::optional<std::string> purl;
  std::optional<std::string> purl_coordinates;
  std::optional<json::Box<RepositoryMetaComponent>> repository_meta;
  std::optional<json::Box<License>> resolved_license;
  // There is no enumerator for an unstated scope; the empty optional says that.
  std::optional<component::Scope> scope;
  std::optional<std::string> sha1;
  std::optional<std::string> sha256;
  std::optional<std::string> sha384;
  std::optional<std::string> sha3_256;
  std::optional<std::string> sha3_384;
  std::optional<std::string> sha3_512;
  std::optional<std::string> sha512;
  std::optional<json::Box<OrganizationalEntity>> supplier;
  std::optional<std::string> swid_tag_id;
  // With `classifier`, `name` and `project`, one of the four members that are not optional,
  // matching the four required entries in the field table.
  text::Uuid uuid;
  std::optional<std::string> version;
  // Closes the cycle with Vulnerability, so code that walks nested records must not assume that
  // the nesting ends after one level.
  std::optional<std::vector<Vulnerability>> vulnerabilities;
};

}  // namespace models

// Paired by position: OperatingSystem has value 5 and "OPERATING_SYSTEM" is the text at index 5. A
// classifier added in the middle of the enum shifts the later ones unless its text goes in at the
// same place.
template <>
inline constexpr auto json::enum_strings<models::component::Classifier> =
    json::enumeration<models::component::Classifier>({"NONE", "APPLICATION", "FRAMEWORK", "LIBRARY",
                                                      "CONTAINER", "OPERATING_SYSTEM", "DEVICE", "FIRMWARE",
                                                      "FILE", "PLATFORM", "DEVICE_DRIVER",
                                                      "MACHINE_LEARNING_MODEL", "DATA"});

// The order is that of Scope: 0 is "REQUIRED", 1 is "OPTIONAL" and 2 is "EXCLUDED".
template <>
inline constexpr auto json::enum_strings<models::component::Scope> =
    json::enumeration<models::component::Scope>({"REQUIRED", "OPTIONAL", "EXCLUDED"});

// Member pointers need just Component itself to be complete, so this table can stand in the header
// while Project and Vulnerability are forward-declared. Keys are written out because no single
// rule turns member names into them: `swid_tag_id` becomes "swidTagId", but `sha3_256` stays
// "sha3_256".
template <>
inline constexpr auto json::fields<models::Component> = json::record(
    "Component", json::optional("author", &models::Component::author),
    json::optional("authors", &models::Component::authors),
    json::optional("blake2b_256", &models::Component::blake2b_256),
    json::optional("blake2b_384", &models::Component::blake2b_384),
    json::optional("blake2b_512", &models::Component::blake2b_512),
    json::optional("blake3", &models::Component::blake3),
    json::optional("children", &models::Component::children),
    json::required("classifier", &models::Component::classifier),
    json::optional("copyright", &models::Component::copyright),
    json::optional("cpe", &models::Component::cpe),
    json::optional("dependencyGraph", &models::Component::dependency_graph),
    json::optional("description", &models::Component::description),
    json::optional("directDependencies", &models::Component::direct_dependencies),
    json::optional("expandDependencyGraph", &models::Component::expand_dependency_graph),
    json::optional("extension", &models::Component::extension),
    json::optional("externalReferences", &models::Component::external_references),
    json::optional("filename", &models::Component::filename),
    json::optional("group", &models::Component::group),
    json::optional("isInternal", &models::Component::is_internal),
    json::optional("lastInheritedRiskScore", &models::Component::last_inherited_risk_score),
    json::optional("license", &models::Component::license),
    json::optional("licenseExpression", &models::Component::license_expression),
    json::optional("licenseUrl", &models::Component::license_url),
    json::optional("md5", &models::Component::md5), json::optional("metrics", &models::Component::metrics),
    json::required("name", &models::Component::name), json::optional("notes", &models::Component::notes),
    json::optional("parent", &models::Component::parent),
    json::required("project", &models::Component::project),
    json::optional("properties", &models::Component::properties),
    json::optional("publisher", &models::Component::publisher),
    json::optional("purl", &models::Component::purl),
    json::optional("purlCoordinates", &models::Component::purl_coordinates),
    json::optional("repositoryMeta", &models::Component::repository_meta),
    json::optional("resolvedLicense", &models::Component::resolved_license),
    json::optional("scope", &models::Component::scope), json::optional("sha1", &models::Component::sha1),
    json::optional("sha256", &models::Component::sha256),
    json::optional("sha384", &models::Component::sha384),
    json::optional("sha3_256", &models::Component::sha3_256),
    json::optional("sha3_384", &models::Component::sha3_384),
    json::optional("sha3_512", &models::Component::sha3_512),
    json::optional("sha512", &models::Component::sha512),
    json::optional("supplier", &models::Component::supplier),
    json::optional("swidTagId", &models::Component::swid_tag_id),
    json::required("uuid", &models::Component::uuid), json::optional("version", &models::Component::version),
    json::optional("vulnerabilities", &models::Component::vulnerabilities));

// Stops including files from instantiating the reader themselves, which would need the nested
// types complete in each of them.
extern template bool json::read_record(json::Reader&, models::Component&);
