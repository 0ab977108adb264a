/*
 * Checks that the project records and the records nested in them are read from JSON and written
 * back unchanged, and that bad input gives the exact error message expected. Most checks go
 * through one path: a text is read as a record type, written back compactly, and the result or the
 * reading error is compared with a literal string. A large hand-built project tree drives the
 * round-trip and copy tests, while tables of small texts cover missing, null, duplicate, reordered
 * and ill-typed members. Because whole strings are compared, the order of members and the wording
 * of messages are part of what is tested. The enumeration tables at the end tie each wire text to
 * its enumerator.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "enum_texts.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "models/api_key.hpp"
#include "models/external_reference.hpp"
#include "models/ldap_user.hpp"
#include "models/managed_user.hpp"
#include "models/mapped_ldap_group.hpp"
#include "models/mapped_oidc_group.hpp"
#include "models/oidc_group.hpp"
#include "models/oidc_user.hpp"
#include "models/organizational_contact.hpp"
#include "models/organizational_entity.hpp"
#include "models/permission.hpp"
#include "models/project.hpp"
#include "models/project_metadata.hpp"
#include "models/project_metrics.hpp"
#include "models/project_property.hpp"
#include "models/project_version.hpp"
#include "models/tag.hpp"
#include "models/team.hpp"

namespace {

// "ok " and the record written back compactly, or the reading error's message.
template <class T>
std::string outcome(std::string_view text) {
  // Only the bare message is returned, so the expected strings in the case tables hold no other
  // error detail. Tests that stop on a failed read print display() instead.
  auto read = json::from_str<T>(text);
  if (!read) return read.error().message;
  return "ok " + json::to_string(*read);
}

using Outcome = std::string (*)(std::string_view);

// One row of a table. The reader is a plain function pointer, so rows for different record types
// can share one vector. The expected text is either ok(...) around the canonical form or a
// complete error message.
struct Case {
  Outcome run;
  std::string text;
  std::string expected;
};

// EXPECT_EQ lets the remaining rows run after a mismatch. The input text is streamed into the
// failure because all rows fail at the same source position and could not be told apart otherwise.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(c.text), c.expected) << c.text;
  }
}

// The prefix has to stay the same as the one outcome() puts before a written record. It keeps a
// successful result distinct from an error message.
std::string ok(std::string_view text) {
  return "ok " + std::string(text);
}

// The ids differ from one another, so a uuid that ends up on the wrong record shows up in a
// comparison. They are in lower case with hyphens and no braces, which is the form the writer
// produces; any other spelling would break the byte-for-byte tests.
const std::string u1 = "67e55044-10b1-426f-9247-bb680e5fe0c8";
const std::string u2 = "00000000-0000-0000-0000-0000000000a2";
const std::string u3 = "00000000-0000-0000-0000-0000000000a3";
const std::string u4 = "00000000-0000-0000-0000-0000000000a4";
const std::string u5 = "00000000-0000-0000-0000-0000000000a5";
const std::string u6 = "00000000-0000-0000-0000-0000000000a6";

// Every member of every record in the tree, compact and in declaration order, so that writing what was
// read must give the same bytes.
std::string full_project() {
  // The pieces are built from the inside out and spliced into larger ones, so a change to this
  // permission shows up in the teams and users that contain it.
  const std::string permission = R"({"description":"may look","name":"VIEW_PORTFOLIO"})";
  // This team is placed inside a user who is himself inside a team, which takes the team and user
  // records once round their cycle. It lists no users, so the nesting ends here.
  const std::string inner_team =
      R"({"name":"inner","permissions":[)" + permission + R"(],"uuid":")" + u6 + "\"}";
  // lastUsed is a number in quotes and must come back in quotes, not as a JSON integer. The false
  // value must be written too, since false is not the same as absent.
  const std::string api_key =
      R"({"comment":"ci","created":"2024-01-02T03:04:05Z","key":"odt_0123456789","lastUsed":"1700000000000",)"
      R"("legacy":false,"maskedKey":"odt_****6789","publicId":"pub-1"})";
  const std::string managed =
      R"({"confirmPassword":"s3cr3t!","email":"ann@example.org","forcePasswordChange":true,"fullname":"Ann A",)"
      R"("lastPasswordChange":"2024-05-06","newPassword":"s3cr3t!","nonExpiryPassword":false,"permissions":[)" +
      permission + R"(],"suspended":false,"teams":[)" + inner_team + R"(],"username":"ann"})";
  // The empty permissions list is deliberate data: an empty array must be written back as [] and
  // not dropped as if the member were missing. The empty teams list of the next user does the same
  // for that member.
  const std::string ldap =
      R"({"dn":"uid=bob,dc=example","email":"bob@example.org","permissions":[],"teams":[)" + inner_team +
      R"(],"username":"bob"})";
  const std::string oidc = R"({"email":"c@example.org","permissions":[)" + permission +
                           R"(],"subjectIdentifier":"sub|42","teams":[],"username":"carol"})";
  // The second API key is {}, a record with no member set that still has to keep its place in the
  // array. Of the two mapped OIDC groups one carries its group and the other leaves it out, so
  // both states of that member pass through.
  const std::string team =
      R"({"apiKeys":[)" + api_key + R"(,{}],"ldapUsers":[)" + ldap + R"(],"managedUsers":[)" + managed +
      R"(],"mappedLdapGroups":[{"dn":"cn=devs,dc=example","uuid":")" + u4 +
      R"("}],"mappedOidcGroups":[{"group":{"name":"devs","uuid":")" + u5 + R"("},"uuid":")" + u4 +
      R"("},{"uuid":")" + u5 + R"("}],"name":"Developers","oidcUsers":[)" + oidc + R"(],"permissions":[)" +
      permission + R"(,{"name":"BOM_UPLOAD"}],"uuid":")" + u3 + "\"}";
  const std::string contact = R"({"email":"eve@example.org","name":"Eve","phone":"+1 555 0100"})";
  // The name holds escaped quotes, the second contact is empty and the second URL is an empty
  // string. None of these may vanish or change on the way back.
  const std::string entity =
      R"({"contacts":[)" + contact + R"(,{}],"name":"Acme \"Labs\"","urls":["https://acme.example/",""]})";
  // The numbers sit at the edges of their ranges. 9223372036854775807 is the largest signed 64-bit
  // value and would lose its last digits in a double, 5000000000 does not fit in 32 bits, and
  // -2147483648 is the lowest 32-bit value. The risk score 0.25 is exact in binary, so its text is
  // stable. The other counters mostly have different values, so that mixed-up members are noticed.
  const std::string metrics =
      R"({"collectionLogic":"AGGREGATE_DIRECT_CHILDREN_WITH_TAG","collectionLogicChanged":true,"components":12,)"
      R"("critical":1,"findingsAudited":2,"findingsTotal":3,"findingsUnaudited":1,"firstOccurrence":1600000000000,)"
      R"("high":-2,"inheritedRiskScore":0.25,"lastOccurrence":9223372036854775807,"low":4,"medium":5,)"
      R"("policyViolationsAudited":6,"policyViolationsFail":7,"policyViolationsInfo":8,)"
      R"("policyViolationsLicenseAudited":9,"policyViolationsLicenseTotal":10,"policyViolationsLicenseUnaudited":11,)"
      R"("policyViolationsOperationalAudited":12,"policyViolationsOperationalTotal":13,)"
      R"("policyViolationsOperationalUnaudited":14,"policyViolationsSecurityAudited":15,)"
      R"("policyViolationsSecurityTotal":16,"policyViolationsSecurityUnaudited":17,"policyViolationsTotal":18,)"
      R"("policyViolationsUnaudited":19,"policyViolationsWarn":20,"suppressed":21,"unassigned":22,)"
      R"("vulnerabilities":5000000000,"vulnerableComponents":-2147483648})";
  // Two generations of children, so the project record is read recursively through its own list.
  const std::string child = R"({"children":[{"name":"grandchild","uuid":")" + u5 +
                            R"("}],"classifier":"LIBRARY","name":"child","uuid":")" + u4 + "\"}";
  // The parent has both a parent and a child of its own, which takes the recursion upwards and
  // downwards from the same node.
  const std::string parent = R"({"children":[{"name":"sibling","uuid":")" + u6 +
                             R"("}],"name":"root","parent":{"name":"top","uuid":")" + u5 + R"("},"uuid":")" +
                             u2 + "\"}";
  return R"({"accessTeams":[)" + team + R"(],"active":true,"author":"Ann","authors":[)" + contact +
         R"(],"bomRef":"bom-ref-1","children":[)" + child + R"(,{"name":"c2","uuid":")" + u6 +
         R"("}],"classifier":"NONE","collectionLogic":"NONE",)"
         R"("collectionTag":{"name":"release"},"cpe":"cpe:2.3:a:acme:app:1.0:*:*:*:*:*:*:*",)"
         R"("description":"line one\nline \"two\"\t\u0001 é/ü","directDependencies":"[{\"uuid\":\"x\"}]",)"
         R"("externalReferences":[{"comment":"repo","type":"vcs","url":"https://git.example/app"},)"
         R"({"type":"model_card"},{"type":"rfc-9116","url":"/.well-known/security.txt"},{}],"group":"org.acme",)"
         R"("isLatest":false,"lastBomImport":1700000000123,"lastBomImportFormat":"CycloneDX 1.5",)"
         R"("lastInheritedRiskScore":12.5,"lastVulnerabilityAnalysis":-1,"manufacturer":)" +
         entity + R"(,"metadata":{"authors":[)" + contact + R"(],"supplier":)" + entity + R"(},"metrics":)" +
         metrics + R"(,"name":"app","parent":)" + parent +
         R"(,"properties":[{"description":"d","groupName":"g","propertyName":"p","propertyType":"ENCRYPTEDSTRING",)"
         R"("propertyValue":"v"},{"groupName":"g","propertyName":"n","propertyType":"INTEGER",)"
         R"("propertyValue":"not a number"}],"publisher":"Acme","purl":"pkg:generic/app@1.0","supplier":{},)"
         R"("swidTagId":"swid-1","tags":[{"name":"prod"},{"name":""}],"uuid":")" +
         u1 + R"(","version":"1.0","versions":[{"active":true,"uuid":")" + u2 + R"(","version":"0.9"},{}]})";
}

TEST(ModelsProject, FullTreeIsWrittenBackByteForByte) {
  const std::string text = full_project();
  auto read = json::from_str<models::Project>(text);
  // A fatal assertion, because the lines below dereference the result and would be invalid after a
  // failed read.
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(json::to_string(*read), text);

  // The credentials are sent back exactly as received, and the tree is really there.
  const models::Project& p = *read;
  // Tests presence before size, since the list is optional, and stops the test here so that
  // front() below is not called on a missing or empty list.
  ASSERT_TRUE(p.access_teams && p.access_teams->size() == 1);
  const models::Team& team = p.access_teams->front();
  EXPECT_EQ(team.api_keys->front().key, "odt_0123456789");
  EXPECT_EQ(team.managed_users->front().new_password, "s3cr3t!");
  EXPECT_EQ(team.managed_users->front().teams->front().name, "inner");
  // Each parent is an optional that holds a pointer-like owner, so every step up takes two
  // dereferences. The path goes from the app to "root" and on to "top".
  EXPECT_EQ((*p.parent)->parent.value()->name, "top");
  EXPECT_EQ(p.children->front().children->front().name, "grandchild");
  // Index 1 is the entry with model_card, the text that uses an underscore where its neighbours
  // use hyphens.
  EXPECT_EQ(p.external_references->at(1).type, models::external_reference::Type::ModelCard);
  EXPECT_EQ((*p.metrics)->vulnerabilities, 5000000000);
  // The parsed value holds the real newline, tab and control character. In the C++ literal the
  // space after \x01 also ends the hex escape, which would otherwise swallow any hex digits that
  // followed.
  EXPECT_EQ(p.description, "line one\nline \"two\"\t\x01 é/ü");

  // The same project twice in an array checks reading and writing of a list. No spaces are put
  // around the comma, because the writer's output is compact.
  std::string list = "[" + text + "," + text + "]";
  auto projects = json::from_str<std::vector<models::Project>>(list);
  ASSERT_TRUE(projects) << projects.error().display();
  EXPECT_EQ(json::to_string(*projects), list);
}

// Changes a copy at several depths and then checks that the original still gives the original
// text. If copying shared any of the nodes changed here, the edit would show up in the source
// record.
TEST(ModelsProject, CopyOwnsTheWholeTree) {
  const std::string text = full_project();
  auto read = json::from_str<models::Project>(text);
  ASSERT_TRUE(read);
  models::Project copy = *read;
  // A member held directly in the record comes first; the edits after it reach through owners and
  // nested lists, where a shallow copy would go wrong.
  copy.active = false;
  copy.parent.value()->name = "changed";
  copy.children->front().children->front().name = "changed";
  copy.access_teams->front().managed_users->front().teams->front().name = "changed";
  (*copy.metadata)->supplier.value()->name = "changed";
  // Both comparisons are needed. The first proves that the source is untouched, the second that
  // the edits really reached the copy, without which the first would prove nothing.
  EXPECT_EQ(json::to_string(*read), text);
  EXPECT_NE(json::to_string(copy), text);

  // Assignment is separate code from copy construction, so it is checked on its own, starting from
  // a default-constructed project that must be overwritten completely.
  models::Project assigned;
  assigned = *read;
  EXPECT_EQ(json::to_string(assigned), text);
}

// A team's users list their teams again; the cycle nests as deep as the reader allows.
TEST(ModelsProject, TeamsAndUsersNestAndComeBackAlike) {
  // The innermost team, t0, has no users. Each round of the loop wraps the text so far in a user
  // and that user in a new team.
  std::string text = R"({"name":"t0","uuid":")" + u1 + "\"}";
  // Each round adds four levels: the teams array, the user, the users array and the outer team.
  // Twenty rounds around t0 therefore give 1 + 4 * 20 = 81 nested arrays and objects. Raising the
  // count moves the text towards the reader's depth limit.
  for (int i = 1; i <= 20; ++i) {
    const std::string n = std::to_string(i);
    // Even rounds make a managed user and odd rounds an LDAP user, each with just the required
    // members and its teams. Round 1 gives {"dn":"d","teams":[t0],"username":"u1"}. The members
    // stand in declaration order, or the output could not equal the input.
    const std::string user =
        i % 2 == 0 ? R"({"lastPasswordChange":"x","teams":[)" + text + R"(],"username":"u)" + n + "\"}"
                   : R"({"dn":"d","teams":[)" + text + R"(],"username":"u)" + n + "\"}";
    // Must follow the same even and odd rule as the user above. An LDAP user under managedUsers
    // would fail on the missing lastPasswordChange.
    const std::string list = i % 2 == 0 ? "managedUsers" : "ldapUsers";
    text = R"({")" + list + R"(":[)" + user + R"(],"name":"t)" + n + R"(","uuid":")" + u1 + "\"}";
  }
  EXPECT_EQ(outcome<models::Team>(text), ok(text));
  auto read = json::from_str<models::Team>(text);
  ASSERT_TRUE(read);
  // Copying is tried at this depth as well, because a copy has to walk the same chain of teams and
  // users.
  const models::Team copy = *read;
  EXPECT_EQ(json::to_string(copy), text);
}

// The tail of the unknown-variant message for a classifier. The whole message is compared, so the
// order and punctuation count, and a new classifier has to be added here as well as in the
// enumeration table below.
const std::string classifier_strings =
    "one of `NONE`, `APPLICATION`, `FRAMEWORK`, `LIBRARY`, `CONTAINER`, `OPERATING_SYSTEM`, `DEVICE`, "
    "`FIRMWARE`, `FILE`, `PLATFORM`, `DEVICE_DRIVER`, `MACHINE_LEARNING_MODEL`, `DATA`";

// Covers the choices the reader makes for a project: members may come in any order but are written
// in declaration order, names are case-sensitive, and unknown members are skipped. A null optional
// member is treated as absent and is not written. A repeated member is an error, even when its
// first value was null.
TEST(ModelsProject, ProjectVersionAndTagEdgeCases) {
  const auto P = &outcome<models::Project>;
  const auto Ps = &outcome<std::vector<models::Project>>;
  // A bare member without braces, so that it can be placed anywhere inside an object.
  const std::string id = R"("uuid":")" + u1 + "\"";
  // Left without its closing brace on purpose. Adding "}" gives the smallest valid project, and
  // adding a member such as versions or tags first gives a larger one.
  const std::string base = R"({"name":"a",)" + id;
  // Some rows rest on less obvious forms. A record may be given as an array of its members, so
  // ["x"] reads as a tag named x, and an enumeration may be given as an object with a null value,
  // as in {"DATA":null}. A uuid in braces and capitals is accepted and written back in the plain
  // form of u1. The integer 3 is accepted for a floating-point member and written as 3.0, but 1e3
  // is refused for an integer member although its value is whole. With both required members
  // missing, name is reported before uuid.
  run_cases({
      {P, base + "}", ok(base + "}")},
      {P, "{" + id + R"(,"name":"a"})", ok(base + "}")},
      {P, R"({"uuid":")" + u1 + R"(","Name":"a"})", "missing field `name`"},
      {P, "{}", "missing field `name`"},
      {P, R"({"name":"a"})", "missing field `uuid`"},
      {P, R"({"name":"a","uuid":"{67E55044-10B1-426F-9247-BB680E5FE0C8}"})", ok(base + "}")},
      {P, R"({"classifier":"NONE","name":"a",)" + id + "}",
       ok(R"({"classifier":"NONE","name":"a",)" + id + "}")},
      {P, R"({"classifier":{"DATA":null},"name":"a",)" + id + "}",
       ok(R"({"classifier":"DATA","name":"a",)" + id + "}")},
      {P, R"({"classifier":null,"collectionLogic":null,"name":"a",)" + id + "}", ok(base + "}")},
      {P, R"({"classifier":"Library","name":"a",)" + id + "}",
       "unknown variant `Library`, expected " + classifier_strings},
      {P, R"({"collectionLogic":"AGGREGATE_DIRECT_CHILDREN","name":"a",)" + id + "}",
       ok(R"({"collectionLogic":"AGGREGATE_DIRECT_CHILDREN","name":"a",)" + id + "}")},
      {P, R"({"collectionTag":{"name":"x"},"name":"a",)" + id + "}",
       ok(R"({"collectionTag":{"name":"x"},"name":"a",)" + id + "}")},
      {P, R"({"collectionTag":["x"],"name":"a",)" + id + "}",
       ok(R"({"collectionTag":{"name":"x"},"name":"a",)" + id + "}")},
      {P, R"({"collectionTag":[],"name":"a",)" + id + "}",
       "invalid length 0, expected struct Tag with 1 element"},
      {P, base + R"(,"versions":[{}]})", ok(base + R"(,"versions":[{}]})")},
      {P, base + R"(,"versions":[{"version":"2","uuid":")" + u2 + R"(","active":false}]})",
       ok(base + R"(,"versions":[{"active":false,"uuid":")" + u2 + R"(","version":"2"}]})")},
      {P, base + R"(,"versions":[null]})", "invalid type: null, expected struct ProjectVersion"},
      {P, R"({"name":"a","tags":[{"name":"a","id":7}],)" + id + "}",
       ok(R"({"name":"a","tags":[{"name":"a"}],)" + id + "}")},
      {P, base + R"(,"tags":[{"id":7}]})", "missing field `name`"},
      {P, R"({"lastInheritedRiskScore":3,"name":"a",)" + id + "}",
       ok(R"({"lastInheritedRiskScore":3.0,"name":"a",)" + id + "}")},
      {P, R"({"lastBomImport":1.5,"name":"a",)" + id + "}",
       "invalid type: floating point `1.5`, expected i64"},
      {P, R"({"lastVulnerabilityAnalysis":1e3,"name":"a",)" + id + "}",
       "invalid type: floating point `1000.0`, expected i64"},
      {P, base + R"(,"name":"b"})", "duplicate field `name`"},
      {P, R"({"parent":null,"parent":{"name":"p",)" + id + "},\"name\":\"a\"," + id + "}",
       "duplicate field `parent`"},
      {P,
       R"({"parent":{"children":[{"name":"c",)" + id + R"(}],"name":"p",)" + id + R"(},"name":"a",)" + id +
           "}",
       ok(R"({"name":"a","parent":{"children":[{"name":"c",)" + id + R"(}],"name":"p",)" + id + "}," + id +
          "}")},
      {P, "5", "invalid type: integer `5`, expected struct Project"},
      {Ps, "[" + base + "}," + base + "}]", ok("[" + base + "}," + base + "}]")},
      {Ps, "[" + base + R"(},{"name":"b"}])", "missing field `uuid`"},
      {Ps, "[]", ok("[]")},
  });
}

// Required members are reported in declaration order; optional-only records read {} as empty.
TEST(ModelsProject, RequiredMembersPerRecord) {
  // The aliases give each reader a short name, so that a table row fits on few lines.
  const auto Prop = &outcome<models::ProjectProperty>;
  const auto Met = &outcome<models::ProjectMetrics>;
  const auto Team = &outcome<models::Team>;
  const auto Ldg = &outcome<models::MappedLdapGroup>;
  const auto Mog = &outcome<models::MappedOidcGroup>;
  const auto Og = &outcome<models::OidcGroup>;
  const auto Perm = &outcome<models::Permission>;
  const auto Key = &outcome<models::api_key::ApiKey>;
  const auto Mu = &outcome<models::ManagedUser>;
  const auto Lu = &outcome<models::LdapUser>;
  const auto Ou = &outcome<models::OidcUser>;
  const std::string id = R"("uuid":")" + u1 + "\"";
  // The required metrics members in declaration order. The first metrics row supplies them in
  // reverse and expects this text, and the rows after it leave members out to see which one is
  // reported.
  const std::string six =
      R"({"critical":1,"firstOccurrence":2,"high":3,"lastOccurrence":4,"low":5,"medium":6})";
  // A required member set to null gives a type error, not a missing-field error, as the team row
  // with a null name shows. A bad value is reported before any missing member: the row with
  // components 5000000000 also lacks five required counters, yet the range error wins. An empty
  // list is kept as [], while null drops the member. Dates are plain strings here, so "any text"
  // and "" are accepted and an integer is not.
  run_cases({
      {Prop, R"({"propertyType":"URL","propertyName":"p"})", "missing field `groupName`"},
      {Prop, R"({"groupName":"g","propertyType":"URL"})", "missing field `propertyName`"},
      {Prop, R"({"groupName":"g","propertyName":"p"})", "missing field `propertyType`"},
      {Prop, R"({"propertyType":"URL","propertyName":"p","groupName":"g"})",
       ok(R"({"groupName":"g","propertyName":"p","propertyType":"URL"})")},

      {Met, R"({"medium":6,"low":5,"lastOccurrence":4,"high":3,"firstOccurrence":2,"critical":1})", ok(six)},
      {Met, R"({"firstOccurrence":2,"high":3,"lastOccurrence":4,"low":5})", "missing field `critical`"},
      {Met, R"({"critical":1,"high":3,"lastOccurrence":4,"low":5,"medium":6})",
       "missing field `firstOccurrence`"},
      {Met, R"({"critical":1,"firstOccurrence":2,"lastOccurrence":4,"low":5,"medium":6})",
       "missing field `high`"},
      {Met, R"({"critical":1,"firstOccurrence":2,"high":3,"low":5,"medium":6})",
       "missing field `lastOccurrence`"},
      {Met, R"({"critical":1,"firstOccurrence":2,"high":3,"lastOccurrence":4,"medium":6})",
       "missing field `low`"},
      {Met, R"({"critical":1,"firstOccurrence":2,"high":3,"lastOccurrence":4,"low":5})",
       "missing field `medium`"},
      {Met, R"({"components":5000000000,"critical":1})", "invalid value: integer `5000000000`, expected i32"},
      {Met,
       R"({"collectionLogic":"NONE","collectionLogicChanged":null,"critical":1,"firstOccurrence":2,"high":3,)"
       R"("lastOccurrence":4,"low":5,"medium":6,"vulnerabilities":-5000000000})",
       ok(R"({"collectionLogic":"NONE","critical":1,"firstOccurrence":2,"high":3,"lastOccurrence":4,"low":5,)"
          R"("medium":6,"vulnerabilities":-5000000000})")},

      {Team, "{}", "missing field `name`"},
      {Team, "{" + id + R"(,"name":"t","extra":[{"a":[1]}]})", ok(R"({"name":"t",)" + id + "}")},
      {Team, R"({"name":"t","UUID":")" + u1 + "\"}", "missing field `uuid`"},
      {Team, R"({"name":null,)" + id + "}", "invalid type: null, expected a string"},
      {Team, R"({"apiKeys":null,"name":"t",)" + id + "}", ok(R"({"name":"t",)" + id + "}")},
      {Team, R"({"apiKeys":[],"name":"t",)" + id + "}", ok(R"({"apiKeys":[],"name":"t",)" + id + "}")},
      {Team, R"({"apiKeys":null,"apiKeys":[],"name":"t",)" + id + "}", "duplicate field `apiKeys`"},
      {Team, R"({"managedUsers":[null],"name":"t",)" + id + "}",
       "invalid type: null, expected struct ManagedUser"},
      {Ldg, R"({"uuid":")" + u1 + "\"}", "missing field `dn`"},
      {Ldg, R"({"dn":"cn=x"})", "missing field `uuid`"},
      {Mog, R"({"group":{"name":"g",)" + id + "}}", "missing field `uuid`"},
      {Mog, R"({"group":null,)" + id + "}", ok("{" + id + "}")},
      {Mog, R"({"group":{)" + id + "}," + id + "}", "missing field `name`"},
      {Og, "{" + id + "}", "missing field `name`"},
      {Og, R"({"name":"g"})", "missing field `uuid`"},
      {Perm, R"({"description":"d"})", "missing field `name`"},
      {Perm, R"([null,"n"])", ok(R"({"name":"n"})")},
      {Key, "{}", ok("{}")},
      {Key, R"({"legacy":null})", ok("{}")},
      {Key, R"({"legacy":false,"created":""})", ok(R"({"created":"","legacy":false})")},
      {Key, R"({"created":1700000000000})", "invalid type: integer `1700000000000`, expected a string"},
      {Key, R"({"legacy":"false"})", "invalid type: string \"false\", expected a boolean"},

      {Mu, R"({"username":"u"})", "missing field `lastPasswordChange`"},
      {Mu, R"({"email":"e"})", "missing field `lastPasswordChange`"},
      {Mu, R"({"lastPasswordChange":"x"})", "missing field `username`"},
      {Mu, R"({"username":"u","lastPasswordChange":"any text"})",
       ok(R"({"lastPasswordChange":"any text","username":"u"})")},
      {Mu, R"({"lastPasswordChange":1,"username":"u"})", "invalid type: integer `1`, expected a string"},
      {Mu, R"({"lastPasswordChange":"x","suspended":null,"username":"u"})",
       ok(R"({"lastPasswordChange":"x","username":"u"})")},
      {Lu, R"({"username":"u"})", "missing field `dn`"},
      {Lu, R"({"dn":"d","Username":"u"})", "missing field `username`"},
      {Ou, R"({"email":"e"})", "missing field `username`"},
      {Ou, R"({"subjectIdentifier":null,"username":"u"})", ok(R"({"username":"u"})")},
  });
}

// The name each record gives in reading errors, and its member count in the array form.
TEST(ModelsProject, ExpectationTexts) {
  // A row pairs a reader with the two facts that appear in its messages. The count includes
  // optional members, because the array form needs a place for each of them.
  struct Row {
    Outcome run;
    std::string_view name;
    std::size_t members;
  };
  // Adding a member to a record or removing one changes its count here, and full_project() has to
  // change with it to go on covering every member.
  const Row rows[] = {
      {&outcome<models::Project>, "Project", 33},
      {&outcome<models::ProjectVersion>, "ProjectVersion", 3},
      {&outcome<models::Tag>, "Tag", 1},
      {&outcome<models::ProjectMetadata>, "ProjectMetadata", 2},
      {&outcome<models::ProjectProperty>, "ProjectProperty", 5},
      {&outcome<models::ProjectMetrics>, "ProjectMetrics", 32},
      {&outcome<models::OrganizationalEntity>, "OrganizationalEntity", 3},
      {&outcome<models::OrganizationalContact>, "OrganizationalContact", 3},
      {&outcome<models::ExternalReference>, "ExternalReference", 3},
      {&outcome<models::Team>, "Team", 9},
      {&outcome<models::api_key::ApiKey>, "ApiKey", 7},
      {&outcome<models::Permission>, "Permission", 2},
      {&outcome<models::MappedLdapGroup>, "MappedLdapGroup", 2},
      {&outcome<models::MappedOidcGroup>, "MappedOidcGroup", 2},
      {&outcome<models::OidcGroup>, "OidcGroup", 2},
      {&outcome<models::ManagedUser>, "ManagedUser", 11},
      {&outcome<models::LdapUser>, "LdapUser", 5},
      {&outcome<models::OidcUser>, "OidcUser", 5},
  };
  for (const Row& row : rows) {
    // Turned into a std::string because a string literal and a string_view cannot be joined with
    // +.
    const std::string name(row.name);
    // A boolean is neither an object nor an array, so every record type must refuse it and give
    // its own name.
    EXPECT_EQ(row.run("true"), "invalid type: boolean `true`, expected struct " + name);
    // The message uses the singular for one member, which among these rows applies to Tag alone.
    const std::string plural = row.members == 1 ? " element" : " elements";
    // An empty array is refused even for records that accept {}. The array form goes by position
    // and has no way to leave members out.
    EXPECT_EQ(row.run("[]"),
              "invalid length 0, expected struct " + name + " with " + std::to_string(row.members) + plural);
  }
}

TEST(ModelsProject, EntitiesContactsAndReferences) {
  const auto Ent = &outcome<models::OrganizationalEntity>;
  const auto Con = &outcome<models::OrganizationalContact>;
  const auto Ref = &outcome<models::ExternalReference>;
  const auto Meta = &outcome<models::ProjectMetadata>;
  const auto Ver = &outcome<models::ProjectVersion>;
  // In array form null marks an absent optional member, so [null,"n",["u"]] gives an entity
  // without contacts. Trailing members may not be dropped: [null,"n"] fails with length 2 even
  // though all three members are optional. A whole list may be null, but an element of urls may
  // not.
  run_cases({
      {Ent, R"({"name":null,"x":{"y":[]}})", ok("{}")},
      {Ent, R"({"contacts":[{}]})", ok(R"({"contacts":[{}]})")},
      {Ent, R"({"urls":[]})", ok(R"({"urls":[]})")},
      {Ent, R"({"urls":[null]})", "invalid type: null, expected a string"},
      {Ent, R"([null,"n",["u"]])", ok(R"({"name":"n","urls":["u"]})")},
      {Ent, R"([null,"n"])", "invalid length 2, expected struct OrganizationalEntity with 3 elements"},
      {Con, R"({"name":"n"})", ok(R"({"name":"n"})")},
      {Ref, R"({"url":"u","type":"vcs"})", ok(R"({"type":"vcs","url":"u"})")},
      {Meta, "{}", ok("{}")},
      {Meta, R"({"supplier":{},"authors":[]})", ok(R"({"authors":[],"supplier":{}})")},
      {Ver, "{}", ok("{}")},
      {Ver, R"([true,null,"1"])", ok(R"({"active":true,"version":"1"})")},
      {Ver, R"([true,null])", "invalid length 2, expected struct ProjectVersion with 3 elements"},
  });
}

// The texts the server sends for each enumeration of the project records.
TEST(ModelsProject, EnumerationTexts) {
  // The texts are the wire names, in capitals with underscores between words. They are written out
  // here instead of being derived from the enumerators, so a wrong mapping on either side shows
  // up.
  velmoran_test::expect_enum_texts<models::project::Classifier>({
      {"NONE", models::project::Classifier::None},
      {"APPLICATION", models::project::Classifier::Application},
      {"FRAMEWORK", models::project::Classifier::Framework},
      {"LIBRARY", models::project::Classifier::Library},
      {"CONTAINER", models::project::Classifier::Container},
      {"OPERATING_SYSTEM", models::project::Classifier::OperatingSystem},
      {"DEVICE", models::project::Classifier::Device},
      {"FIRMWARE", models::project::Classifier::Firmware},
      {"FILE", models::project::Classifier::File},
      {"PLATFORM", models::project::Classifier::Platform},
      {"DEVICE_DRIVER", models::project::Classifier::DeviceDriver},
      {"MACHINE_LEARNING_MODEL", models::project::Classifier::MachineLearningModel},
      {"DATA", models::project::Classifier::Data},
  });
  // Two types with the same texts.
  const auto collection_logic = []<class E>() {
    // The template parameter appears in no function argument and cannot be deduced, so the callers
    // name it through operator(). Both enumerations must offer these four enumerators for the
    // lambda to compile.
    velmoran_test::expect_enum_texts<E>({
        {"NONE", E::None},
        {"AGGREGATE_DIRECT_CHILDREN", E::AggregateDirectChildren},
        {"AGGREGATE_DIRECT_CHILDREN_WITH_TAG", E::AggregateDirectChildrenWithTag},
        {"AGGREGATE_LATEST_VERSION_CHILDREN", E::AggregateLatestVersionChildren},
    });
  };
  // The project and its metrics each declare their own CollectionLogic, so passing for one says
  // nothing about the other.
  collection_logic.operator()<models::project::CollectionLogic>();
  collection_logic.operator()<models::project_metrics::CollectionLogic>();
  // ENCRYPTEDSTRING is a single word without an underscore, and its enumerator is spelled to
  // match, with only the first letter in capitals.
  velmoran_test::expect_enum_texts<models::project_property::PropertyType>({
      {"BOOLEAN", models::project_property::PropertyType::Boolean},
      {"INTEGER", models::project_property::PropertyType::Integer},
      {"NUMBER", models::project_property::PropertyType::Number},
      {"STRING", models::project_property::PropertyType::String},
      {"ENCRYPTEDSTRING", models::project_property::PropertyType::Encryptedstring},
      {"TIMESTAMP", models::project_property::PropertyType::Timestamp},
      {"URL", models::project_property::PropertyType::Url},
      {"UUID", models::project_property::PropertyType::Uuid},
  });
  // These texts are in lower case with hyphens, apart from model_card with its underscore.
  // rfc-9116 has a hyphen before the digits, which its enumerator name does not show.
  velmoran_test::expect_enum_texts<models::external_reference::Type>({
      {"vcs", models::external_reference::Type::Vcs},
      {"issue-tracker", models::external_reference::Type::IssueTracker},
      {"website", models::external_reference::Type::Website},
      {"advisories", models::external_reference::Type::Advisories},
      {"bom", models::external_reference::Type::Bom},
      {"mailing-list", models::external_reference::Type::MailingList},
      {"social", models::external_reference::Type::Social},
      {"chat", models::external_reference::Type::Chat},
      {"documentation", models::external_reference::Type::Documentation},
      {"support", models::external_reference::Type::Support},
      {"source-distribution", models::external_reference::Type::SourceDistribution},
      {"distribution", models::external_reference::Type::Distribution},
      {"distribution-intake", models::external_reference::Type::DistributionIntake},
      {"license", models::external_reference::Type::License},
      {"build-meta", models::external_reference::Type::BuildMeta},
      {"build-system", models::external_reference::Type::BuildSystem},
      {"release-notes", models::external_reference::Type::ReleaseNotes},
      {"security-contact", models::external_reference::Type::SecurityContact},
      {"model_card", models::external_reference::Type::ModelCard},
      {"attestation", models::external_reference::Type::Attestation},
      {"threat-model", models::external_reference::Type::ThreatModel},
      {"adversary-model", models::external_reference::Type::AdversaryModel},
      {"risk-assessment", models::external_reference::Type::RiskAssessment},
      {"vulnerability-assertion", models::external_reference::Type::VulnerabilityAssertion},
      {"exploitability-statement", models::external_reference::Type::ExploitabilityStatement},
      {"pentest-report", models::external_reference::Type::PentestReport},
      {"static-analysis-report", models::external_reference::Type::StaticAnalysisReport},
      {"dynamic-analysis-report", models::external_reference::Type::DynamicAnalysisReport},
      {"runtime-analysis-report", models::external_reference::Type::RuntimeAnalysisReport},
      {"component-analysis-report", models::external_reference::Type::ComponentAnalysisReport},
      {"maturity-report", models::external_reference::Type::MaturityReport},
      {"certification-report", models::external_reference::Type::CertificationReport},
      {"codified-infrastructure", models::external_reference::Type::CodifiedInfrastructure},
      {"quality-metrics", models::external_reference::Type::QualityMetrics},
      {"log", models::external_reference::Type::Log},
      {"configuration", models::external_reference::Type::Configuration},
      {"evidence", models::external_reference::Type::Evidence},
      {"formulation", models::external_reference::Type::Formulation},
      {"rfc-9116", models::external_reference::Type::Rfc9116},
      {"electronic-signature", models::external_reference::Type::ElectronicSignature},
      {"digital-signature", models::external_reference::Type::DigitalSignature},
      {"other", models::external_reference::Type::Other},
  });
  // Near misses: the spellings that break the pattern of their enumeration, padding, nothing.
  for (const char* miss : {"\"model-card\"", "\"rfc9116\"", "\"unknown\""}) {
    // The inner quotes are part of the input, since the reader expects JSON text and not a bare
    // word. model-card and rfc9116 are what a uniform naming rule would produce, and unknown
    // checks that there is no fallback value.
    EXPECT_FALSE(json::from_str<models::external_reference::Type>(miss)) << miss;
  }
  // The spelling with an underscore looks more regular but is not the text in the table above, so
  // it must be refused.
  EXPECT_FALSE(json::from_str<models::project_property::PropertyType>("\"ENCRYPTED_STRING\""));
  // Spaces inside the quotes belong to the value and are not trimmed before the lookup.
  EXPECT_FALSE(json::from_str<models::project::Classifier>("\" NONE\""));
  // An empty string must fail and not turn into None or the first enumerator.
  EXPECT_FALSE(json::from_str<models::project::Classifier>("\"\""));
}

}  // namespace
