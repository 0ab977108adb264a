/*
 * Builds one large JSON array of made-up projects for the benchmarks to read. One random generator
 * is created per call and passed by reference through the helpers, so adding, removing or
 * reordering a draw changes the text that comes after it. The helpers append straight to one
 * growing string and write their own commas and brackets, so an array opened by one append is
 * often closed by a later one.
 */
#include "bench_data.hpp"

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include <fmt/format.h>

namespace bench {

namespace {

// A small fixed-seed generator, so that every run measures the same bytes.
class Random {
 public:
  // A linear congruential step modulo 2^64, where unsigned wraparound is part of the method. The
  // shift drops the weaker low bits and leaves 31, so results run from 0 to 2147483647.
  std::uint64_t next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 33;
  }
  // n must not be zero; the result lies in 0 to n - 1.
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

 private:
  std::uint64_t state_ = 0x5eed;
};

constexpr std::array<std::string_view, 13> classifiers{
    "NONE",   "APPLICATION", "FRAMEWORK", "LIBRARY",  "CONTAINER",     "OPERATING_SYSTEM",
    "DEVICE", "FIRMWARE",    "FILE",      "PLATFORM", "DEVICE_DRIVER", "MACHINE_LEARNING_MODEL",
    "DATA"};
// Callers draw from this table with a literal 4, so a change in its length needs a change there
// too.
constexpr std::array<std::string_view, 4> collection_logics{"NONE", "AGGREGATE_DIRECT_CHILDREN",
                                                            "AGGREGATE_DIRECT_CHILDREN_WITH_TAG",
                                                            "AGGREGATE_LATEST_VERSION_CHILDREN"};
constexpr std::array<std::string_view, 8> property_types{"BOOLEAN",         "INTEGER",   "NUMBER", "STRING",
                                                         "ENCRYPTEDSTRING", "TIMESTAMP", "URL",    "UUID"};
constexpr std::array<std::string_view, 8> words{"core",   "api",    "service", "gateway",
                                                "portal", "ledger", "billing", "identity"};

std::string uuid(Random& random) {
  return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", random.next() & 0xFFFFFFFF,
                     random.below(0x10000), random.below(0x1000), 0x8000 | random.below(0x4000),
                     random.next() * random.next() & 0xFFFFFFFFFFFF);
}

void append_metrics(std::string& out, Random& random) {
  const auto n = [&] { return random.below(500); };
  // Doubled braces are fmt's escape for a literal brace. Both occurrence values start at
  // 1700000000000 and so need 64-bit integers, while dividing by 7 gives scores with long
  // fractions, such as 1 / 7 = 0.142857...
  fmt::format_to(
      std::back_inserter(out),
      R"({{"collectionLogic":"{}","collectionLogicChanged":false,"components":{},"critical":{},)"
      R"("findingsAudited":{},"findingsTotal":{},"findingsUnaudited":{},"firstOccurrence":{},"high":{},)"
      R"("inheritedRiskScore":{},"lastOccurrence":{},"low":{},"medium":{},"policyViolationsAudited":{},)"
      R"("policyViolationsFail":{},"policyViolationsInfo":{},"policyViolationsLicenseAudited":{},)"
      R"("policyViolationsLicenseTotal":{},"policyViolationsLicenseUnaudited":{},)"
      R"("policyViolationsOperationalAudited":{},"policyViolationsOperationalTotal":{},)"
      R"("policyViolationsOperationalUnaudited":{},"policyViolationsSecurityAudited":{},)"
      R"("policyViolationsSecurityTotal":{},"policyViolationsSecurityUnaudited":{},)"
      R"("policyViolationsTotal":{},"policyViolationsUnaudited":{},"policyViolationsWarn":{},)"
      R"("suppressed":{},"unassigned":{},"vulnerabilities":{},"vulnerableComponents":{}}})",
      collection_logics[random.below(4)], n(), n(), n(), n(), n(), 1700000000000 + random.below(1u << 30),
      n(), static_cast<double>(random.below(100000)) / 7.0, 1700000000000 + random.below(1u << 30), n(), n(),
      n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n());
}

// Only depth 0 may add a child or a parent, and both are written at depth 1, so nesting ends after
// one level.
void append_project(std::string& out, Random& random, int depth) {
  const std::string_view word = words[random.below(words.size())];
  const auto number = random.below(100000);
  out += '{';
  fmt::format_to(std::back_inserter(out), R"("active":{},"author":"Team {} \u00e9quipe","bomRef":null,)",
                 random.chance(80) ? "true" : "false", word);
  // Each optional block ends with its own comma, which keeps the text valid whether or not the
  // block is there.
  if (depth == 0 && random.chance(10)) {
    out += R"("children":[)";
    append_project(out, random, depth + 1);
    out += "],";
  }
  fmt::format_to(
      std::back_inserter(out),
      R"("classifier":"{}","collectionLogic":"{}","collectionTag":{{"name":"tag-{}"}},)"
      R"("cpe":"cpe:2.3:a:acme:{}:{}.{}:*:*:*:*:*:*:*",)"
      R"("description":"The {} component of project {}.\nIt handles \"{}\" requests \u2014 fast.",)"
      R"("directDependencies":"[{{\"uuid\":\"{}\"}}]","group":"com.acme.{}","isLatest":{},)"
      R"("lastBomImport":{},"lastBomImportFormat":"CycloneDX 1.5","lastInheritedRiskScore":{},)"
      R"("lastVulnerabilityAnalysis":{},"metrics":)",
      classifiers[random.below(classifiers.size())], collection_logics[random.below(4)], word, word,
      random.below(10), random.below(20), word, number, word, uuid(random), word,
      random.chance(50) ? "true" : "false", 1700000000000 + random.below(1u << 30),
      static_cast<double>(random.below(1000)) / 4.0, 1700000000000 + random.below(1u << 30));
  append_metrics(out, random);
  // The name carries a reduced number, while the description has the full one: 5000 gives 5000 %
  // 997 = 15.
  fmt::format_to(std::back_inserter(out), R"(,"name":"{}-{}-service",)", word, number % 997);
  if (depth == 0 && random.chance(20)) {
    out += R"("parent":)";
    append_project(out, random, depth + 1);
    out += ',';
  }
  out += R"("properties":[)";
  // Zero to three entries; zero leaves an empty array, closed by the "]" that opens the next
  // format string.
  const auto properties = random.below(4);
  for (std::uint64_t i = 0; i < properties; ++i) {
    if (i > 0) out += ',';
    fmt::format_to(std::back_inserter(out),
                   R"({{"description":null,"groupName":"{}","propertyName":"key.{}","propertyType":"{}",)"
                   R"("propertyValue":"value {}"}})",
                   word, i, property_types[random.below(property_types.size())], random.next());
  }
  fmt::format_to(
      std::back_inserter(out),
      R"(],"publisher":"ACME Corp","purl":"pkg:maven/com.acme/{}@{}.{}.{}","swidTagId":null,"tags":[)", word,
      random.below(10), random.below(10), random.below(10));
  const auto tags = random.below(4);
  for (std::uint64_t i = 0; i < tags; ++i) {
    fmt::format_to(std::back_inserter(out), R"({}{{"name":"{}"}})", i > 0 ? "," : "", words[random.below(8)]);
  }
  // Closes the tags and opens the versions, which the final append closes together with the
  // project object.
  fmt::format_to(std::back_inserter(out), R"(],"uuid":"{}","version":"{}.{}.{}","versions":[)", uuid(random),
                 random.below(10), random.below(20), random.below(50));
  const auto versions = random.below(6);
  for (std::uint64_t i = 0; i < versions; ++i) {
    fmt::format_to(std::back_inserter(out), R"({}{{"active":{},"uuid":"{}","version":"{}.{}"}})",
                   i > 0 ? "," : "", random.chance(70) ? "true" : "false", uuid(random), i, random.below(10));
  }
  // Keys the client does not declare are skipped.
  fmt::format_to(std::back_inserter(out),
                 R"(],"x-audit":{{"by":["{}",{{"at":{},"ok":true}}],"note":null}}}})", word, random.next());
}

}  // namespace

std::string project_list_answer(std::size_t approximate_bytes) {
  Random random;
  std::string out;
  // The extra room is for the last project, which may run past the requested size.
  out.reserve(approximate_bytes + 8192);
  out += '[';
  // The size is checked before each project, so the answer can exceed the request by part of a
  // project, and a request of 0 or 1 gives "[]".
  while (out.size() < approximate_bytes) {
    // A size above 1 means that something already follows the opening bracket.
    if (out.size() > 1) out += ',';
    append_project(out, random, 0);
  }
  out += ']';
  return out;
}

}  // namespace bench
