#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "enum_texts.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "models/analysis.hpp"
#include "models/analysis_justification.hpp"
#include "models/analysis_request.hpp"
#include "models/analysis_response.hpp"
#include "models/analysis_state.hpp"
#include "models/bom_upload_response.hpp"

namespace {

// Prints an absent value as a dash, which keeps it apart from an empty string: absent details show
// as `details=-` and empty ones as `details=`. The branch on bool is taken at compile time because
// a bool cannot be turned into a std::string by the conversion in the other branch.
template <class T>
std::string optional_text(const std::optional<T>& value) {
  if (!value) return "-";
  if constexpr (std::is_same_v<T, bool>) {
    return *value ? "true" : "false";
  } else {
    return std::string(*value);
  }
}

// Every member of an analysis on one line, enumerations by their variant names; or the reading error.
std::string describe_analysis(std::string_view text) {
  auto read = json::from_str<models::Analysis>(text);
  if (!read) return read.error().message;
  const models::Analysis& a = *read;
  std::string comments = "-";
  // A list that is present but empty becomes `[]`, while a missing or null list keeps the dash.
  if (a.analysis_comments) {
    comments = "[";
    for (const auto& c : *a.analysis_comments) {
      // A comment with text b, no commenter and timestamp -1 becomes `b/-/-1;`.
      comments += fmt::format("{}/{}/{};", c.comment, optional_text(c.commenter), c.timestamp);
    }
    comments += "]";
  }
  return fmt::format("{} {} {} details={} suppressed={} comments={}",
                     json::debug_name(a.analysis_justification), json::debug_name(a.analysis_response),
                     json::debug_name(a.analysis_state), optional_text(a.analysis_details),
                     optional_text(a.is_suppressed), comments);
}

// The three required members without the enclosing braces, so that a case can put other members
// before or after them. Adding `analysisState` again after this text gives the duplicate case.
constexpr std::string_view kDecision =
    R"("analysisJustification":"CODE_NOT_PRESENT","analysisResponse":"UPDATE","analysisState":"NOT_AFFECTED")";

// The text is an owning string because many cases are put together at run time, while the expected
// texts are literals that outlive the table.
struct Case {
  std::string text;
  std::string_view expected;
};

TEST(ModelsAnalysis, AnalysisReadsTheServerAnswer) {
  const std::string decision(kDecision);
  // Null is accepted for optional members and reads as absent, but a required enumeration answers
  // it with `expected value`. An enumeration may also come as an object with one key and a null
  // value. The array form lists the members in declaration order: comments, details,
  // justification, response, state, suppressed. With only the state present, the justification is
  // therefore the first one reported missing.
  const Case cases[] = {
      {"{" + decision + "}", "CodeNotPresent Update NotAffected details=- suppressed=- comments=-"},
      {R"({"analysisComments":null,"isSuppressed":null,"analysisDetails":null,)" + decision + "}",
       "CodeNotPresent Update NotAffected details=- suppressed=- comments=-"},
      {R"({"analysisComments":[],"isSuppressed":false,"analysisDetails":"",)" + decision + "}",
       "CodeNotPresent Update NotAffected details= suppressed=false comments=[]"},
      {R"({"analysisComments":[{"comment":"a","commenter":"me","timestamp":1700000000000},)"
       R"({"comment":"b","timestamp":-1,"extra":{"x":[1]}}],"isSuppressed":true,"analysisDetails":"why",)" +
           decision + "}",
       "CodeNotPresent Update NotAffected details=why suppressed=true comments=[a/me/1700000000000;b/-/-1;]"},
      {R"({"analysisState":{"IN_TRIAGE":null},"analysisResponse":"NOT_SET",)"
       R"("analysisJustification":"PROTECTED_BY_MITIGATING_CONTROL"})",
       "ProtectedByMitigatingControl NotSet InTriage details=- suppressed=- comments=-"},
      {R"([null,"d","REQUIRES_ENVIRONMENT","ROLLBACK","RESOLVED",true])",
       "RequiresEnvironment Rollback Resolved details=d suppressed=true comments=-"},

      // Required members, first missing in declaration order.
      {R"({"analysisJustification":"NOT_SET","analysisResponse":"NOT_SET"})",
       "missing field `analysisState`"},
      {R"({"analysisState":"NOT_SET"})", "missing field `analysisJustification`"},
      {R"({"analysisJustification":"NOT_SET","isSuppressed":true})", "missing field `analysisResponse`"},
      {R"({"analysisState":null,"analysisJustification":"NOT_SET","analysisResponse":"NOT_SET"})",
       "expected value"},
      {"{" + decision + R"(,"analysisState":"EXPLOITABLE"})", "duplicate field `analysisState`"},
      {R"([null,"d","NOT_SET","NOT_SET","NOT_SET"])",
       "invalid length 5, expected struct Analysis with 6 elements"},
      {"5", "invalid type: integer `5`, expected struct Analysis"},

      // Only the exact upper-case strings are values.
      {R"({"analysisState":"not_set","analysisResponse":"NOT_SET","analysisJustification":"NOT_SET"})",
       "unknown variant `not_set`, expected one of `EXPLOITABLE`, `IN_TRIAGE`, `FALSE_POSITIVE`, "
       "`NOT_AFFECTED`, "
       "`RESOLVED`, `NOT_SET`"},
      {R"({"analysisState":"NotSet","analysisResponse":"NOT_SET","analysisJustification":"NOT_SET"})",
       "unknown variant `NotSet`, expected one of `EXPLOITABLE`, `IN_TRIAGE`, `FALSE_POSITIVE`, "
       "`NOT_AFFECTED`, "
       "`RESOLVED`, `NOT_SET`"},
      {R"({"analysisState":"NOT_SET","analysisResponse":"WorkaroundAvailable","analysisJustification":"NOT_SET"})",
       "unknown variant `WorkaroundAvailable`, expected one of `CAN_NOT_FIX`, `WILL_NOT_FIX`, `UPDATE`, "
       "`ROLLBACK`, "
       "`WORKAROUND_AVAILABLE`, `NOT_SET`"},

      // Comments.
      {R"({"analysisComments":[{"comment":"a"}],)" + decision + "}", "missing field `timestamp`"},
      {R"({"analysisComments":[{"timestamp":1}],)" + decision + "}", "missing field `comment`"},
      {R"({"analysisComments":[{"comment":"a","timestamp":"2024-01-01"}],)" + decision + "}",
       "invalid type: string \"2024-01-01\", expected i64"},
      {R"({"analysisComments":[{"comment":"a","timestamp":1.5}],)" + decision + "}",
       "invalid type: floating point `1.5`, expected i64"},
      {R"({"analysisComments":[null],)" + decision + "}",
       "invalid type: null, expected struct AnalysisComment"},
      {R"({"analysisComments":[["a"]],)" + decision + "}",
       "invalid length 1, expected struct AnalysisComment with 3 elements"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_analysis(c.text), c.expected) << "text: " << c.text;
}

TEST(ModelsAnalysis, BomUploadResponseNeedsAUuidToken) {
  // The token is accepted in upper case and in braces, but is printed in lower case without them.
  auto read =
      json::from_str<models::BomUploadResponse>(R"({"token":"{67E55044-10B1-426F-9247-BB680E5FE0C8}"})");
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(read->token.to_string(), "67e55044-10b1-426f-9247-bb680e5fe0c8");

  // The array form must hold exactly one value here: none is a wrong length, and a second one
  // after a valid token is reported as trailing characters.
  const Case failures[] = {
      {"{}", "missing field `token`"},
      {R"({"token":null})", "invalid type: null, expected a formatted UUID string"},
      {"[]", "invalid length 0, expected struct BomUploadResponse with 1 element"},
      {R"(["67e55044-10b1-426f-9247-bb680e5fe0c8",1])", "trailing characters"},
  };
  for (const Case& c : failures) {
    auto failed = json::from_str<models::BomUploadResponse>(c.text);
    ASSERT_FALSE(failed) << c.text;
    EXPECT_EQ(failed.error().message, c.expected) << c.text;
  }
  // Just the start of the message is compared, so the detail after the prefix may vary.
  auto not_uuid = json::from_str<models::BomUploadResponse>(R"({"token":"queued"})");
  ASSERT_FALSE(not_uuid);
  EXPECT_TRUE(not_uuid.error().message.starts_with("UUID parsing failed: ")) << not_uuid.error().message;
}

TEST(ModelsAnalysis, RequestIsWrittenCompactInDeclarationOrder) {
  // Component and vulnerability are the only members set here; the unset ones are left out of the
  // output instead of being written as null.
  models::AnalysisRequest minimal;
  minimal.component = "c0000000-0000-4000-8000-000000000001";
  minimal.vulnerability = "v0";
  EXPECT_EQ(json::to_string(minimal),
            R"({"component":"c0000000-0000-4000-8000-000000000001","vulnerability":"v0"})");

  models::AnalysisRequest full;
  // A line break and quotes, to show that both are escaped; in the raw literal below, the
  // backslash and the n are two separate characters.
  full.analysis_details = "line 1\nsays \"no\"";
  full.analysis_justification = models::AnalysisJustification::ProtectedByMitigatingControl;
  full.analysis_response = models::AnalysisResponse::WorkaroundAvailable;
  full.analysis_state = models::AnalysisState::InTriage;
  // An empty comment is still a set value, so it is written as an empty string. The false in
  // `isSuppressed` is written for the same reason.
  full.comment = "";
  full.component = "c";
  full.is_suppressed = false;
  full.project = "p";
  full.vulnerability = "v";
  EXPECT_EQ(
      json::to_string(full),
      R"({"analysisDetails":"line 1\nsays \"no\"","analysisJustification":"PROTECTED_BY_MITIGATING_CONTROL",)"
      R"("analysisResponse":"WORKAROUND_AVAILABLE","analysisState":"IN_TRIAGE","comment":"",)"
      R"("component":"c","isSuppressed":false,"project":"p","vulnerability":"v"})");

  // The writer appends to the string it is given, so the text already in it must survive. The two
  // members reset below must vanish from the output together with their keys.
  std::string appended = "body:";
  full.comment.reset();
  full.analysis_details.reset();
  json::write_compact(appended, full);
  EXPECT_EQ(appended,
            R"(body:{"analysisJustification":"PROTECTED_BY_MITIGATING_CONTROL","analysisResponse":)"
            R"("WORKAROUND_AVAILABLE","analysisState":"IN_TRIAGE","component":"c","isSuppressed":false,)"
            R"("project":"p","vulnerability":"v"})");
}

// The texts the server sends for the three analysis enumerations, which are also the store files' words.
TEST(ModelsAnalysis, EnumerationTexts) {
  velmoran_test::expect_enum_texts<models::AnalysisState>({
      {"EXPLOITABLE", models::AnalysisState::Exploitable, "Exploitable"},
      {"IN_TRIAGE", models::AnalysisState::InTriage, "InTriage"},
      {"FALSE_POSITIVE", models::AnalysisState::FalsePositive, "FalsePositive"},
      {"NOT_AFFECTED", models::AnalysisState::NotAffected, "NotAffected"},
      {"RESOLVED", models::AnalysisState::Resolved, "Resolved"},
      {"NOT_SET", models::AnalysisState::NotSet, "NotSet"},
  });
  velmoran_test::expect_enum_texts<models::AnalysisJustification>({
      {"CODE_NOT_PRESENT", models::AnalysisJustification::CodeNotPresent, "CodeNotPresent"},
      {"CODE_NOT_REACHABLE", models::AnalysisJustification::CodeNotReachable, "CodeNotReachable"},
      {"REQUIRES_CONFIGURATION", models::AnalysisJustification::RequiresConfiguration, "RequiresConfiguration"},
      {"REQUIRES_DEPENDENCY", models::AnalysisJustification::RequiresDependency, "RequiresDependency"},
      {"REQUIRES_ENVIRONMENT", models::AnalysisJustification::RequiresEnvironment, "RequiresEnvironment"},
      {"PROTECTED_BY_COMPILER", models::AnalysisJustification::ProtectedByCompiler, "ProtectedByCompiler"},
      {"PROTECTED_AT_RUNTIME", models::AnalysisJustification::ProtectedAtRuntime, "ProtectedAtRuntime"},
      {"PROTECTED_AT_PERIMETER", models::AnalysisJustification::ProtectedAtPerimeter, "ProtectedAtPerimeter"},
      {"PROTECTED_BY_MITIGATING_CONTROL", models::AnalysisJustification::ProtectedByMitigatingControl, "ProtectedByMitigatingControl"},
      {"NOT_SET", models::AnalysisJustification::NotSet, "NotSet"},
  });
  velmoran_test::expect_enum_texts<models::AnalysisResponse>({
      {"CAN_NOT_FIX", models::AnalysisResponse::CanNotFix, "CanNotFix"},
      {"WILL_NOT_FIX", models::AnalysisResponse::WillNotFix, "WillNotFix"},
      {"UPDATE", models::AnalysisResponse::Update, "Update"},
      {"ROLLBACK", models::AnalysisResponse::Rollback, "Rollback"},
      {"WORKAROUND_AVAILABLE", models::AnalysisResponse::WorkaroundAvailable, "WorkaroundAvailable"},
      {"NOT_SET", models::AnalysisResponse::NotSet, "NotSet"},
  });
  // The store writes them in its pretty form, and a variant name is not one of them.
  EXPECT_EQ(json::to_string_pretty_with_nulls(models::AnalysisState::InTriage), "\"IN_TRIAGE\"");
  EXPECT_FALSE(json::from_str<models::AnalysisResponse>("\"WillNotFix\""));
}

}  // namespace
