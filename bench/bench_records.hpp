/*
 * Gives the benchmarks one name, bench::Project, whichever definition the build can find. When the
 * client's header is missing, plain structs hold the data, and specialisations of
 * json::enum_strings and json::fields tie JSON texts and keys to them. The structs carry no
 * parsing code, so a new member takes part only once it is also listed in its table. Members
 * listed as required are plain values, and those listed as optional are std::optional.
 */
#pragma once
// The records the benchmark reads: the client's Project when it is there, else a stand-in with the same
// keys and kinds for the members the generated data holds.

#if __has_include("models/project.hpp")
#include "models/project.hpp"
namespace bench {
using Project = models::Project;
}  // namespace bench
#else
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/box.hpp"
#include "json/record.hpp"
#include "text/uuid.hpp"

namespace bench {

// The order must stay the same as in the string list further down, since that list names no
// enumerators and position is the only link.
enum class Classifier : std::uint8_t {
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
  Data
};
// The names are shorter than the JSON texts: Direct stands at the position of
// AGGREGATE_DIRECT_CHILDREN, and LatestVersion at that of AGGREGATE_LATEST_VERSION_CHILDREN.
enum class CollectionLogic : std::uint8_t { None, Direct, DirectWithTag, LatestVersion };
// Also paired by position; Encrypted, the fifth, goes with ENCRYPTEDSTRING.
enum class PropertyType : std::uint8_t { Boolean, Integer, Number, String, Encrypted, Timestamp, Url, Uuid };

struct Tag {
  std::string name;
};

// A short entry in a project's version list, not a full Project, so it adds no further recursion.
struct ProjectVersion {
  std::optional<bool> active;
  std::optional<text::Uuid> uuid;
  std::optional<std::string> version;
};

struct ProjectProperty {
  // The generated data always has null here, which a plain string could not tell apart from an
  // empty text.
  std::optional<std::string> description;
  std::string group_name;
  std::string property_name;
  // The initialiser gives a default-constructed property a defined type before anything is read.
  PropertyType property_type = PropertyType::String;
  std::optional<std::string> property_value;
};

// The plain numbers start at zero, so a default-constructed object has no indeterminate values.
// The optional ones can tell an absent count from a count of zero.
struct ProjectMetrics {
  std::optional<CollectionLogic> collection_logic;
  std::optional<bool> collection_logic_changed;
  std::optional<std::int32_t> components;
  std::int32_t critical = 0;
  std::optional<std::int32_t> findings_audited, findings_total, findings_unaudited;
  // Needs 64 bits: the generated values start at 1700000000000, far above the 32-bit limit of
  // 2147483647.
  std::int64_t first_occurrence = 0;
  std::int32_t high = 0;
  std::optional<double> inherited_risk_score;
  std::int64_t last_occurrence = 0;
  std::int32_t low = 0;
  std::int32_t medium = 0;
  // The pv_ members belong to the policyViolations keys; pv_license_total, for one, is tied to
  // policyViolationsLicenseTotal.
  std::optional<std::int32_t> pv_audited, pv_fail, pv_info, pv_license_audited, pv_license_total,
      pv_license_unaudited, pv_operational_audited, pv_operational_total, pv_operational_unaudited,
      pv_security_audited, pv_security_total, pv_security_unaudited, pv_total, pv_unaudited, pv_warn,
      suppressed, unassigned;
  // Wider than the neighbouring counts, so the two vulnerability counts do not share a type.
  std::optional<std::int64_t> vulnerabilities;
  std::optional<std::int32_t> vulnerable_components;
};

// A recursive type: a project can hold child projects and a parent project. The generated data
// nests one level deep, but the type itself sets no limit.
struct Project {
  std::optional<bool> active;
  std::optional<std::string> author;
  std::optional<std::string> bom_ref;
  // std::vector may be named with a type that is still incomplete, so the children need no extra
  // wrapper.
  std::optional<std::vector<Project> > children;
  std::optional<Classifier> classifier;
  std::optional<CollectionLogic> collection_logic;
  std::optional<json::Box<Tag> > collection_tag;
  // The direct dependencies arrive as JSON text inside a string, with escaped quotes, and are kept
  // as that text rather than read into records.
  std::optional<std::string> cpe, description, direct_dependencies, group;
  std::optional<bool> is_latest;
  // Like the occurrence times in the metrics, the generated values here do not fit in 32 bits.
  std::optional<std::int64_t> last_bom_import;
  std::optional<std::string> last_bom_import_format;
  std::optional<double> last_inherited_risk_score;
  std::optional<std::int64_t> last_vulnerability_analysis;
  std::optional<json::Box<ProjectMetrics> > metrics;
  std::string name;
  // A plain std::optional<Project> would not compile inside Project, because it needs the complete
  // type; the box stands in between.
  std::optional<json::Box<Project> > parent;
  std::optional<std::vector<ProjectProperty> > properties;
  std::optional<std::string> publisher, purl, swid_tag_id;
  std::optional<std::vector<Tag> > tags;
  // One of the two required members, with name. It has a type of its own, so the text is converted
  // and not merely stored.
  text::Uuid uuid;
  std::optional<std::string> version;
  std::optional<std::vector<ProjectVersion> > versions;
};

}  // namespace bench

// The specialisations stand outside namespace bench because they belong to templates of json, and
// they must be seen before their first use. Being inline, they can be included in several source
// files.
template <>
inline constexpr auto json::enum_strings<bench::Classifier> = json::enumeration<bench::Classifier>(
    {"NONE", "APPLICATION", "FRAMEWORK", "LIBRARY", "CONTAINER", "OPERATING_SYSTEM", "DEVICE", "FIRMWARE",
     "FILE", "PLATFORM", "DEVICE_DRIVER", "MACHINE_LEARNING_MODEL", "DATA"});
// The four texts are the same ones, in the same order, as the generator's collection_logics table.
template <>
inline constexpr auto json::enum_strings<bench::CollectionLogic> = json::enumeration<bench::CollectionLogic>(
    {"NONE", "AGGREGATE_DIRECT_CHILDREN", "AGGREGATE_DIRECT_CHILDREN_WITH_TAG",
     "AGGREGATE_LATEST_VERSION_CHILDREN"});
template <>
inline constexpr auto json::enum_strings<bench::PropertyType> = json::enumeration<bench::PropertyType>(
    {"BOOLEAN", "INTEGER", "NUMBER", "STRING", "ENCRYPTEDSTRING", "TIMESTAMP", "URL", "UUID"});

// A table pairs each JSON key with a pointer to a member, so renaming a member does not change the
// key.
template <>
inline constexpr auto json::fields<bench::Tag> = json::record("Tag",
                                                              json::required("name", &bench::Tag::name));

// All three keys are optional, so this table demands nothing of a version entry.
template <>
inline constexpr auto json::fields<bench::ProjectVersion> =
    json::record("ProjectVersion", json::optional("active", &bench::ProjectVersion::active),
                 json::optional("uuid", &bench::ProjectVersion::uuid),
                 json::optional("version", &bench::ProjectVersion::version));

// Here the keys differ from the member names in style, as with groupName and group_name, so each
// key has to be spelled out.
template <>
inline constexpr auto json::fields<bench::ProjectProperty> =
    json::record("ProjectProperty", json::optional("description", &bench::ProjectProperty::description),
                 json::required("groupName", &bench::ProjectProperty::group_name),
                 json::required("propertyName", &bench::ProjectProperty::property_name),
                 json::required("propertyType", &bench::ProjectProperty::property_type),
                 json::optional("propertyValue", &bench::ProjectProperty::property_value));

// The keys stand in the order in which the generator writes them. Changing a key from required to
// optional also means changing the member's type to std::optional.
template <>
inline constexpr auto json::fields<bench::ProjectMetrics> = json::record(
    "ProjectMetrics", json::optional("collectionLogic", &bench::ProjectMetrics::collection_logic),
    json::optional("collectionLogicChanged", &bench::ProjectMetrics::collection_logic_changed),
    json::optional("components", &bench::ProjectMetrics::components),
    json::required("critical", &bench::ProjectMetrics::critical),
    json::optional("findingsAudited", &bench::ProjectMetrics::findings_audited),
    json::optional("findingsTotal", &bench::ProjectMetrics::findings_total),
    json::optional("findingsUnaudited", &bench::ProjectMetrics::findings_unaudited),
    json::required("firstOccurrence", &bench::ProjectMetrics::first_occurrence),
    json::required("high", &bench::ProjectMetrics::high),
    json::optional("inheritedRiskScore", &bench::ProjectMetrics::inherited_risk_score),
    json::required("lastOccurrence", &bench::ProjectMetrics::last_occurrence),
    json::required("low", &bench::ProjectMetrics::low),
    json::required("medium", &bench::ProjectMetrics::medium),
    json::optional("policyViolationsAudited", &bench::ProjectMetrics::pv_audited),
    json::optional("policyViolationsFail", &bench::ProjectMetrics::pv_fail),
    json::optional("policyViolationsInfo", &bench::ProjectMetrics::pv_info),
    json::optional("policyViolationsLicenseAudited", &bench::ProjectMetrics::pv_license_audited),
    json::optional("policyViolationsLicenseTotal", &bench::ProjectMetrics::pv_license_total),
    json::optional("policyViolationsLicenseUnaudited", &bench::ProjectMetrics::pv_license_unaudited),
    json::optional("policyViolationsOperationalAudited", &bench::ProjectMetrics::pv_operational_audited),
    json::optional("policyViolationsOperationalTotal", &bench::ProjectMetrics::pv_operational_total),
    json::optional("policyViolationsOperationalUnaudited", &bench::ProjectMetrics::pv_operational_unaudited),
    json::optional("policyViolationsSecurityAudited", &bench::ProjectMetrics::pv_security_audited),
    json::optional("policyViolationsSecurityTotal", &bench::ProjectMetrics::pv_security_total),
    json::optional("policyViolationsSecurityUnaudited", &bench::ProjectMetrics::pv_security_unaudited),
    json::optional("policyViolationsTotal", &bench::ProjectMetrics::pv_total),
    json::optional("policyViolationsUnaudited", &bench::ProjectMetrics::pv_unaudited),
    json::optional("policyViolationsWarn", &bench::ProjectMetrics::pv_warn),
    json::optional("suppressed", &bench::ProjectMetrics::suppressed),
    json::optional("unassigned", &bench::ProjectMetrics::unassigned),
    json::optional("vulnerabilities", &bench::ProjectMetrics::vulnerabilities),
    json::optional("vulnerableComponents", &bench::ProjectMetrics::vulnerable_components));

// The generator's "x-audit" key is left out on purpose of this table, which makes it an unknown
// key for the reader. The nested types use the tables above, and children and parent lead back to
// this one.
template <>
inline constexpr auto json::fields<bench::Project> = json::record(
    "Project", json::optional("active", &bench::Project::active),
    json::optional("author", &bench::Project::author), json::optional("bomRef", &bench::Project::bom_ref),
    json::optional("children", &bench::Project::children),
    json::optional("classifier", &bench::Project::classifier),
    json::optional("collectionLogic", &bench::Project::collection_logic),
    json::optional("collectionTag", &bench::Project::collection_tag),
    json::optional("cpe", &bench::Project::cpe), json::optional("description", &bench::Project::description),
    json::optional("directDependencies", &bench::Project::direct_dependencies),
    json::optional("group", &bench::Project::group), json::optional("isLatest", &bench::Project::is_latest),
    json::optional("lastBomImport", &bench::Project::last_bom_import),
    json::optional("lastBomImportFormat", &bench::Project::last_bom_import_format),
    json::optional("lastInheritedRiskScore", &bench::Project::last_inherited_risk_score),
    json::optional("lastVulnerabilityAnalysis", &bench::Project::last_vulnerability_analysis),
    json::optional("metrics", &bench::Project::metrics), json::required("name", &bench::Project::name),
    json::optional("parent", &bench::Project::parent),
    json::optional("properties", &bench::Project::properties),
    json::optional("publisher", &bench::Project::publisher), json::optional("purl", &bench::Project::purl),
    json::optional("swidTagId", &bench::Project::swid_tag_id), json::optional("tags", &bench::Project::tags),
    json::required("uuid", &bench::Project::uuid), json::optional("version", &bench::Project::version),
    json::optional("versions", &bench::Project::versions));
#endif
