/*
 * Models a project together with everything nested in it, and describes that shape for JSON in
 * both directions. The two enumerations each have a string table, and the field table binds each
 * JSON key to a member of `Project`, which in turn pulls in the records of the included model
 * headers. Parsing can start from text through `from_str`, for one project or a list, with failure
 * returned as a `json::Error` inside the result. The heavy templates are declared extern here and
 * compiled once in the source file.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "json/box.hpp"
#include "json/error.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "models/external_reference.hpp"
#include "models/organizational_contact.hpp"
#include "models/organizational_entity.hpp"
#include "models/project_metadata.hpp"
#include "models/project_metrics.hpp"
#include "models/project_property.hpp"
#include "models/project_version.hpp"
#include "models/tag.hpp"
#include "models/team.hpp"
#include "text/uuid.hpp"

namespace models {

namespace project {

// The kind of software a project is. Same strings as component::Classifier, but its own type.
enum class Classifier : std::uint8_t {
  // A stated value with its own string, "NONE"; a project whose `classifier` is absent is a
  // separate case, so code that means "unclassified" may need to handle both.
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

// How a parent project gathers the figures of its children.
enum class CollectionLogic : std::uint8_t {
  // Sent as "NONE", which differs from an absent `collection_logic`.
  None,
  AggregateDirectChildren,
  AggregateDirectChildrenWithTag,
  AggregateLatestVersionChildren,
};

}  // namespace project

// The server's record of one project version; the versions of a project share `name`. A project owns
// full copies of its parent and children, so copying one copies the whole tree below it.
struct Project {
  std::optional<std::vector<Team>> access_teams;
  std::optional<bool> active;
  // Bound to the key "author" as a single text. `authors` below has its own key and holds contact
  // records; nothing in this record derives one from the other.
  std::optional<std::string> author;
  std::optional<std::vector<OrganizationalContact>> authors;
  std::optional<std::string> bom_ref;
  // A vector may name `Project` while the struct is still incomplete, which is what lets the type
  // contain itself. Walking the children is recursive, so the work grows with the size of the
  // whole tree, not with this list alone.
  std::optional<std::vector<Project>> children;
  std::optional<project::Classifier> classifier;
  std::optional<project::CollectionLogic> collection_logic;
  std::optional<json::Box<Tag>> collection_tag;
  std::optional<std::string> cpe;
  std::optional<std::string> description;
  // Held as one text, so any structure inside it is left to the code that uses it.
  std::optional<std::string> direct_dependencies;
  std::optional<std::vector<ExternalReference>> external_references;
  std::optional<std::string> group;
  std::optional<bool> is_latest;
  // A plain 64-bit integer with no unit attached; absent is not the same as 0.
  std::optional<std::int64_t> last_bom_import;
  std::optional<std::string> last_bom_import_format;
  std::optional<double> last_inherited_risk_score;
  std::optional<std::int64_t> last_vulnerability_analysis;
  std::optional<json::Box<OrganizationalEntity>> manufacturer;
  std::optional<json::Box<ProjectMetadata>> metadata;
  std::optional<json::Box<ProjectMetrics>> metrics;
  std::string name;
  // The box supplies the indirection a self-reference needs: a plain `std::optional<Project>`
  // would have to store a project inside itself and could not compile. The parent is an owned
  // value, so changing it here does not change any other `Project` object that describes the same
  // project.
  std::optional<json::Box<Project>> parent;
  std::optional<std::vector<ProjectProperty>> properties;
  std::optional<std::string> publisher;
  std::optional<std::string> purl;
  std::optional<json::Box<OrganizationalEntity>> supplier;
  std::optional<std::string> swid_tag_id;
  std::optional<std::vector<Tag>> tags;
  text::Uuid uuid;
  std::optional<std::string> version;
  std::optional<std::vector<ProjectVersion>> versions;
};

}  // namespace models

// Strings are matched to enumerators by position alone: `OperatingSystem` has value 5 and takes
// the sixth string, "OPERATING_SYSTEM". Inserting or reordering an enumerator without the same
// change here would shift the names after it.
template <>
inline constexpr auto json::enum_strings<models::project::Classifier> =
    json::enumeration<models::project::Classifier>({"NONE", "APPLICATION", "FRAMEWORK", "LIBRARY",
                                                    "CONTAINER", "OPERATING_SYSTEM", "DEVICE", "FIRMWARE",
                                                    "FILE", "PLATFORM", "DEVICE_DRIVER",
                                                    "MACHINE_LEARNING_MODEL", "DATA"});

// Keep this list in enumerator order as well; `AggregateDirectChildrenWithTag` is value 2 and
// takes the third string.
template <>
inline constexpr auto json::enum_strings<models::project::CollectionLogic> =
    json::enumeration<models::project::CollectionLogic>({"NONE", "AGGREGATE_DIRECT_CHILDREN",
                                                         "AGGREGATE_DIRECT_CHILDREN_WITH_TAG",
                                                         "AGGREGATE_LATEST_VERSION_CHILDREN"});

// Only `name` and `uuid` are required, matching the two members that are not optional. A new
// member needs an entry here, since the JSON code learns of members through this table.
template <>
inline constexpr auto json::fields<models::Project> = json::record(
    "Project", json::optional("accessTeams", &models::Project::access_teams),
    json::optional("active", &models::Project::active), json::optional("author", &models::Project::author),
    json::optional("authors", &models::Project::authors), json::optional("bomRef", &models::Project::bom_ref),
    json::optional("children", &models::Project::children),
    json::optional("classifier", &models::Project::classifier),
    json::optional("collectionLogic", &models::Project::collection_logic),
    json::optional("collectionTag", &models::Project::collection_tag),
    json::optional("cpe", &models::Project::cpe),
    json::optional("description", &models::Project::description),
    json::optional("directDependencies", &models::Project::direct_dependencies),
    json::optional("externalReferences", &models::Project::external_references),
    json::optional("group", &models::Project::group), json::optional("isLatest", &models::Project::is_latest),
    json::optional("lastBomImport", &models::Project::last_bom_import),
    json::optional("lastBomImportFormat", &models::Project::last_bom_import_format),
    json::optional("lastInheritedRiskScore", &models::Project::last_inherited_risk_score),
    json::optional("lastVulnerabilityAnalysis", &models::Project::last_vulnerability_analysis),
    json::optional("manufacturer", &models::Project::manufacturer),
    json::optional("metadata", &models::Project::metadata),
    json::optional("metrics", &models::Project::metrics), json::required("name", &models::Project::name),
    json::optional("parent", &models::Project::parent),
    json::optional("properties", &models::Project::properties),
    json::optional("publisher", &models::Project::publisher), json::optional("purl", &models::Project::purl),
    json::optional("supplier", &models::Project::supplier),
    json::optional("swidTagId", &models::Project::swid_tag_id),
    json::optional("tags", &models::Project::tags), json::required("uuid", &models::Project::uuid),
    json::optional("version", &models::Project::version),
    json::optional("versions", &models::Project::versions));

extern template bool json::read_record(json::Reader&, models::Project&);
extern template void json::write_record(json::Output&, const models::Project&, json::WriteStyle);
// The element type appears only in the return type, so callers must name it, as in
// `json::from_str<models::Project>(text)`. The list form on the next line is a separate
// instantiation; each needs its matching definition in the source file or linking fails.
extern template tl::expected<models::Project, json::Error> json::from_str(std::string_view);
extern template tl::expected<std::vector<models::Project>, json::Error> json::from_str(std::string_view);
