// The list command through the built tool against the test server: the selection's paging and filters, the
// output of every level, the three skip switches, and what a failing request leaves printed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.hpp"

namespace {

using velmoran::test::Override;
using velmoran_test::Component;
using velmoran_test::Decision;
using velmoran_test::Project;
using velmoran_test::RunResult;
using velmoran_test::test_uuid;
using velmoran_test::Vulnerability;

std::string header(const Project& project) {
  return std::string(velmoran_test::frontend_url) + "/projects/" + project.uuid + " Project \"" +
         project.name + "\" version " + project.version.value() +
         (project.active == true ? "" : " (inactive)") + "\n";
}

class ListCommand : public velmoran_test::CommandTest {};

TEST_F(ListCommand, PagesThroughEveryProjectAHundredAtATime) {
  const struct {
    int projects;
    std::vector<std::string> args;
    int pages;
    const char* query_tail;  // after the paging and sorting pairs
  } cases[] = {
      {0, {"list"}, 1, "excludeInactive=true&onlyRoot=true"},
      {100,
       {"--velmoran-project-name", "web app", "list"},
       2,
       "name=web+app&excludeInactive=true&onlyRoot=true"},
      {250, {"--include-inactive", "list"}, 3, "excludeInactive=false&onlyRoot=true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.projects);
    std::vector<Project> data;
    std::string expected;
    for (int i = 0; i < c.projects; ++i) {
      const Project project{test_uuid('a', i), "web app", "1." + std::to_string(i)};
      expected += header(project);
      data.emplace_back(project);
    }
    serve(std::move(data));

    const RunResult result = run(c.args);
    EXPECT_TRUE(result.exited(0)) << result.status << "\n" << result.err;
    EXPECT_EQ(result.out, expected);
    const auto received = server().requests();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(c.pages));
    for (int page = 0; page < c.pages; ++page) {
      EXPECT_EQ(received[page].method, "GET");
      EXPECT_EQ(received[page].path, "/v1/project");
      EXPECT_EQ(received[page].raw_query, "pageNumber=" + std::to_string(page + 1) +
                                              "&pageSize=100&sortName=name&sortOrder=asc&" + c.query_tail);
    }
  }
}

TEST_F(ListCommand, KeepsProjectsByVersionPatternAndTags) {
  using Tags = std::vector<std::string>;
  const struct {
    const char* what;
    std::vector<std::string> args;  // before "list"
    std::vector<Project> projects;
    std::vector<int> selected;  // indexes into projects, in server order
  } cases[] = {
      {"exact version",
       {"--velmoran-project-version", "1.0"},
       {{"", "web", "1.0"},
        {"", "web", "1.0.0"},
        {"", "web", "1.0 "},
        {"", "web", std::nullopt},
        {"", "web", "V1.0"}},
       {0, 3}},
      {"anchored pattern",
       {"--velmoran-project-version-regex", "^1\\."},
       {{"", "web", "1.5"}, {"", "web", "11.5"}, {"", "web", std::nullopt}},
       {0, 2}},
      {"pattern found anywhere",
       {"--velmoran-project-version-regex", "1\\.2"},
       {{"", "web", "1.2.3"}, {"", "web", "v1.2"}, {"", "web", "2.1"}},
       {0, 1}},
      {"pattern rc",
       {"--velmoran-project-version-regex", "rc"},
       {{"", "web", "2.0-rc1"}, {"", "web", "2.0"}},
       {0}},
      {"Unicode word characters, digits and boundaries",
       {"--velmoran-project-version-regex", "^\\w+\\b.\\d$"},
       {{"", "web", "Stra\u00DFe-\u0661"},
        {"", "web", "\u0394elta 1"},
        {"", "web", "v\u00E9x"},
        {"", "web", "\u00E9\u00A0x"}},
       {0, 1}},
      {"free spacing and named groups",
       {"--velmoran-project-version-regex", "(?x) ^ (?<major>\\d+) \\. (?P<minor>\\d+) $  # two numbers"},
       {{"", "web", "2.10"}, {"", "web", "2.x"}, {"", "web", "2 . 10"}},
       {0}},
      {"any of the tags",
       {"--velmoran-tag", "a", "--velmoran-tag", "b"},
       {{"", "web", "1", true, Tags{"b"}},
        {"", "web", "2", true, Tags{"A"}},
        {"", "web", "3", true, Tags{}},
        {"", "web", "4", true, std::nullopt},
        {"", "web", "5", true, Tags{"x", "a"}}},
       {0, 3, 4}},
      {"tags and version together",
       {"--velmoran-project-version", "1", "--velmoran-tag", "a"},
       {{"", "web", "1", true, Tags{"a"}},
        {"", "web", "2", true, Tags{"a"}},
        {"", "web", "1", true, Tags{"b"}}},
       {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Project> data;
    for (std::size_t i = 0; i < c.projects.size(); ++i) {
      Project project = c.projects[i];
      project.uuid = test_uuid('a', static_cast<int>(i));
      data.emplace_back(project);
    }
    std::string expected;
    for (const int i : c.selected) {
      const Project& project = data[static_cast<std::size_t>(i)];
      expected += project.version ? header(project)
                                  : std::string(velmoran_test::frontend_url) + "/projects/" + project.uuid +
                                        " Project \"web\" without a version\n";
    }
    serve(std::move(data));

    std::vector<std::string> args = {"--velmoran-project-name", "web"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.emplace_back("list");
    const RunResult result = run(args);
    EXPECT_TRUE(result.exited(0)) << result.status << "\n" << result.err;
    EXPECT_EQ(result.out, expected);
  }
}

TEST_F(ListCommand, HeadersShowNameVersionAndInactivity) {
  const std::string link = std::string(velmoran_test::frontend_url) + "/projects/";
  add({test_uuid('a', 1), "web", "1.0", true});
  add({test_uuid('a', 2), "web", "0.9", false});
  add({test_uuid('a', 3), "web", "0.8", std::nullopt});
  add({test_uuid('a', 4), "web", std::nullopt, true});
  add({test_uuid('a', 5), "web", std::nullopt, std::nullopt});
  add({test_uuid('a', 6), "say \"hi\"\t\\ é", "2.0", true});

  const RunResult result = run({"--include-inactive", "list"});
  EXPECT_TRUE(result.exited(0)) << result.status << "\n" << result.err;
  EXPECT_EQ(result.out, link + test_uuid('a', 1) + " Project \"web\" version 1.0\n" +                 //
                            link + test_uuid('a', 2) + " Project \"web\" version 0.9 (inactive)\n" +  //
                            link + test_uuid('a', 3) + " Project \"web\" version 0.8 (inactive)\n" +  //
                            link + test_uuid('a', 4) + " Project \"web\" without a version\n" +       //
                            link + test_uuid('a', 5) + " Project \"web\" without a version (inactive)\n" +
                            link + test_uuid('a', 6) + " Project \"say \\\"hi\\\"\\t\\\\ é\" version 2.0\n");

  // The front-end URL is used as configured, a trailing slash included.
  const RunResult slashed =
      run({"--velmoran-project-name", "web", "--velmoran-project-version", "1.0", "list"},
          {{"velmoran_frontend_url", "https://ui.example/"}});
  EXPECT_EQ(slashed.out, "https://ui.example//projects/" + test_uuid('a', 1) +
                             " Project \"web\" version 1.0\n" + "https://ui.example//projects/" +
                             test_uuid('a', 4) + " Project \"web\" without a version\n");
}

// Three project versions: the first with an analysed and an unanalysed component, vulnerabilities without
// and with an empty components list, and an analysis in state NOT_SET; the second fully analysed; the
// third with a vulnerability without components only.
class ListFindings : public ListCommand {
 protected:
  void SetUp() override {
    const Project p1{test_uuid('a', 1), "web", "1.0"};
    const Project p2{test_uuid('a', 2), "web", "2.0"};
    const Project p3{test_uuid('a', 3), "web", "3.0"};
    auto& first = add(p1);
    first.vulnerabilities = {
        {test_uuid('b', 1), "CVE-2021-44228",
         std::vector<Component>{
             {test_uuid('c', 1), "log4j-core",
              Decision{"NOT_AFFECTED", "CODE_NOT_REACHABLE", "WILL_NOT_FIX", std::nullopt, false}},
             {test_uuid('c', 2), "log4j-api"}},
         "CRITICAL", "Log4Shell"},
        {test_uuid('b', 2), "GHSA-jfh8-c2jp-5v3q", std::nullopt, std::nullopt, std::nullopt},
        {test_uuid('b', 3), "CVE-2022-0001", std::vector<Component>{}, "LOW", "Empty"},
        {test_uuid('b', 4), "CVE-2023-0002",
         std::vector<Component>{
             {test_uuid('c', 3), "openssl", Decision{"NOT_SET", "NOT_SET", "NOT_SET", "Line\nnext", true}}},
         std::nullopt, "Not set yet"},
    };
    add(p2).vulnerabilities = {
        {test_uuid('b', 5), "CVE-2024-0003",
         std::vector<Component>{
             {test_uuid('c', 4), "zlib", Decision{"RESOLVED", "NOT_SET", "UPDATE", "Upgraded", std::nullopt}}},
         "MEDIUM", "Fixed"}};
    add(p3).vulnerabilities = {
        {test_uuid('b', 6), "CVE-2020-0006", std::nullopt, "INFO", "No parts"}};
    h1 = header(p1);
    h2 = header(p2);
    h3 = header(p3);
  }

  // Filled by SetUp, as they are built from the projects' uuids; the pieces below are fixed text.
  // Tests join these pieces in output order to form the expected listing.
  std::string h1, h2, h3;
  // The severity is printed with only its first letter in upper case. Without a severity the
  // parentheses disappear, as in v4, and without a title the dash goes too, as in v2.
  const std::string v1 = "  Vulnerability CVE-2021-44228 (Critical) - Log4Shell\n";
  // The dump's first line starts at the margin and the lines after it are shifted by six spaces: a
  // field indented by 4 lands at 10, the value inside Some( at 14 and the closing brace at 6.
  const std::string c1 =
      "    Component log4j-core\n"
      "      Analysis:\n"
      "AnalysisEssentials {\n"
      "          component_name: \"log4j-core\",\n"
      "          vuln_id: \"CVE-2021-44228\",\n"
      "          analysis_state: NotAffected,\n"
      "          analysis_justification: CodeNotReachable,\n"
      "          analysis_response: WillNotFix,\n"
      "          analysis_details: None,\n"
      "          is_suppressed: Some(\n"
      "              false,\n"
      "          ),\n"
      "      }\n";
  const std::string c2 = "    Component log4j-api\n      No analysis\n";
  const std::string v2 = "  Vulnerability GHSA-jfh8-c2jp-5v3q\n    No components\n";
  // An empty components list prints nothing below the vulnerability, whereas an absent list, as in
  // v2 and v6, prints "No components".
  const std::string v3 = "  Vulnerability CVE-2022-0001 (Low) - Empty\n";
  const std::string v4 = "  Vulnerability CVE-2023-0002 - Not set yet\n";
  // The line break in the details is printed as an escape, so the value stays on one line.
  const std::string c3 =
      "    Component openssl\n"
      "      Analysis:\n"
      "AnalysisEssentials {\n"
      "          component_name: \"openssl\",\n"
      "          vuln_id: \"CVE-2023-0002\",\n"
      "          analysis_state: NotSet,\n"
      "          analysis_justification: NotSet,\n"
      "          analysis_response: NotSet,\n"
      "          analysis_details: Some(\n"
      "              \"Line\\nnext\",\n"
      "          ),\n"
      "          is_suppressed: Some(\n"
      "              true,\n"
      "          ),\n"
      "      }\n";
  const std::string v5 = "  Vulnerability CVE-2024-0003 (Medium) - Fixed\n";
  const std::string c4 =
      "    Component zlib\n"
      "      Analysis:\n"
      "AnalysisEssentials {\n"
      "          component_name: \"zlib\",\n"
      "          vuln_id: \"CVE-2024-0003\",\n"
      "          analysis_state: Resolved,\n"
      "          analysis_justification: NotSet,\n"
      "          analysis_response: Update,\n"
      "          analysis_details: Some(\n"
      "              \"Upgraded\",\n"
      "          ),\n"
      "          is_suppressed: None,\n"
      "      }\n";
  const std::string v6 = "  Vulnerability CVE-2020-0006 (Info) - No parts\n    No components\n";
};

// A vulnerability without components counts as fully analysed, so the vulnerability switch drops
// v2 and v3 along with v4, and the project switch drops the third project. v1 stays whole, c1
// included, because c2 has no analysis. The component switch removes component blocks only and
// leaves the headers and vulnerability lines above them. Without the vulnerabilities included, the
// project switch drops all three projects, even the first.
TEST_F(ListFindings, SkipSwitchesLeaveOutOnlyWhatIsFullyAnalysed) {
  const std::string projects = "--skip-fully-analyzed-projects";
  const std::string vulnerabilities = "--skip-fully-analyzed-vulnerabilities";
  const std::string components = "--skip-analyzed-components";
  const std::string include = "--include-vulnerabilities";
  const struct {
    std::vector<std::string> switches;
    std::string expected;
  } cases[] = {
      {{}, h1 + h2 + h3},
      {{projects}, ""},
      {{include}, h1 + v1 + c1 + c2 + v2 + v3 + v4 + c3 + h2 + v5 + c4 + h3 + v6},
      {{include, projects}, h1 + v1 + c1 + c2 + v2 + v3 + v4 + c3},
      {{include, vulnerabilities}, h1 + v1 + c1 + c2 + h2 + h3},
      {{include, components}, h1 + v1 + c2 + v2 + v3 + v4 + h2 + v5 + h3 + v6},
      {{include, projects, components}, h1 + v1 + c2 + v2 + v3 + v4},
      {{include, projects, vulnerabilities, components}, h1 + v1 + c2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"list"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const RunResult result = run(args);
    EXPECT_TRUE(result.exited(0)) << result.status << "\n" << result.err;
    EXPECT_EQ(result.out, c.expected);
    EXPECT_EQ(result.err, "");
  }
}

// Eight requests are expected: one project page, three vulnerability lists and four analysis
// lookups. Vulnerabilities 2, 3 and 6 have no components and so cause no lookup. Each project's
// lookups come before the next project's vulnerability list.
TEST_F(ListFindings, AsksForEveryComponentsAnalysisWithSuppressedFindings) {
  const RunResult result = run({"list", "--include-vulnerabilities"});
  EXPECT_TRUE(result.exited(0)) << result.status << "\n" << result.err;
  std::vector<std::string> received;
  for (const auto& request : server().requests()) {
    received.push_back(request.method + " " + request.path + "?" + request.raw_query);
  }
  const auto analysis = [](int project, int component, int vulnerability) {
    return "GET /v1/analysis?project=" + test_uuid('a', project) + "&component=" + test_uuid('c', component) +
           "&vulnerability=" + test_uuid('b', vulnerability);
  };
  const auto vulnerabilities = [](int project) {
    return "GET /v1/vulnerability/project/" + test_uuid('a', project) + "?suppressed=true";
  };
  // The extra parentheses keep the preprocessor from splitting the braced list into several macro
  // arguments at its commas.
  EXPECT_EQ(received, (std::vector<std::string>{
                          "GET /v1/project?pageNumber=1&pageSize=100&sortName=name&sortOrder=asc&"
                          "excludeInactive=true&onlyRoot=true",
                          vulnerabilities(1), analysis(1, 1, 1), analysis(1, 2, 1), analysis(1, 3, 4),
                          vulnerabilities(2), analysis(2, 4, 5), vulnerabilities(3)}));
}

TEST_F(ListFindings, NotFoundIsNoAnalysisWhateverItsBody) {
  const Override answers[] = {
      Override::answer(404, "{\"message\":\"no analysis\"}"),
      Override::answer(404, "<html><body>Not Found</body></html>", "text/html"),
      Override::answer(404, "", "text/plain"),
  };
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.content_type);
    serve(data_);
    server().override_next("GET", "/v1/analysis", answer, -1);
    const RunResult result = run({"--velmoran-project-name", "web", "--velmoran-project-version", "2.0",
                                  "list", "--include-vulnerabilities"});
    EXPECT_TRUE(result.exited(0)) << result.status << "\n" << result.err;
    EXPECT_EQ(result.out, h2 + v5 + "    Component zlib\n      No analysis\n");
  }
}

// Two project versions whose vulnerabilities need no analysis lookup, then one that needs one.
class ListFailures : public ListCommand {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 3; ++i) projects.push_back({test_uuid('a', i), "web", std::to_string(i) + ".0"});
    add(projects[0]).vulnerabilities = {{test_uuid('b', 1), "CVE-1", std::nullopt, "HIGH", "One"}};
    add(projects[1]).vulnerabilities = {
        {test_uuid('b', 2), "CVE-2", std::vector<Component>{}, "HIGH", "Two"}};
    add(projects[2]).vulnerabilities = {
        {test_uuid('b', 3), "CVE-3", std::vector<Component>{{test_uuid('c', 3), "zlib"}}, "HIGH", "Three"}};
  }

  std::vector<Project> projects;
};

TEST_F(ListFailures, AFailingRequestEndsTheCommandAfterTheBlocksBeforeIt) {
  const std::string first_two = header(projects[0]) +
                                "  Vulnerability CVE-1 (High) - One\n    No components\n" +
                                header(projects[1]) + "  Vulnerability CVE-2 (High) - Two\n";
  const struct {
    const char* what;
    const char* method;
    std::string path;
    Override answer;
    std::string out;
    std::string err;
  } cases[] = {
      {"project page refused", "GET", "/v1/project", Override::answer(401, "[]"), "",
       "Error getting velmoran projects: ResponseError(ResponseContent { status: 401, content: \"[]\", "
       "entity: "
       "Some(Status401) })\n"},
      {"analysis lookup refused", "GET", "/v1/analysis", Override::answer(401, "[]"), first_two,
       "Error retrieving analysis for project vulnerability: ResponseError(ResponseContent { status: 401, "
       "content: \"[]\", entity: Some(Status401) })\n"},
      {"analysis lookup server error", "GET", "/v1/analysis", Override::answer(500, "", "text/plain"), first_two,
       "Error retrieving analysis for project vulnerability: ResponseError(ResponseContent { status: 500, "
       "content: \"\", entity: None })\n"},
      {"analysis answered as text", "GET", "/v1/analysis",
       Override::answer(200, "NOT_SET", "text/plain; charset=utf-8"), first_two,
       "Error retrieving analysis for project vulnerability: Decode(Error(\"Received `text/plain` content "
       "type "
       "response that cannot be converted to `models::Analysis`\", line: 0, column: 0))\n"},
      {"vulnerabilities not found", "GET", "/v1/vulnerability/project/" + test_uuid('a', 3),
       Override::answer(404, "<html>gone</html>", "text/html"), first_two,
       "Error getting all vulnerabilities for a project from velmoran: ResponseError(ResponseContent { "
       "status: "
       "404, content: \"<html>gone</html>\", entity: None })\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    serve(data_);
    server().override_next(c.method, c.path, c.answer);
    // The console log would repeat the message on standard output.
    const RunResult result =
        run({"list", "--include-vulnerabilities"}, {{"ZARN_VELMORAN_UTILS_CONSOLE_LOG", "off"}});
    EXPECT_TRUE(result.exited(1)) << result.status;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace
