/*
 * Checks AnalysisEssentials as a plain value, with no store file involved: how one is made from a
 * parsed server analysis, when two are equal, and what their multi-line debug text looks like. The
 * equality and debug tests start from the record that log4j() returns and alter copies of it. The
 * conversion test instead parses JSON text first, so it also depends on the reader of
 * models::Analysis.
 */
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "json/read.hpp"
#include "models/analysis.hpp"
#include "velmoran_analysis/store/analysis_essentials.hpp"

using models::AnalysisJustification;
using models::AnalysisResponse;
using models::AnalysisState;
using velmoran_analysis::AnalysisEssentials;

namespace {

// Returned by value, so a test may alter its copy freely. Details are absent and suppression is a
// present false, which lets the cases tell absent from empty and absent from false.
AnalysisEssentials log4j() {
  return {
      .component_name = "log4j-core",
      .vuln_id = "CVE-2021-44228",
      .analysis_state = AnalysisState::NotAffected,
      .analysis_justification = AnalysisJustification::CodeNotReachable,
      .analysis_response = AnalysisResponse::WillNotFix,
      .analysis_details = std::nullopt,
      .is_suppressed = false,
  };
}

TEST(AnalysisEssentials, FromAnalysisKeepsTheDecisionAndDropsComments) {
  // The expected records are filled by position, so they depend on the order of the members. The
  // second case shows that a missing analysisDetails and a null isSuppressed both become nullopt,
  // while NOT_SET stays a value of its own.
  struct Case {
    const char* analysis;
    AnalysisEssentials expected;
  } cases[] = {
      {R"({"analysisComments":[{"comment":"looked","commenter":"ann","timestamp":1}],
           "analysisDetails":"not loaded","analysisJustification":"CODE_NOT_REACHABLE",
           "analysisResponse":"WILL_NOT_FIX","analysisState":"NOT_AFFECTED","isSuppressed":true})",
       {"log4j-core", "CVE-2021-44228", AnalysisState::NotAffected, AnalysisJustification::CodeNotReachable,
        AnalysisResponse::WillNotFix, "not loaded", true}},
      {R"({"analysisJustification":"NOT_SET","analysisResponse":"NOT_SET","analysisState":"IN_TRIAGE",
           "isSuppressed":null})",
       {"log4j-core", "CVE-2021-44228", AnalysisState::InTriage, AnalysisJustification::NotSet,
        AnalysisResponse::NotSet, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.analysis);
    auto analysis = json::from_str<models::Analysis>(c.analysis);
    // Has to come before the dereference below; a failure here ends the whole test, later cases
    // included.
    ASSERT_TRUE(analysis) << analysis.error().display();
    EXPECT_EQ(AnalysisEssentials::from_analysis("log4j-core", "CVE-2021-44228", std::move(*analysis)),
              c.expected);
  }
}

TEST(AnalysisEssentials, EqualOnlyWhenAllSevenMembersAre) {
  EXPECT_EQ(log4j(), log4j());
  struct Case {
    const char* change;
    std::function<void(AnalysisEssentials&)> apply;
  } cases[] = {
      {"component name case", [](auto& r) { r.component_name = "Log4j-core"; }},
      {"vulnerability id", [](auto& r) { r.vuln_id = "CVE-2021-45046"; }},
      {"state", [](auto& r) { r.analysis_state = AnalysisState::Exploitable; }},
      {"justification", [](auto& r) { r.analysis_justification = AnalysisJustification::NotSet; }},
      {"response", [](auto& r) { r.analysis_response = AnalysisResponse::NotSet; }},
      {"empty details against absent", [](auto& r) { r.analysis_details = ""; }},
      {"absent suppression against false", [](auto& r) { r.is_suppressed.reset(); }},
      {"true suppression against false", [](auto& r) { r.is_suppressed = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    AnalysisEssentials changed = log4j();
    c.apply(changed);
    // Compared in both directions, so that an operator treating its two sides differently would
    // show.
    EXPECT_NE(changed, log4j());
    EXPECT_NE(log4j(), changed);
  }
}

TEST(AnalysisEssentials, PrettyDebugFormHasOneLinePerMemberWhateverTheTexts) {
  AnalysisEssentials detailed = log4j();
  detailed.component_name = "it's \"q\" \\ é";
  // The blank after \x01 is needed: without it the compiler would read \x01e as one character.
  detailed.analysis_details = "line\nnext\ttab\r\x01 e\xCC\x81";  // U+0301 is a grapheme extender
  detailed.is_suppressed.reset();
  detailed.analysis_state = AnalysisState::NotSet;

  struct Case {
    AnalysisEssentials record;
    const char* expected;
  } cases[] = {
      {log4j(),
       "AnalysisEssentials {\n"
       "    component_name: \"log4j-core\",\n"
       "    vuln_id: \"CVE-2021-44228\",\n"
       "    analysis_state: NotAffected,\n"
       "    analysis_justification: CodeNotReachable,\n"
       "    analysis_response: WillNotFix,\n"
       "    analysis_details: None,\n"
       "    is_suppressed: Some(\n"
       "        false,\n"
       "    ),\n"
       "}"},
      {detailed,
       "AnalysisEssentials {\n"
       "    component_name: \"it's \\\"q\\\" \\\\ é\",\n"
       "    vuln_id: \"CVE-2021-44228\",\n"
       "    analysis_state: NotSet,\n"
       "    analysis_justification: CodeNotReachable,\n"
       "    analysis_response: WillNotFix,\n"
       "    analysis_details: Some(\n"
       "        \"line\\nnext\\ttab\\r\\u{1} e\\u{301}\",\n"
       "    ),\n"
       "    is_suppressed: None,\n"
       "}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.record.debug_pretty(), c.expected);
}

}  // namespace
