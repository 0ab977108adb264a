/*
 * Pins down the two texts an Error can give, the message from to_string() and the debug form from
 * debug(). cases() builds one sample per kind along with its name and exact message, and the first
 * test holds that table against the number of alternatives in Error::Kind. The second test
 * compares complete debug forms for a few kinds whose held values are quoted, escaped or nested.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "velmoran_analysis/error.hpp"

namespace {

namespace kind = velmoran_analysis::error_kind;
using velmoran_analysis::Error;

// Builds the error of a request answered with status 401, body "[]" and a decoded entity. It suits
// error types whose variant 0 prints as Status401, since the text in response_401 is expected for
// each E used here.
template <class E>
apis::Error<E> refused_with_401() {
  E entity;
  entity.variant = 0;
  return apis::Error<E>::response({401, "[]", entity});
}

// The debug form of what refused_with_401 returns. It appears unchanged inside the messages as
// well as the debug forms, so both tests share it.
const std::string response_401 =
    R"(ResponseError(ResponseContent { status: 401, content: "[]", entity: Some(Status401) }))";

struct Case {
  // Also the expected start of the debug form, so it must match the kind's spelling exactly.
  const char* name;
  Error error;
  std::string display;
};

// Built on each call from inside a test, by which time response_401 has been initialised.
std::vector<Case> cases() {
  // An error made from an errno value prints the system's text and the number, here "No such file
  // or directory (os error 2)". The one built below with code 0 and its own text prints just "read
  // failed".
  const apis::IoError not_found = apis::IoError::from_errno(ENOENT);
  const std::filesystem::path store = "store/log4j-core_CVE-2021-44228.json";
  return {
      {"LogFilterParseError",
       kind::LogFilterParseError{{"invalid level `loud`", R"("invalid level `loud`")"}},
       "error parsing log filter: invalid level `loud`"},
      {"ConfigFromEnvError", kind::ConfigFromEnvError{"missing value for field velmoran_api_key"},
       "error reading velmoran config from environment: missing value for field velmoran_api_key"},
      {"VelmoranGetProjectsError",
       kind::VelmoranGetProjectsError{refused_with_401<apis::project_api::GetProjectsError>()},
       "Error getting velmoran projects: " + response_401},
      {"VelmoranUpdateProjectError",
       kind::VelmoranUpdateProjectError{
           apis::Error<apis::project_api::UpdateProjectError>::response({500, "oops", std::nullopt})},
       R"(Error updating velmoran project: ResponseError(ResponseContent { status: 500, content: "oops", entity: None }))"},
      {"VelmoranGetVulnerabilitiesByProjectError",
       kind::VelmoranGetVulnerabilitiesByProjectError{
           apis::Error<apis::vulnerability_api::GetVulnerabilitiesByProjectError>::transport(
               {"connection refused"})},
       "Error getting all vulnerabilities for a project from velmoran: Transport(" +
           http::TransportError{"connection refused"}.debug() + ")"},
      {"VelmoranRetrieveAnalysisError",
       kind::VelmoranRetrieveAnalysisError{refused_with_401<apis::analysis_api::RetrieveAnalysisError>()},
       "Error retrieving analysis for project vulnerability: " + response_401},
      {"VelmoranUpdateAnalysisError",
       kind::VelmoranUpdateAnalysisError{apis::Error<apis::analysis_api::UpdateAnalysisError>::decode(
           {"Received `text/html` content type response that cannot be converted", 0, 0})},
       "Error updating analysis for project vulnerability: Decode(Error(\"Received `text/html` content type "
       "response that cannot be converted\", line: 0, column: 0))"},
      {"VelmoranAnalyzeProjectError",
       kind::VelmoranAnalyzeProjectError{refused_with_401<apis::finding_api::AnalyzeProjectError>()},
       "Error triggering project analysis: " + response_401},
      {"FailedToCreateAnalysisStoreDir",
       kind::FailedToCreateAnalysisStoreDir{apis::IoError::from_errno(EACCES)},
       "Error when creating analysis store dir: Permission denied (os error 13)"},
      {"FailedToConvertAnalysisEssentialsToJson",
       kind::FailedToConvertAnalysisEssentialsToJson{{"bad", 0, 0}},
       "Error converting AnalysisEssentials to JSON: bad"},
      {"FailedToOpenOutputFileForAnalysis", kind::FailedToOpenOutputFileForAnalysis{store, not_found},
       "Error when opening output file store/log4j-core_CVE-2021-44228.json for analysis: No such file or "
       "directory (os error 2)"},
      {"FailedToWriteOutputFileForAnalysis",
       kind::FailedToWriteOutputFileForAnalysis{store, apis::IoError::from_errno(ENOSPC)},
       "Error when writing analysis to output file store/log4j-core_CVE-2021-44228.json: No space left on "
       "device (os error 28)"},
      {"FailedToReadAnalysisFromFile",
       kind::FailedToReadAnalysisFromFile{store, apis::IoError{0, "read failed"}},
       "Error when reading analysis from file store/log4j-core_CVE-2021-44228.json: read failed"},
      {"FailedToConvertJsonToAnalysisEssentials",
       kind::FailedToConvertJsonToAnalysisEssentials{{"missing field `vuln_id`", 3, 1}},
       "Error converting JSON to AnalysisEssentials: missing field `vuln_id` at line 3 column 1"},
      {"AnalysisStoreDoesNotExist", kind::AnalysisStoreDoesNotExist{"st\xFFore"},
       "Analysis store does not exist: st\xEF\xBF\xBDore"},
      {"FmtWriteError", kind::FmtWriteError{},
       "error writing formatted data: an error occurred when formatting an argument"},
      {"VersionRegexCompileError",
       kind::VersionRegexCompileError{"regex parse error:\n    (\n    ^\nerror: unclosed group"},
       "error compiling version regex: regex parse error:\n    (\n    ^\nerror: unclosed group"},
      {"FailedToWriteStandardOutput", kind::FailedToWriteStandardOutput{apis::IoError::from_errno(ENOSPC)},
       "error writing to standard output: No space left on device (os error 28)"},
      {"VersionRegexMatchError",
       kind::VersionRegexMatchError{"the search in version \"aaa\" ran past the time limit"},
       "error matching version regex: the search in version \"aaa\" ran past the time limit"},
  };
}

TEST(Error, DisplayTextOfEveryKind) {
  const auto all = cases();
  // A kind added to the variant without a row in cases() makes the counts differ, and the test
  // stops here.
  ASSERT_EQ(all.size(), std::variant_size_v<Error::Kind>);
  for (const auto& c : all) {
    SCOPED_TRACE(c.name);
    // The message must match in full, whereas the debug form is compared only up to its opening
    // parenthesis. That parenthesis is required even of FmtWriteError, which is built from no
    // values.
    EXPECT_EQ(c.error.to_string(), c.display);
    // The debug form names the kind.
    EXPECT_TRUE(c.error.debug().starts_with(std::string(c.name) + "(")) << c.error.debug();
  }
}

TEST(Error, DebugFormShowsHeldValuesInTheirDebugForms) {
  struct DebugCase {
    Error error;
    std::string debug;
  };
  // Held text appears in quotes with inner quotes escaped, so my "store" becomes "my \"store\"".
  // LogFilterParseError is given its message twice, plain and quoted: to_string() shows the plain
  // text and debug() the quoted one. An errno error spells out code, kind and message here, where
  // its message form has only the text and the number.
  const DebugCase debug_cases[] = {
      {kind::LogFilterParseError{{"bad `x`", R"("bad `x`")"}}, R"(LogFilterParseError("bad `x`"))"},
      {kind::AnalysisStoreDoesNotExist{"my \"store\""}, R"(AnalysisStoreDoesNotExist("my \"store\""))"},
      {kind::FailedToOpenOutputFileForAnalysis{"s/a.json", apis::IoError::from_errno(ENOENT)},
       R"(FailedToOpenOutputFileForAnalysis("s/a.json", Os { code: 2, kind: NotFound, message: "No such file or directory" }))"},
      {kind::VelmoranGetProjectsError{refused_with_401<apis::project_api::GetProjectsError>()},
       "VelmoranGetProjectsError(" + response_401 + ")"},
  };
  // Compares the whole text, so a change in the punctuation or field order of a nested value fails
  // here even though the prefix check in the other test would pass.
  for (const auto& c : debug_cases) EXPECT_EQ(c.error.debug(), c.debug);
}

}  // namespace
