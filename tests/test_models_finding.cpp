/*
 * Checks how JSON text becomes vulnerability records and the records nested in them, such as
 * components, services, licences and attributions. Small builders glue raw JSON fragments into one
 * array, which is parsed as a vector of vulnerabilities, so nested records are reached through a
 * vulnerability and not parsed alone. Tables of cases compare the error message, or `ok`, with an
 * expected text, while other tests parse a larger answer and inspect the values held in memory.
 * Records come both as objects and as arrays by position. The last test measures how deep they may
 * nest. The tests share no mutable state.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "enum_texts.hpp"
#include "json/kinds.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "models/affected_component.hpp"
#include "models/affected_version_attribution.hpp"
#include "models/component.hpp"
#include "models/component_property.hpp"
#include "models/data_classification.hpp"
#include "models/finding_attribution.hpp"
#include "models/license.hpp"
#include "models/license_group.hpp"
#include "models/project.hpp"
#include "models/repository_meta_component.hpp"
#include "models/service_component.hpp"
#include "models/vulnerability.hpp"

namespace {

using models::Component;
using models::Vulnerability;

// Tests compare this text with what `to_string()` returns for a parsed identifier, so it has to
// keep the exact spelling that call produces: lower case, with hyphens in these places.
constexpr std::string_view kUuid = "67e55044-10b1-426f-9247-bb680e5fe0c8";

// The JSON quotes are included, so the result can be spliced in directly as a value. Adding quotes
// around it at the place of use would break the JSON.
std::string quoted_uuid() {
  return fmt::format("\"{}\"", kUuid);
}

// An object's text: `head` (an open object with members), `extra` members, the closing brace.
std::string with(const std::string& head, std::string_view extra) {
  // The comma goes in only when something follows it, because JSON refuses a trailing comma. In
  // the format string `}}}` is the end of a placeholder plus an escaped brace: head `{"a":1` with
  // extra `"b":2` gives `{"a":1,"b":2}`, and without extra it gives `{"a":1}`.
  return extra.empty() ? head + "}" : fmt::format("{},{}}}", head, extra);
}

// The smallest readable records, with more members appended.
std::string project() {
  // Already closed, unlike the heads passed to `with`, so nothing can be appended to it.
  // Components and services both need a project, and one without its uuid makes the whole answer
  // fail.
  return R"({"name":"p","uuid":)" + quoted_uuid() + "}";
}
// `extra` is raw text placed after the required members and is not checked here. Some cases repeat
// a member through it: `"project":{}` yields a second `project` and with it the duplicate error.
std::string component(std::string_view extra = "") {
  return with(R"({"classifier":"LIBRARY","name":"c","project":)" + project() + R"(,"uuid":)" + quoted_uuid(),
              extra);
}
// Writes the three members a vulnerability can't do without. Members under test are appended
// through `extra`, so an error in such a case points at the appended text and not at the frame
// around it.
std::string vulnerability(std::string_view extra = "") {
  return with(R"({"source":"NVD","uuid":)" + quoted_uuid() + R"(,"vulnId":"CVE-1")", extra);
}
// The extra members land inside the component, not in the vulnerability around it. An empty
// argument gives the plain component.
std::string vulnerability_with_component(std::string_view component_extra) {
  return vulnerability(R"("components":[)" + component(component_extra) + "]");
}
// Name, project and uuid are required here as in a component; a component needs a classifier on
// top of them.
std::string service(std::string_view extra = "") {
  return with(R"({"name":"s","project":)" + project() + R"(,"uuid":)" + quoted_uuid(), extra);
}
// Takes the nested records as ready JSON text instead of building them, so a case can pass `null`
// or an incomplete record in either place. With the defaults the result has its four required
// members and reads without error.
std::string attribution(const std::string& component_text = component(),
                        const std::string& vulnerability_text = vulnerability(),
                        std::string_view extra = "") {
  return with(R"({"attributedOn":1,"component":)" + component_text + R"(,"uuid":)" + quoted_uuid() +
                  R"(,"vulnerability":)" + vulnerability_text,
              extra);
}

// An array form of `count` values, null except at the given positions (counted from 1).
std::string by_position(std::size_t count, const std::vector<std::pair<std::size_t, std::string>>& values) {
  // All places start as null and the chosen ones are overwritten, so count 4 with the value `7` at
  // position 2 gives `[null,7,null,null]`. Positions must start from 1, because 0 would wrap round
  // in the subtraction; those beyond `count` are dropped.
  std::vector<std::string> elements(count, "null");
  for (const auto& [position, value] : values) {
    if (position <= count) elements[position - 1] = value;
  }
  return fmt::format("[{}]", fmt::join(elements, ","));
}

// The answer of the project-vulnerabilities operation holding the given elements.
tl::expected<std::vector<Vulnerability>, json::Error> read_answer(std::string_view elements) {
  // The outer brackets are added here, so `elements` holds comma-separated records without them,
  // and an empty text means an empty answer. These brackets count as level 1 when nesting depth is
  // measured.
  return json::from_str<std::vector<Vulnerability>>(fmt::format("[{}]", elements));
}

// Reduces a parse to one text that a table can compare: `ok` for success, otherwise the bare
// message. Tests that go on to use the records call `read_answer` themselves and print `display()`
// on failure.
std::string outcome(std::string_view elements) {
  auto read = read_answer(elements);
  return read ? "ok" : read.error().message;
}

// The keys of the optional members that hold a value.
template <class T>
std::vector<std::string_view> present_optionals(const T& value) {
  // Keys come out in the order of the type's field table, not in that of the JSON text, so
  // expected lists must follow the table. Required members are skipped, since they have no empty
  // state to report.
  std::vector<std::string_view> present;
  // `std::apply` unpacks the tuple of field descriptors, and the fold over the comma operator
  // visits them from left to right. Each step is a lambda called on the spot, because a fold needs
  // an expression while the body needs a declaration and a branch.
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              // The descriptor holds a pointer to member, which reaches the value without knowing
              // its name. Binding by const reference avoids a copy, and it is why const and the
              // reference have to be stripped before the type test.
              const auto& member = value.*(field.member);
              // The branch must be decided at compile time: a required member such as a string has
              // no `has_value`, so an ordinary `if` would not compile for it.
              if constexpr (json::detail::IsOptional<std::remove_cvref_t<decltype(member)>>::value) {
                // Presence counts, not content: a list sent as `[]` is reported, while a member
                // that was null or left out is not.
                if (member.has_value()) present.push_back(field.key);
              }
            }(),
            ...);
      },
      json::fields<T>.fields);
  return present;
}

// One row of a table. `expected` merely views its text, so it needs something that outlives the
// row, as the string literals in the tables do; `elements` owns its text because it is built at
// run time.
struct Case {
  std::string elements;  // what the answer's array holds
  std::string_view expected;
};

void expect_outcomes(const std::vector<Case>& cases) {
  // The expectation is non-fatal, so one wrong row doesn't hide those after it. The answer's text
  // is added to the failure because all rows are checked by this same statement and could not be
  // told apart otherwise.
  for (const Case& c : cases) EXPECT_EQ(outcome(c.elements), c.expected) << "answer: [" << c.elements << "]";
}

// The texts the server sends for each enumeration of the finding records (the analysis enumerations have
// theirs in test_models_analysis.cpp).
TEST(ModelsFinding, EnumerationTexts) {
  // Texts have to match letter for letter, including case: `ComponentMembers` expects `library` to
  // be refused where `LIBRARY` is read.
  velmoran_test::expect_enum_texts<models::component::Classifier>({
      {"NONE", models::component::Classifier::None},
      {"APPLICATION", models::component::Classifier::Application},
      {"FRAMEWORK", models::component::Classifier::Framework},
      {"LIBRARY", models::component::Classifier::Library},
      {"CONTAINER", models::component::Classifier::Container},
      {"OPERATING_SYSTEM", models::component::Classifier::OperatingSystem},
      {"DEVICE", models::component::Classifier::Device},
      {"FIRMWARE", models::component::Classifier::Firmware},
      {"FILE", models::component::Classifier::File},
      {"PLATFORM", models::component::Classifier::Platform},
      {"DEVICE_DRIVER", models::component::Classifier::DeviceDriver},
      {"MACHINE_LEARNING_MODEL", models::component::Classifier::MachineLearningModel},
      {"DATA", models::component::Classifier::Data},
  });
  velmoran_test::expect_enum_texts<models::component::Scope>({
      {"REQUIRED", models::component::Scope::Required},
      {"OPTIONAL", models::component::Scope::Optional},
      {"EXCLUDED", models::component::Scope::Excluded},
  });
  // Severity rows carry a third text in mixed case. That one is not a form the reader accepts:
  // `SeverityForms` expects `High` to be refused, while `HIGH` is read.
  velmoran_test::expect_enum_texts<models::Severity>({
      {"CRITICAL", models::Severity::Critical, "Critical"},
      {"HIGH", models::Severity::High, "High"},
      {"MEDIUM", models::Severity::Medium, "Medium"},
      {"LOW", models::Severity::Low, "Low"},
      {"INFO", models::Severity::Info, "Info"},
      {"UNASSIGNED", models::Severity::Unassigned, "Unassigned"},
  });
  // `ENCRYPTEDSTRING` has no underscore, so its enumerator is spelled as one word too, unlike
  // `GO_MODULES` with `GoModules`.
  velmoran_test::expect_enum_texts<models::component_property::PropertyType>({
      {"BOOLEAN", models::component_property::PropertyType::Boolean},
      {"INTEGER", models::component_property::PropertyType::Integer},
      {"NUMBER", models::component_property::PropertyType::Number},
      {"STRING", models::component_property::PropertyType::String},
      {"ENCRYPTEDSTRING", models::component_property::PropertyType::Encryptedstring},
      {"TIMESTAMP", models::component_property::PropertyType::Timestamp},
      {"URL", models::component_property::PropertyType::Url},
      {"UUID", models::component_property::PropertyType::Uuid},
  });
  velmoran_test::expect_enum_texts<models::repository_meta_component::RepositoryType>({
      {"CPAN", models::repository_meta_component::RepositoryType::Cpan},
      {"MAVEN", models::repository_meta_component::RepositoryType::Maven},
      {"NPM", models::repository_meta_component::RepositoryType::Npm},
      {"GEM", models::repository_meta_component::RepositoryType::Gem},
      {"PYPI", models::repository_meta_component::RepositoryType::Pypi},
      {"NUGET", models::repository_meta_component::RepositoryType::Nuget},
      {"HEX", models::repository_meta_component::RepositoryType::Hex},
      {"COMPOSER", models::repository_meta_component::RepositoryType::Composer},
      {"CARGO", models::repository_meta_component::RepositoryType::Cargo},
      {"GO_MODULES", models::repository_meta_component::RepositoryType::GoModules},
      {"GITHUB", models::repository_meta_component::RepositoryType::Github},
      {"HACKAGE", models::repository_meta_component::RepositoryType::Hackage},
      {"NIXPKGS", models::repository_meta_component::RepositoryType::Nixpkgs},
      {"UNSUPPORTED", models::repository_meta_component::RepositoryType::Unsupported},
  });
  // `UNKNOWN` is a value in its own right and differs from a direction that is absent;
  // `ServiceValues` checks both.
  velmoran_test::expect_enum_texts<models::data_classification::Direction>({
      {"INBOUND", models::data_classification::Direction::Inbound},
      {"OUTBOUND", models::data_classification::Direction::Outbound},
      {"BI_DIRECTIONAL", models::data_classification::Direction::BiDirectional},
      {"UNKNOWN", models::data_classification::Direction::Unknown},
  });
  velmoran_test::expect_enum_texts<models::affected_component::IdentityType>({
      {"CPE", models::affected_component::IdentityType::Cpe},
      {"PURL", models::affected_component::IdentityType::Purl},
  });
  velmoran_test::expect_enum_texts<models::affected_component::VersionType>({
      {"EXACT", models::affected_component::VersionType::Exact},
      {"RANGE", models::affected_component::VersionType::Range},
  });
  // This enumeration belongs to version attributions. A vulnerability's own `source` is plain
  // text, which is why records with the source `s` still read in the nesting test.
  velmoran_test::expect_enum_texts<models::affected_version_attribution::Source>({
      {"NVD", models::affected_version_attribution::Source::Nvd},
      {"NPM", models::affected_version_attribution::Source::Npm},
      {"GITHUB", models::affected_version_attribution::Source::Github},
      {"VULNDB", models::affected_version_attribution::Source::Vulndb},
      {"OSSINDEX", models::affected_version_attribution::Source::Ossindex},
      {"RETIREJS", models::affected_version_attribution::Source::Retirejs},
      {"INTERNAL", models::affected_version_attribution::Source::Internal},
      {"OSV", models::affected_version_attribution::Source::Osv},
      {"SNYK", models::affected_version_attribution::Source::Snyk},
      {"TRIVY", models::affected_version_attribution::Source::Trivy},
      {"UNKNOWN", models::affected_version_attribution::Source::Unknown},
  });
  // `NONE` is a value the member can hold, not a missing analyser; `VulnerabilityDetailValues`
  // reads it back as present.
  velmoran_test::expect_enum_texts<models::finding_attribution::AnalyzerIdentity>({
      {"INTERNAL_ANALYZER", models::finding_attribution::AnalyzerIdentity::InternalAnalyzer},
      {"OSSINDEX_ANALYZER", models::finding_attribution::AnalyzerIdentity::OssindexAnalyzer},
      {"NPM_AUDIT_ANALYZER", models::finding_attribution::AnalyzerIdentity::NpmAuditAnalyzer},
      {"VULNDB_ANALYZER", models::finding_attribution::AnalyzerIdentity::VulndbAnalyzer},
      {"SNYK_ANALYZER", models::finding_attribution::AnalyzerIdentity::SnykAnalyzer},
      {"TRIVY_ANALYZER", models::finding_attribution::AnalyzerIdentity::TrivyAnalyzer},
      {"NONE", models::finding_attribution::AnalyzerIdentity::None},
  });
}

// An enumeration can arrive as a text or as an object with one key whose value is null. So
// `{"HIGH":null}` is read as `HIGH`, `{"HIGH":1}` fails on the value under the key, and a bare
// number gives the general `expected value`.
TEST(ModelsFinding, SeverityForms) {
  const std::vector<Case> cases = {
      {vulnerability(R"("severity":"high")"),
       "unknown variant `high`, expected one of `CRITICAL`, `HIGH`, `MEDIUM`, `LOW`, `INFO`, `UNASSIGNED`"},
      {vulnerability(R"("severity":2)"), "expected value"},
      {vulnerability(R"("severity":{"HIGH":1})"), "invalid type: integer `1`, expected unit"},
      {vulnerability(R"("severity":"High")"),
       "unknown variant `High`, expected one of `CRITICAL`, `HIGH`, `MEDIUM`, `LOW`, `INFO`, `UNASSIGNED`"},
  };
  expect_outcomes(cases);

  // Four records in one answer show that null and a missing member both end as no value, whereas
  // `UNASSIGNED` is kept as a severity of its own.
  auto read = read_answer(vulnerability(R"("severity":null)") + "," + vulnerability() + "," +
                          vulnerability(R"("severity":"UNASSIGNED")") + "," +
                          vulnerability(R"("severity":{"HIGH":null})"));
  ASSERT_TRUE(read) << read.error().display();
  // Fatal, as the indexing below would run past the end of a shorter vector.
  ASSERT_EQ(read->size(), 4u);
  EXPECT_FALSE((*read)[0].severity);
  EXPECT_FALSE((*read)[1].severity);
  EXPECT_EQ((*read)[2].severity, models::Severity::Unassigned);
  EXPECT_EQ((*read)[3].severity, models::Severity::High);
}

TEST(ModelsFinding, VulnerabilityMembers) {
  // Holds uuid and vulnId without braces, so a case can put its own `source` in front of an
  // otherwise complete record.
  const std::string ids = fmt::format(R"("uuid":"{}","vulnId":"CVE-1")", kUuid);
  // Missing members are reported one at a time in the order source, uuid, vulnId: with just a
  // source the message names `uuid`, although vulnId is absent as well. A repeated key is an error
  // even if the first value was null. An array is the by-position form of a single record, so
  // `[{"cweId":79}]` for `cwe` tries to put an object into the first member and fails on its
  // integer. By the same rule `[]` is a vulnerability of zero values, not an empty list.
  const std::vector<Case> cases = {
      {vulnerability(), "ok"},
      {R"({"vulnId":"CVE-1"})", "missing field `source`"},
      {R"({"source":"NVD","vulnId":"x"})", "missing field `uuid`"},
      {R"({"source":"NVD"})", "missing field `uuid`"},
      {fmt::format(R"({{"source":"NVD","uuid":"{}"}})", kUuid), "missing field `vulnId`"},
      {fmt::format(R"({{"source":null,{}}})", ids), "invalid type: null, expected a string"},
      {R"({"source":"NVD","uuid":null,"vulnId":"CVE-1"})",
       "invalid type: null, expected a formatted UUID string"},
      {vulnerability(R"("vulnId":"CVE-1")"), "duplicate field `vulnId`"},
      {vulnerability(R"("title":null,"title":"t")"), "duplicate field `title`"},

      // Timestamps here are texts.
      {vulnerability(R"("created":5)"), "invalid type: integer `5`, expected a string"},
      {vulnerability(R"("published":1700000000000)"),
       "invalid type: integer `1700000000000`, expected a string"},
      {vulnerability(R"("updated":1.5)"), "invalid type: floating point `1.5`, expected a string"},

      // Counts are 32 bits, scores floats.
      {vulnerability(R"("affectedProjectCount":2147483647,"affectedActiveProjectCount":-2147483648)"), "ok"},
      {vulnerability(R"("affectedProjectCount":2147483648)"),
       "invalid value: integer `2147483648`, expected i32"},
      {vulnerability(R"("affectedInactiveProjectCount":3.0)"),
       "invalid type: floating point `3.0`, expected i32"},
      {vulnerability(R"("epssScore":true)"), "invalid type: boolean `true`, expected f64"},

      // One weakness entry in `cwe`, a list in `cwes`.
      {vulnerability(R"("cwe":[{"cweId":79}])"), "invalid type: map, expected i32"},
      {vulnerability(R"("cwes":{"cweId":79})"), "invalid type: map, expected a sequence"},
      {vulnerability(R"("credits":["a"])"), "invalid type: sequence, expected a string"},

      {"[]", "invalid length 0, expected struct Vulnerability with 44 elements"},
      {"5", "invalid type: integer `5`, expected struct Vulnerability"},
  };
  // The count cases sit on the edge of the range: 2147483647 is read, and 2147483648 is refused
  // rather than wrapped to a negative number. `3.0` is refused for an integer although its value
  // is whole.
  expect_outcomes(cases);
}

// 44 values by position: source, uuid and vulnId at 38, 42 and 43.
std::string vulnerability_array(std::size_t count) {
  // The last of the 44 places is optional and null here. Callers also ask for 43 and 45 values to
  // land one short and one over; the highest filled position is 43, so no value is lost in either.
  return by_position(
      count, {{4, "7"}, {38, R"("OSV")"}, {40, R"("title")"}, {42, quoted_uuid()}, {43, R"("GHSA-1")"}});
}

TEST(ModelsFinding, VulnerabilityValuesAreHeldAsSent) {
  // Keys match exactly: `owaspRrVector` is unknown and skipped, while `owaspRRVector` fills the
  // member. The member `unknown` holds a component without its required members and the parse
  // still succeeds, so skipped values are not checked as records. The list `cwes` mixes an object
  // with an array by position.
  auto read = read_answer(
      vulnerability(R"("owaspRrVector":"ignored","owaspRRVector":"SL:1","owaspRRLikelihoodScore":2,)"
                    R"("cvssV3BaseScore":7,"created":"not a date","published":"2024-01-01T00:00:00Z",)"
                    R"("updated":"","cwe":{"cweId":79,"name":"XSS"},"cwes":[{},[89,"SQLi"]],"aliases":[],)"
                    R"("components":[],"unknown":{"components":[{"no":"record"}]})") +
      "," + vulnerability_array(44));
  ASSERT_TRUE(read) << read.error().display();
  ASSERT_EQ(read->size(), 2u);
  const Vulnerability& v = (*read)[0];
  EXPECT_EQ(v.owasp_rr_vector, "SL:1");
  // The JSON has the integer `2`; a floating-point member takes it and holds 2.0.
  EXPECT_EQ(v.owasp_rr_likelihood_score, 2.0);
  EXPECT_EQ(v.cvss_v3_base_score, 7.0);
  // Dates stay texts and are not parsed, so a text that is no date is kept, and so is the empty
  // one in `updated`.
  EXPECT_EQ(v.created, "not a date");
  EXPECT_EQ(v.published, "2024-01-01T00:00:00Z");
  EXPECT_EQ(v.updated, "");
  ASSERT_TRUE(v.cwe);
  // Two steps are needed because the optional holds a pointer-like owner: `*` opens the optional
  // and `->` goes through to the record. Entries of `cwes` lie directly in their vector.
  EXPECT_EQ((*v.cwe)->cwe_id, 79);
  ASSERT_TRUE(v.cwes);
  ASSERT_EQ(v.cwes->size(), 2u);
  EXPECT_FALSE((*v.cwes)[0].cwe_id);
  EXPECT_EQ((*v.cwes)[1].cwe_id, 89);
  EXPECT_EQ((*v.cwes)[1].name, "SQLi");
  ASSERT_TRUE(v.aliases);
  EXPECT_TRUE(v.aliases->empty());
  ASSERT_TRUE(v.components);  // empty, not absent
  EXPECT_TRUE(v.components->empty());

  // This name hides the helper function `by_position` until the end of the test.
  // `vulnerability_array` is not affected, as it looks the name up in its own scope.
  const Vulnerability& by_position = (*read)[1];
  EXPECT_EQ(by_position.source, "OSV");
  EXPECT_EQ(by_position.uuid.to_string(), kUuid);
  EXPECT_EQ(by_position.vuln_id, "GHSA-1");
  EXPECT_EQ(by_position.title, "title");
  EXPECT_EQ(by_position.affected_project_count, 7);
  // Five places were filled, but source, uuid and vulnId are required members and so don't appear
  // in this list. Null in the other places leaves those members absent.
  EXPECT_EQ(present_optionals(by_position), (std::vector<std::string_view>{"affectedProjectCount", "title"}));

  // One value short is an error even though the 44th is optional, so the array form has no
  // defaults at its end. With 45 values the record is complete after 44, and the next one stands
  // where the closing bracket is expected.
  EXPECT_EQ(outcome(vulnerability_array(43)),
            "invalid length 43, expected struct Vulnerability with 44 elements");
  EXPECT_EQ(outcome(vulnerability_array(45)), "trailing characters");
}

TEST(ModelsFinding, MinimalRecordsLeaveEveryOptionalMemberAbsent) {
  auto read = read_answer(vulnerability_with_component(""));
  ASSERT_TRUE(read) << read.error().display();
  const Vulnerability& v = read->at(0);
  // The list that holds the component must appear here and nothing else may: a member that gained
  // a default value would show up as an extra key.
  EXPECT_EQ(present_optionals(v), std::vector<std::string_view>{"components"});
  EXPECT_EQ(v.source, "NVD");
  EXPECT_EQ(v.vuln_id, "CVE-1");
  const Component& c = v.components->at(0);
  EXPECT_TRUE(present_optionals(c).empty());
  EXPECT_EQ(c.name, "c");
  EXPECT_EQ(c.classifier, models::component::Classifier::Library);
  EXPECT_EQ(c.uuid.to_string(), kUuid);
  // The project sits behind a pointer-like owner with no optional around it, since a component
  // without a project is refused.
  EXPECT_EQ(c.project->name, "p");
}

TEST(ModelsFinding, ComponentMembers) {
  // Complete apart from the project, with a few optional members added, so the missing project is
  // the single reason for failure wherever this text is placed.
  const std::string all_but_project = R"({"classifier":"LIBRARY","name":"c","uuid":)" + quoted_uuid() +
                                      R"(,"version":"1","purl":"pkg:x","scope":"REQUIRED"})";
  const std::string in_list = R"("components":[)" + all_but_project + "]";
  // The order of checks explains several rows. `"project":{}` is refused as a repeated key before
  // its value is read; otherwise the error would name a member of the project. A nested record
  // fails before the one around it: with `"project":{"name":"p"}` the missing `uuid` is the
  // project's, though the component lacks one too. Null is accepted for optional members such as
  // `scope` and `parent`, but not for `classifier` or `project`, nor as an element of `children`.
  const std::vector<Case> cases = {
      // A component without its project fails the whole answer, however deep it sits.
      {vulnerability(in_list), "missing field `project`"},
      {vulnerability() + "," + vulnerability(in_list), "missing field `project`"},
      {vulnerability_with_component(R"("children":[)" + all_but_project + "]"), "missing field `project`"},
      {vulnerability_with_component(R"("parent":)" + all_but_project), "missing field `project`"},
      {vulnerability_with_component(R"("vulnerabilities":[)" + vulnerability(in_list) + "]"),
       "missing field `project`"},
      {vulnerability(R"("findingAttribution":)" + attribution(all_but_project)), "missing field `project`"},

      {vulnerability(R"("components":[{"name":"c","project":)" + project() + "}]"),
       "missing field `classifier`"},
      {vulnerability(R"("components":[{"classifier":"NONE","project":)" + project() + "}]"),
       "missing field `name`"},
      {vulnerability(R"("components":[{"classifier":"NONE","name":"c","project":)" + project() + "}]"),
       "missing field `uuid`"},
      {vulnerability_with_component(R"("project":{})"), "duplicate field `project`"},
      {vulnerability(R"("components":[{"classifier":"NONE","name":"c","project":null}])"),
       "invalid type: null, expected struct Project"},
      {vulnerability(R"("components":[{"classifier":"NONE","name":"c","project":{"name":"p"}}])"),
       "missing field `uuid`"},
      {vulnerability(R"("components":[{"classifier":null}])"), "expected value"},
      {vulnerability(R"("components":[{"classifier":"library"}])"),
       "unknown variant `library`, expected one of `NONE`, `APPLICATION`, `FRAMEWORK`, `LIBRARY`, "
       "`CONTAINER`, "
       "`OPERATING_SYSTEM`, `DEVICE`, `FIRMWARE`, `FILE`, `PLATFORM`, `DEVICE_DRIVER`, "
       "`MACHINE_LEARNING_MODEL`, "
       "`DATA`"},
      {vulnerability_with_component(R"("scope":null)"), "ok"},
      {vulnerability_with_component(R"("scope":3)"), "expected value"},
      {vulnerability_with_component(R"("parent":null)"), "ok"},
      {vulnerability_with_component(R"("parent":"c")"),
       "invalid type: string \"c\", expected struct Component"},
      {vulnerability_with_component(R"("children":[null])"), "invalid type: null, expected struct Component"},
      {vulnerability_with_component(R"("vulnerabilities":[null])"),
       "invalid type: null, expected struct Vulnerability"},
      {vulnerability_with_component(R"("lastInheritedRiskScore":"1")"),
       "invalid type: string \"1\", expected f64"},
      {vulnerability_with_component(R"("dependencyGraph":[null])"), "invalid type: null, expected a string"},
      {vulnerability_with_component(R"("isInternal":0)"), "invalid type: integer `0`, expected a boolean"},
      {vulnerability(R"("components":[[null,null]])"),
       "invalid length 2, expected struct Component with 48 elements"},
  };
  expect_outcomes(cases);
}

// 48 values by position: classifier, name, project and uuid at 8, 26, 29 and 46, and sha3_256 at 40.
std::string component_array(std::size_t count) {
  // The highest filled position is 46, so a count of 47 keeps all the values and fails by its
  // length alone.
  return by_position(
      count,
      {{8, R"("FILE")"}, {26, R"("by-position")"}, {29, project()}, {40, R"("sha3")"}, {46, quoted_uuid()}});
}

TEST(ModelsFinding, ComponentValuesAndHashKeys) {
  // Three components are built from the inside out: `top` has no parent, `mid` has `top`, and the
  // first component of the answer has `mid`. The parent checks below follow that chain to its end.
  const std::string top = component();
  const std::string mid = component(R"("parent":)" + top);
  // The hash keys don't follow one pattern: `sha3_256` and `blake2b_512` have an underscore,
  // `sha512` has none. A lookalike without the underscore stands before one real key and after the
  // other, so a reader that let the first or the last spelling win would show the text `ignored`
  // in one of them.
  const std::string first =
      R"({"classifier":{"APPLICATION":null},"name":"c","project":)" + project() + R"(,"uuid":)" +
      quoted_uuid() +
      R"(,"sha3256":"ignored","sha3_256":"a","blake2b_512":"b","blake2b512":"ignored","sha512":"c",)"
      R"("scope":"EXCLUDED","dependencyGraph":[],"supplier":{"name":"acme"},)"
      R"("externalReferences":[{"type":"vcs","url":"u"}],"parent":)" +
      mid + "}";
  auto read = read_answer(vulnerability(R"("components":[)" + first + "," + component_array(48) + "]"));
  ASSERT_TRUE(read) << read.error().display();
  const Component& c = read->at(0).components->at(0);
  EXPECT_EQ(c.classifier, models::component::Classifier::Application);
  EXPECT_EQ(c.sha3_256, "a");
  EXPECT_EQ(c.blake2b_512, "b");
  EXPECT_EQ(c.sha512, "c");
  EXPECT_EQ(c.scope, models::component::Scope::Excluded);
  // `dependencyGraph` was sent as an empty list and still counts as present. The skipped lookalike
  // keys add no entries.
  EXPECT_EQ(present_optionals(c),
            (std::vector<std::string_view>{"blake2b_512", "dependencyGraph", "externalReferences", "parent",
                                           "scope", "sha3_256", "sha512", "supplier"}));
  ASSERT_TRUE(c.parent);
  ASSERT_TRUE((*c.parent)->parent);
  EXPECT_FALSE((*(*c.parent)->parent)->parent);

  // Hides the helper function of the same name for the rest of the test. This component came as an
  // array in the same list as the object before it, so the two forms can be mixed.
  const Component& by_position = read->at(0).components->at(1);
  EXPECT_EQ(by_position.classifier, models::component::Classifier::File);
  EXPECT_EQ(by_position.name, "by-position");
  EXPECT_EQ(by_position.sha3_256, "sha3");
  EXPECT_EQ(present_optionals(by_position), std::vector<std::string_view>{"sha3_256"});
  EXPECT_EQ(outcome(vulnerability(R"("components":[)" + component_array(47) + "]")),
            "invalid length 47, expected struct Component with 48 elements");
}

TEST(ModelsFinding, ComponentDetailRecords) {
  const std::string u = quoted_uuid();
  // Members shared by several metrics cases, left without braces or a trailing comma so that a
  // case can add more and close the object. The negative `lastOccurrence` is accepted as a plain
  // integer.
  const std::string metrics =
      R"("critical":0,"firstOccurrence":1700000000000,"high":0,"lastOccurrence":-1,"low":0,"medium":0)";
  const std::string licence = R"("licenseId":"MIT","name":"MIT License","uuid":)" + u;
  // `more` must not be empty, because the comma before it is written in any case and JSON refuses
  // one right before a closing brace.
  auto with_licence = [&](const std::string& more) {
    return vulnerability_with_component(R"("resolvedLicense":{)" + licence + "," + more + "}");
  };
  // Several groups can be passed at once, separated by commas; one case does so to try both ends
  // of the 32-bit range for `riskWeight`.
  auto with_group = [&](const std::string& group) {
    return with_licence(R"("licenseGroups":[)" + group + "]");
  };
  // Values are checked as they are met, absent members after the object ends:
  // `{"critical":2147483648}` reports the range and not the other missing metrics. 4294967296 is 2
  // to the power 32 and would become 0 if cut to 32 bits, so it has to be refused. `LicenseId`
  // differs in case, is skipped as unknown, and leaves `licenseId` missing. In the array cases the
  // given values fit their places, and the message is about the length.
  const std::vector<Case> cases = {
      // Metrics: only `vulnerabilities` is 64 bits; the two timestamps are 64 bits too.
      {vulnerability_with_component(R"("metrics":{)" + metrics +
                                    R"(,"vulnerabilities":9223372036854775807})"),
       "ok"},
      {vulnerability_with_component(R"("metrics":{)" + metrics + R"(,"suppressed":2147483648})"),
       "invalid value: integer `2147483648`, expected i32"},
      {vulnerability_with_component(R"("metrics":{)" + metrics + R"(,"policyViolationsWarn":4294967296})"),
       "invalid value: integer `4294967296`, expected i32"},
      {vulnerability_with_component(R"("metrics":{"critical":2147483648})"),
       "invalid value: integer `2147483648`, expected i32"},
      {vulnerability_with_component(R"("metrics":{"critical":0,"firstOccurrence":1.0})"),
       "invalid type: floating point `1.0`, expected i64"},
      {vulnerability_with_component(
           R"("metrics":{"critical":0,"firstOccurrence":1,"high":0,"lastOccurrence":1,"low":0})"),
       "missing field `medium`"},
      {vulnerability_with_component(R"("metrics":{"firstOccurrence":1,"high":0,"lastOccurrence":1,"low":0})"),
       "missing field `critical`"},
      {vulnerability_with_component(R"("metrics":{})"), "missing field `critical`"},
      {vulnerability_with_component(R"("metrics":{)" + metrics +
                                    R"(,"components":5,"vulnerableComponents":1,"collectionLogic":"x",)"
                                    R"("collectionLogicChanged":true})"),
       "ok"},
      {vulnerability_with_component(R"("metrics":[0,null,null,null,1,0,null,1,0])"),
       "invalid length 9, expected struct DependencyMetrics with 28 elements"},

      // Properties.
      {vulnerability_with_component(R"("properties":[{"propertyName":"n","propertyType":"STRING","uuid":)" +
                                    u + "}]"),
       "ok"},
      {vulnerability_with_component(
           R"("properties":[{"groupName":"g","propertyName":"n","propertyType":"URL"}])"),
       "missing field `uuid`"},
      {vulnerability_with_component(R"("properties":[{}])"), "missing field `propertyName`"},
      {vulnerability_with_component(R"("properties":[{"propertyName":"n"}])"),
       "missing field `propertyType`"},
      {vulnerability_with_component(R"("properties":[{"propertyName":"n","propertyType":null}])"),
       "expected value"},
      {vulnerability_with_component(R"("properties":[{"propertyName":"n","propertyType":"string"}])"),
       "unknown variant `string`, expected one of `BOOLEAN`, `INTEGER`, `NUMBER`, `STRING`, "
       "`ENCRYPTEDSTRING`, "
       "`TIMESTAMP`, `URL`, `UUID`"},
      {vulnerability_with_component(R"("properties":[[null,null,"n","URL",null]])"),
       "invalid length 5, expected struct ComponentProperty with 6 elements"},

      // Repository data.
      {vulnerability_with_component(
           R"("repositoryMeta":{"lastCheck":1,"latestVersion":"2","name":"n","repositoryType":"NPM","published":null})"),
       "ok"},
      {vulnerability_with_component(
           R"("repositoryMeta":{"lastCheck":null,"latestVersion":"2","name":"n","repositoryType":"NPM"})"),
       "invalid type: null, expected i64"},
      {vulnerability_with_component(R"("repositoryMeta":{})"), "missing field `lastCheck`"},
      {vulnerability_with_component(R"("repositoryMeta":{"lastCheck":1,"name":"n"})"),
       "missing field `latestVersion`"},
      {vulnerability_with_component(R"("repositoryMeta":{"lastCheck":1,"latestVersion":"2","name":"n"})"),
       "missing field `repositoryType`"},
      {vulnerability_with_component(
           R"("repositoryMeta":{"lastCheck":1,"latestVersion":"2","name":"n","repositoryType":"unsupported"})"),
       "unknown variant `unsupported`, expected one of `CPAN`, `MAVEN`, `NPM`, `GEM`, `PYPI`, `NUGET`, "
       "`HEX`, "
       "`COMPOSER`, `CARGO`, `GO_MODULES`, `GITHUB`, `HACKAGE`, `NIXPKGS`, `UNSUPPORTED`"},
      {vulnerability_with_component(R"("repositoryMeta":[1,"2","n",null,null])"),
       "invalid length 5, expected struct RepositoryMetaComponent with 6 elements"},

      // Licences and their groups.
      {vulnerability_with_component(R"("resolvedLicense":null)"), "ok"},
      {vulnerability_with_component(R"("resolvedLicense":{)" + licence + "}"), "ok"},
      {vulnerability_with_component(R"("resolvedLicense":{})"), "missing field `licenseId`"},
      {vulnerability_with_component(R"("resolvedLicense":{"name":"n","uuid":)" + u + "}"),
       "missing field `licenseId`"},
      {vulnerability_with_component(R"("resolvedLicense":{"licenseId":"MIT"})"), "missing field `name`"},
      {vulnerability_with_component(R"("resolvedLicense":{"LicenseId":"MIT","name":"n","uuid":)" + u + "}"),
       "missing field `licenseId`"},
      {with_licence(R"("seeAlso":["a",null])"), "invalid type: null, expected a string"},
      {with_licence(R"("isOsiApproved":"yes")"), "invalid type: string \"yes\", expected a boolean"},
      {with_licence(R"("licenseGroups":[null])"), "invalid type: null, expected struct LicenseGroup"},
      {with_group("{}"), "missing field `name`"},
      {with_group(R"({"name":"g"})"), "missing field `uuid`"},
      {with_group(R"({"name":"g","uuid":)" + u + R"(,"riskWeight":2147483647},{"name":"h","uuid":)" + u +
                  R"(,"riskWeight":-2147483648})"),
       "ok"},
      {with_group(R"({"name":"g","uuid":)" + u + R"(,"riskWeight":2147483648})"),
       "invalid value: integer `2147483648`, expected i32"},
      {with_group(R"({"name":"g","uuid":)" + u + R"(,"riskWeight":1.5})"),
       "invalid type: floating point `1.5`, expected i32"},
      {with_group(R"({"licenses":[null],"name":"g","uuid":)" + u + "}"),
       "invalid type: null, expected struct License"},
      {with_group(R"({"licenses":[{"licenseId":"x"}],"name":"g","uuid":)" + u + "}"), "missing field `name`"},
      {with_group(R"([null,"g",1])"), "invalid length 3, expected struct LicenseGroup with 4 elements"},
      {vulnerability_with_component(
           R"("resolvedLicense":[null,null,null,null,null,null,"MIT",null,"n",null,null,null])"),
       "invalid length 12, expected struct License with 13 elements"},
  };
  expect_outcomes(cases);
}

TEST(ModelsFinding, ComponentDetailValues) {
  const std::string u = quoted_uuid();
  // 4294967296 is one more than the largest unsigned 32-bit number, so it survives only in a wider
  // member. The licence is an array of 13 values, with its groups sixth, `MIT` seventh, the name
  // ninth and the uuid last. Its group and the licence in that group are objects, and the group
  // inside that licence is again an array, with `deep` as its second value.
  auto read = read_answer(vulnerability_with_component(
      R"("metrics":{"critical":1,"firstOccurrence":-5,"high":2,"lastOccurrence":9000000000000,"low":3,"medium":4,)"
      R"("vulnerabilities":4294967296,"inheritedRiskScore":2},)"
      R"("properties":[{"propertyName":"secret","propertyType":"ENCRYPTEDSTRING","propertyValue":"x1","uuid":)" +
      u +
      R"(}],"repositoryMeta":{"lastCheck":1,"latestVersion":"2.0","name":"left-pad","namespace":"@npm",)"
      R"("repositoryType":{"UNSUPPORTED":null}},)"
      // A licence by position whose group holds a licence whose group is given by position.
      R"("resolvedLicense":[true,null,null,null,null,[{"licenses":[{"licenseId":"inner","name":"i","uuid":)" +
      u + R"(,"licenseGroups":[[null,"deep",null,)" + u + R"(]]}],"name":"g","uuid":)" + u +
      R"(}],"MIT",null,"MIT License",["u"],null,null,)" + u + "]"));
  ASSERT_TRUE(read) << read.error().display();
  const Component& c = read->at(0).components->at(0);
  ASSERT_TRUE(c.metrics);
  // The first `*` opens the optional and the second the owner inside it. The reference points into
  // `read`, which therefore has to stay alive while it is used.
  const models::DependencyMetrics& m = **c.metrics;
  EXPECT_EQ(m.vulnerabilities, 4294967296);
  EXPECT_EQ(m.first_occurrence, -5);
  EXPECT_EQ(m.last_occurrence, 9000000000000);
  EXPECT_EQ(m.medium, 4);
  EXPECT_EQ(m.inherited_risk_score, 2.0);
  const models::ComponentProperty& p = c.properties->at(0);
  EXPECT_EQ(p.property_type, models::component_property::PropertyType::Encryptedstring);
  // The value is held as the text that was sent; the property's type doesn't change how it is
  // read.
  EXPECT_EQ(p.property_value, "x1");
  EXPECT_FALSE(p.group_name);
  const models::RepositoryMetaComponent& r = **c.repository_meta;
  // `namespace` is a C++ keyword, hence the trailing underscore in the member; the JSON key has
  // none.
  EXPECT_EQ(r.namespace_, "@npm");
  EXPECT_EQ(r.repository_type, models::repository_meta_component::RepositoryType::Unsupported);
  EXPECT_FALSE(r.published);
  const models::License& l = **c.resolved_license;
  EXPECT_EQ(l.is_custom_license, true);
  EXPECT_EQ(l.license_id, "MIT");
  EXPECT_EQ(l.name, "MIT License");
  EXPECT_EQ(l.see_also, std::vector<std::string>{"u"});
  // Licences and groups contain each other, so the checks walk licence, group, licence, group. The
  // lists hold their records directly and need no second dereference.
  const models::LicenseGroup& g = l.license_groups->at(0);
  EXPECT_EQ(g.name, "g");
  const models::License& inner = g.licenses->at(0);
  EXPECT_EQ(inner.license_id, "inner");
  EXPECT_EQ(inner.license_groups->at(0).name, "deep");
  // The innermost group gave null for its licences, which ends the chain with an absent list, not
  // an empty one.
  EXPECT_FALSE(inner.license_groups->at(0).licenses);
}

TEST(ModelsFinding, ServiceMembers) {
  const std::string u = quoted_uuid();
  // Returns a whole vulnerability, not a service, so the result can stand in the answer or, as one
  // case does, in the `vulnerabilities` of another service.
  auto with_service = [](const std::string& text) {
    return vulnerability(R"("serviceComponents":[)" + text + "]");
  };
  // Optional members of several kinds are filled in, so the missing project alone decides the
  // outcome, whether this service stands at the top, after another record, in `children` or inside
  // a nested vulnerability.
  const std::string all_but_project =
      R"({"authenticated":true,"bomRef":"b","crossesTrustBoundary":false,"data":[],"description":"d",)"
      R"("endpoints":["/x"],"externalReferences":[],"group":"g","lastInheritedRiskScore":1,"name":"s",)"
      R"("notes":"n","provider":{"name":"acme"},"uuid":)" +
      u + R"(,"version":"1","vulnerabilities":[]})";
  // The object form of an enumeration takes exactly one key, and that key must be a text: `{}` has
  // none, `{1:null}` has a number, and `{"UNKNOWN":null,"x":1}` has one too many. The last two
  // rows fill the same places, name 11th, project 14th and uuid 16th, and differ in the count
  // alone: 17 values fail and 18 are read.
  const std::vector<Case> cases = {
      {with_service(service()), "ok"},
      {with_service(all_but_project), "missing field `project`"},
      {vulnerability() + "," + with_service(all_but_project), "missing field `project`"},
      {with_service(service(R"("children":[)" + all_but_project + "]")), "missing field `project`"},
      {with_service(service(R"("vulnerabilities":[)" + with_service(all_but_project) + "]")),
       "missing field `project`"},
      {with_service(R"({"name":"s","project":null,"uuid":)" + u + "}"),
       "invalid type: null, expected struct Project"},
      {with_service("{}"), "missing field `name`"},
      {with_service(R"({"name":"s","project":{"name":"p"},"uuid":)" + u + "}"), "missing field `uuid`"},
      {with_service(R"({"name":"s","project":)" + project() + "}"), "missing field `uuid`"},
      {with_service(service(R"("name":"again")")), "duplicate field `name`"},
      {with_service("null"), "invalid type: null, expected struct ServiceComponent"},
      {with_service(service(R"("parent":7)")), "invalid type: integer `7`, expected struct ServiceComponent"},
      {with_service(service(R"("endpoints":[null])")), "invalid type: null, expected a string"},
      {with_service(service(R"("data":[null])")), "invalid type: null, expected struct DataClassification"},
      {with_service(service(R"("data":[{"direction":"inbound"}])")),
       "unknown variant `inbound`, expected one of `INBOUND`, `OUTBOUND`, `BI_DIRECTIONAL`, `UNKNOWN`"},
      {with_service(service(R"("data":[{"direction":0}])")), "expected value"},
      {with_service(service(R"("data":[{"direction":{"UNKNOWN":1}}])")),
       "invalid type: integer `1`, expected unit"},
      {with_service(service(R"("data":[{"direction":{}}])")), "expected value"},
      {with_service(service(R"("data":[{"direction":{1:null}}])")), "key must be a string"},
      {with_service(service(R"("data":[{"direction":{"UNKNOWN":null,"x":1}}])")), "expected value"},
      {with_service(service(R"("data":[["OUTBOUND"]])")),
       "invalid length 1, expected struct DataClassification with 2 elements"},
      {with_service(by_position(17, {{11, R"("s")"}, {14, project()}, {16, u}})),
       "invalid length 17, expected struct ServiceComponent with 18 elements"},
      {with_service(by_position(18, {{11, R"("s")"}, {14, project()}, {16, u}})), "ok"},
  };
  expect_outcomes(cases);
}

TEST(ModelsFinding, ServiceValues) {
  // The outer service has a parent with a parent of its own, a child with one child, and a
  // vulnerability that lists another service. The versions `top` and `inner` mark the ends of two
  // of these paths, so a record attached at the wrong level shows up in the checks.
  auto read = read_answer(vulnerability(
      R"("serviceComponents":[)" +
      service(R"("lastInheritedRiskScore":3,"data":[{},{"direction":{"INBOUND":null}},{"direction":null},)"
              R"(["OUTBOUND","pii"],{"direction":"UNKNOWN","name":"x"}],"parent":)" +
              service(R"("parent":)" + service(R"("version":"top")")) + R"(,"children":[)" +
              service(R"("lastInheritedRiskScore":3.5,"children":[)" + service() + "]") +
              R"(],"vulnerabilities":[)" +
              vulnerability(R"("serviceComponents":[)" + service(R"("version":"inner")") + "]") + "]") +
      "]"));
  ASSERT_TRUE(read) << read.error().display();
  const models::ServiceComponent& s = read->at(0).service_components->at(0);
  EXPECT_EQ(s.name, "s");
  EXPECT_EQ(s.project->name, "p");
  EXPECT_EQ(s.last_inherited_risk_score, 3.0);
  // Fatal, because the checks below index entries 0 to 4.
  ASSERT_EQ(s.data->size(), 5u);
  using models::data_classification::Direction;
  EXPECT_TRUE(present_optionals((*s.data)[0]).empty());
  EXPECT_EQ((*s.data)[1].direction, Direction::Inbound);
  // Entry 2 sent null and has no direction, while entry 4 sent `UNKNOWN` and has one.
  EXPECT_FALSE((*s.data)[2].direction);
  EXPECT_EQ((*s.data)[3].direction, Direction::Outbound);
  EXPECT_EQ((*s.data)[3].name, "pii");
  EXPECT_EQ((*s.data)[4].direction, Direction::Unknown);
  // Read from the inside: `*s.parent` opens the optional, `->parent` gives the parent's own
  // optional, and the outer `*` with `->` reaches the grandparent.
  EXPECT_EQ((*(*s.parent)->parent)->version, "top");
  const models::ServiceComponent& child = s.children->at(0);
  EXPECT_EQ(child.last_inherited_risk_score, 3.5);
  EXPECT_EQ(child.children->size(), 1u);
  EXPECT_EQ(s.vulnerabilities->at(0).service_components->at(0).version, "inner");
}

TEST(ModelsFinding, VulnerabilityDetailRecords) {
  const std::string u = quoted_uuid();
  // Puts the text into the vulnerability's list of affected components. `version_attribution`
  // builds on it and goes one record deeper, closing the object and list it opened.
  auto affected = [](const std::string& text) {
    return vulnerability(R"("affectedComponents":[)" + text + "]");
  };
  auto version_attribution = [&](const std::string& text) {
    return affected(R"({"affectedVersionAttributions":[)" + text + "]}");
  };
  // With `uuid` alone, three members of a finding attribution are absent and the message names
  // `attributedOn`. An error inside a nested record names that record's member: with the
  // vulnerability `{"source":"x"}` the missing `uuid` is the vulnerability's, as the attribution
  // has one. The `firstSeen` value 9223372036854775808 is one past the largest signed 64-bit
  // integer and must fail rather than wrap. The message for an enumeration of two texts joins them
  // with `or`, while longer ones are listed after `expected one of`.
  const std::vector<Case> cases = {
      // Finding attribution: all four required members, the component and vulnerability complete.
      {vulnerability(R"("findingAttribution":)" + attribution()), "ok"},
      {vulnerability(R"("findingAttribution":null)"), "ok"},
      {vulnerability(R"("findingAttribution":{"attributedOn":1,"uuid":)" + u + R"(,"vulnerability":)" +
                     vulnerability() + "}"),
       "missing field `component`"},
      {vulnerability(R"("findingAttribution":{"uuid":)" + u + "}"), "missing field `attributedOn`"},
      {vulnerability(R"("findingAttribution":{"attributedOn":1,"component":)" + component() +
                     R"(,"vulnerability":)" + vulnerability() + "}"),
       "missing field `uuid`"},
      {vulnerability(R"("findingAttribution":{"attributedOn":1,"component":)" + component() + R"(,"uuid":)" +
                     u + "}"),
       "missing field `vulnerability`"},
      {vulnerability(R"("findingAttribution":)" + attribution(component(), "null")),
       "invalid type: null, expected struct Vulnerability"},
      {vulnerability(R"("findingAttribution":)" + attribution("null")),
       "invalid type: null, expected struct Component"},
      {vulnerability(R"("findingAttribution":)" + attribution(component(), R"({"source":"x"})")),
       "missing field `uuid`"},
      {vulnerability(R"("findingAttribution":{"attributedOn":"2024"})"),
       "invalid type: string \"2024\", expected i64"},
      {vulnerability(R"("findingAttribution":)" +
                     attribution(component(), vulnerability(), R"("analyzerIdentity":"none")")),
       "unknown variant `none`, expected one of `INTERNAL_ANALYZER`, `OSSINDEX_ANALYZER`, "
       "`NPM_AUDIT_ANALYZER`, "
       "`VULNDB_ANALYZER`, `SNYK_ANALYZER`, `TRIVY_ANALYZER`, `NONE`"},
      {vulnerability(R"("findingAttribution":[null,null,1,)" + component() + ",null," + u + "]"),
       "invalid length 6, expected struct FindingAttribution with 7 elements"},
      {vulnerability(R"("findingAttribution":[])"),
       "invalid length 0, expected struct FindingAttribution with 7 elements"},

      // Aliases.
      {vulnerability(R"("aliases":[{"uuid":)" + u + "}]"), "ok"},
      {vulnerability(R"("aliases":[{"cveId":"CVE-1","ghsaId":"GHSA-1"}])"), "missing field `uuid`"},
      {vulnerability(R"("aliases":[{"uuid":null}])"), "invalid type: null, expected a formatted UUID string"},
      {vulnerability(R"("aliases":[null])"), "invalid type: null, expected struct VulnerabilityAlias"},
      {vulnerability(R"("aliases":[["CVE-1"]])"),
       "invalid length 1, expected struct VulnerabilityAlias with 9 elements"},

      // Weaknesses.
      {vulnerability(R"("cwe":{},"cwes":[{"cweId":79}])"), "ok"},
      {vulnerability(R"("cwe":{"cweId":2147483648})"), "invalid value: integer `2147483648`, expected i32"},
      {vulnerability(R"("cwe":{"cweId":"79"})"), "invalid type: string \"79\", expected i32"},
      {vulnerability(R"("cwes":[null])"), "invalid type: null, expected struct Cwe"},
      {vulnerability(R"("cwe":[79])"), "invalid length 1, expected struct Cwe with 2 elements"},

      // Affected components and their version attributions.
      {affected("{}"), "ok"},
      {affected("null"), "invalid type: null, expected struct AffectedComponent"},
      {affected(R"({"identityType":"purl"})"), "unknown variant `purl`, expected `CPE` or `PURL`"},
      {affected(R"({"versionType":"range"})"), "unknown variant `range`, expected `EXACT` or `RANGE`"},
      {affected(R"({"uuid":5})"), "invalid type: integer `5`, expected a formatted UUID string"},
      {affected("[null,null,null,null,null,null,null,null,null]"),
       "invalid length 9, expected struct AffectedComponent with 10 elements"},
      {version_attribution(R"({"firstSeen":-1,"lastSeen":0})"), "ok"},
      {version_attribution(R"({"lastSeen":1})"), "missing field `firstSeen`"},
      {version_attribution(R"({"firstSeen":1})"), "missing field `lastSeen`"},
      {version_attribution(R"({"firstSeen":1.5,"lastSeen":2})"),
       "invalid type: floating point `1.5`, expected i64"},
      {version_attribution(R"({"firstSeen":null,"lastSeen":2})"), "invalid type: null, expected i64"},
      {version_attribution(R"({"firstSeen":9223372036854775808,"lastSeen":2})"),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {version_attribution(R"({"firstSeen":1,"lastSeen":2,"source":"unknown"})"),
       "unknown variant `unknown`, expected one of `NVD`, `NPM`, `GITHUB`, `VULNDB`, `OSSINDEX`, `RETIREJS`, "
       "`INTERNAL`, `OSV`, `SNYK`, `TRIVY`, `UNKNOWN`"},
      {version_attribution("[1,2,null]"),
       "invalid length 3, expected struct AffectedVersionAttribution with 4 elements"},
  };
  expect_outcomes(cases);
}

TEST(ModelsFinding, VulnerabilityDetailValues) {
  const std::string u = quoted_uuid();
  // The second alias is given by position with nine values: the GHSA id second, the uuid eighth
  // and the `VDB-1` id last. The attributions nest: the outer one holds the vulnerability titled
  // `inner`, which has an attribution of its own, whose vulnerability has none.
  auto read = read_answer(vulnerability(
      R"("aliases":[{"uuid":)" + u + R"(},[null,"GHSA-x",null,null,null,null,null,)" + u +
      R"(,"VDB-1"]],)"
      R"("cwe":[79,"XSS"],)"
      R"("affectedComponents":[{},{"identityType":{"PURL":null},"versionType":"RANGE","version":"1",)"
      R"("affectedVersionAttributions":[{"firstSeen":-1,"lastSeen":0,"source":"UNKNOWN"}]}],)"
      R"("findingAttribution":{"analyzerIdentity":"NONE","attributedOn":1700000000000000,"component":)" +
      component() + R"(,"uuid":)" + u + R"(,"vulnerability":)" +
      vulnerability(R"("title":"inner","findingAttribution":)" + attribution()) + "}"));
  ASSERT_TRUE(read) << read.error().display();
  const Vulnerability& v = read->at(0);
  // The first alias sent just its uuid, which is required and so isn't listed.
  EXPECT_TRUE(present_optionals(v.aliases->at(0)).empty());
  EXPECT_EQ(v.aliases->at(1).ghsa_id, "GHSA-x");
  EXPECT_EQ(v.aliases->at(1).vuln_db_id, "VDB-1");
  EXPECT_EQ((*v.cwe)->cwe_id, 79);
  EXPECT_EQ((*v.cwe)->name, "XSS");
  EXPECT_TRUE(present_optionals(v.affected_components->at(0)).empty());
  const models::AffectedComponent& a = v.affected_components->at(1);
  EXPECT_EQ(a.identity_type, models::affected_component::IdentityType::Purl);
  EXPECT_EQ(a.version_type, models::affected_component::VersionType::Range);
  const models::AffectedVersionAttribution& va = a.affected_version_attributions->at(0);
  EXPECT_EQ(va.first_seen, -1);
  EXPECT_EQ(va.source, models::affected_version_attribution::Source::Unknown);
  EXPECT_FALSE(va.uuid);
  const models::FindingAttribution& f = **v.finding_attribution;
  // Here `NONE` is held as a value, while the inner attribution below left the member out and has
  // no value at all.
  EXPECT_EQ(f.analyzer_identity, models::finding_attribution::AnalyzerIdentity::None);
  EXPECT_EQ(f.attributed_on, 1700000000000000);
  EXPECT_EQ(f.component->name, "c");
  // Component and vulnerability are required in an attribution, so one arrow reaches them. The
  // attribution of a vulnerability is optional and needs `**`.
  EXPECT_EQ(f.vulnerability->title, "inner");
  ASSERT_TRUE(f.vulnerability->finding_attribution);
  const models::FindingAttribution& inner = **f.vulnerability->finding_attribution;
  EXPECT_FALSE(inner.analyzer_identity);
  EXPECT_EQ(inner.vulnerability->vuln_id, "CVE-1");
  EXPECT_FALSE(inner.vulnerability->finding_attribution);
}

// An answer whose vulnerabilities and components alternate `records` times: record i sits at nesting level
// 2i (the answer's array is level 1), and the innermost vulnerability ends with `tail`.
std::string alternating(int records, std::string_view tail) {
  // The text grows at both ends: openings are appended to `open` and closings are put at the front
  // of `close`, because the innermost record has to close first. With 2 records, `v1` opens its
  // `components` list around `c2`, and `close` ends as `}]}`: the brace of `c2`, the list, then
  // the brace of `v1`.
  std::string open;
  std::string close;
  for (int i = 1; i <= records; ++i) {
    // Odd records are vulnerabilities and even ones components, so `records` has to be odd for the
    // innermost to be a vulnerability. With an even count `tail` is not used.
    const bool is_vulnerability = i % 2 == 1;
    const bool last = i == records;
    if (is_vulnerability) {
      open += R"({"source":"s","uuid":)" + quoted_uuid() + R"(,"vulnId":"v)" + std::to_string(i) + "\"";
      // A record that isn't the last opens the list for the next one, so each step down adds two
      // levels, the object and the list. The last record gets `tail` in its place, with a comma
      // only if there is text.
      if (!last) {
        open += R"(,"components":[)";
      } else if (!tail.empty()) {
        open += fmt::format(",{}", tail);
      }
      // The list opened above has to close ahead of its record; the last record opened none and
      // needs just its brace.
      close.insert(0, last ? "}" : "]}");
    } else {
      // The project opens one level below its component but closes at once, so it doesn't shift
      // the level of the records that follow.
      open += R"({"classifier":"NONE","name":"c)" + std::to_string(i) + R"(","project":)" + project() +
              R"(,"uuid":)" + quoted_uuid();
      open += last ? "" : R"(,"vulnerabilities":[)";
      close.insert(0, last ? "}" : "]}");
    }
  }
  return open + close;
}

TEST(ModelsFinding, NestingLimitHoldsThroughAlternatingLevels) {
  // The innermost vulnerability at level 126: `cwe` opens level 127, `cwes` levels 127 and 128.
  auto deepest = read_answer(alternating(63, R"("cwe":{})"));
  ASSERT_TRUE(deepest) << deepest.error().display();
  // A pointer and not a reference, since it has to move on to the next vulnerability in each turn.
  const Vulnerability* v = &deepest->at(0);
  int records = 1;
  // Each turn passes one component and one vulnerability, so the count goes 1, 3, 5 and reaches 63
  // after 31 turns. The innermost vulnerability has no components, which ends the loop.
  while (v->components) {
    const Component& c = v->components->at(0);
    ++records;
    // Names carry the record's number, so this also shows that no level was lost or swapped on the
    // way down.
    EXPECT_EQ(c.name, "c" + std::to_string(records));
    // Fatal, because the next statement opens this optional. A component in this chain has a
    // vulnerability below it, as the count is odd.
    ASSERT_TRUE(c.vulnerabilities);
    v = &c.vulnerabilities->at(0);
    ++records;
    EXPECT_EQ(v->vuln_id, "v" + std::to_string(records));
  }
  EXPECT_EQ(records, 63);
  // An empty object counts as present, which shows that the deepest value was kept and not merely
  // skipped.
  EXPECT_TRUE(v->cwe);

  // The list takes level 127 and the object in it level 128, one more than `cwe` needed. The whole
  // answer fails; it is not returned with the deep part cut off.
  EXPECT_EQ(outcome(alternating(63, R"("cwes":[{}])")), "recursion limit exceeded");
  // A component at level 126 opens its project at 127; one more level of either kind is too deep.
  EXPECT_EQ(outcome(alternating(63, R"("components":[)" + component() + "]")), "recursion limit exceeded");
  // Here the records alone pass the limit: the 64th would already sit at level 128. Depth has to
  // be counted across both kinds of record, since the 51 vulnerabilities and the 50 components
  // open only about 100 levels each.
  EXPECT_EQ(outcome(alternating(101, "")), "recursion limit exceeded");
}

}  // namespace
