// The save command through the built tool against the test server: which store files it writes, what it
// prints for files that exist already, and where it stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "store_fixture.hpp"

namespace velmoran_test {
namespace {

// A finding with an analysis, one without, a vulnerability without a components member, and a second
// finding with an analysis that has neither details nor a suppression flag.
Project shop_1_0() {
  return {.uuid = test_uuid('0', 101),
          .version = "1.0",
          .vulnerabilities = {
              {test_uuid('0', 201), "CVE-2021-44228",
               std::vector<Component>{{test_uuid('0', 301), "log4j-core", not_affected},
                                          {test_uuid('0', 302), "jackson-databind", std::nullopt}}},
              {test_uuid('0', 202), "CVE-2022-0001", std::nullopt},
              {test_uuid('0', 203), "GHSA-jfh8-c2jp-5v3q",
               std::vector<Component>{{test_uuid('0', 303), "openssl", exploitable}}},
          }};
}

class Save : public StoreCommandTest {
 public:
  // Options in before end up ahead of the subcommand: {"--include-inactive"} becomes
  // --include-inactive save --analysis-store followed by the store path.
  [[nodiscard]] RunResult save(std::vector<std::string> before = {}) const {
    before.insert(before.end(), {"save", "--analysis-store", store().string()});
    return run(before);
  }

  // A complete line with its newline, unlike skipping(), whose callers append the reason in
  // brackets.
  [[nodiscard]] std::string writing(std::string_view component, std::string_view vuln_id) const {
    return "Writing analysis for component " + std::string(component) + " vulnerability " +
           std::string(vuln_id) + " to " + store_path(component, vuln_id).string() + "\n";
  }
  [[nodiscard]] std::string skipping(std::string_view component, std::string_view vuln_id) const {
    return "Skipping write of analysis for component " + std::string(component) + " vulnerability " +
           std::string(vuln_id) + " to " + store_path(component, vuln_id).string();
  }
};

TEST_F(Save, WritesNewFilesThenOnlyComparesWithThem) {
  const Project project = shop_1_0();
  start({project});

  auto first = save();
  ASSERT_TRUE(first.exited(0)) << first.err;
  EXPECT_EQ(first.out, header(project) + writing("log4j-core", "CVE-2021-44228") +
                           writing("openssl", "GHSA-jfh8-c2jp-5v3q"));
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(store_files(),
            (std::vector<std::string>{"log4j-core_CVE-2021-44228.json", "openssl_GHSA-jfh8-c2jp-5v3q.json"}));
  EXPECT_EQ(read_text_file(store_path("log4j-core", "CVE-2021-44228")),
            "{\n"
            "  \"component_name\": \"log4j-core\",\n"
            "  \"vuln_id\": \"CVE-2021-44228\",\n"
            "  \"analysis_state\": \"NOT_AFFECTED\",\n"
            "  \"analysis_justification\": \"CODE_NOT_REACHABLE\",\n"
            "  \"analysis_response\": \"WILL_NOT_FIX\",\n"
            "  \"analysis_details\": \"Not reachable from our code\",\n"
            "  \"is_suppressed\": false\n"
            "}");
  EXPECT_EQ(read_text_file(store_path("openssl", "GHSA-jfh8-c2jp-5v3q")),
            exploitable.file_text("openssl", "GHSA-jfh8-c2jp-5v3q"));
  EXPECT_TRUE(requests("PUT").empty());
  EXPECT_TRUE(requests("POST").empty());

  auto second = save();
  ASSERT_TRUE(second.exited(0)) << second.err;
  EXPECT_EQ(second.out, header(project) + skipping("log4j-core", "CVE-2021-44228") +
                            " (file already contains expected content)\n" +
                            skipping("openssl", "GHSA-jfh8-c2jp-5v3q") +
                            " (file already contains expected content)\n");

  // An absent suppression flag differs from false: the file is reported, and left as it is.
  Decision edited = exploitable;
  edited.suppressed = false;
  const std::string edited_text = edited.file_text("openssl", "GHSA-jfh8-c2jp-5v3q");
  write_store_file("openssl", "GHSA-jfh8-c2jp-5v3q", edited_text);
  auto third = save();
  ASSERT_TRUE(third.exited(0)) << third.err;
  EXPECT_EQ(third.out, header(project) + skipping("log4j-core", "CVE-2021-44228") +
                           " (file already contains expected content)\n" +
                           skipping("openssl", "GHSA-jfh8-c2jp-5v3q") +
                           " (file differs from expected content)\nFile:\n" +
                           edited.debug("openssl", "GHSA-jfh8-c2jp-5v3q") +
                           "\nNew content we would have written:\n"
                           "AnalysisEssentials {\n"
                           "    component_name: \"openssl\",\n"
                           "    vuln_id: \"GHSA-jfh8-c2jp-5v3q\",\n"
                           "    analysis_state: Exploitable,\n"
                           "    analysis_justification: NotSet,\n"
                           "    analysis_response: Update,\n"
                           "    analysis_details: None,\n"
                           "    is_suppressed: None,\n"
                           "}\n");
  EXPECT_EQ(read_text_file(store_path("openssl", "GHSA-jfh8-c2jp-5v3q")), edited_text);
}

TEST_F(Save, FirstAnalysisOfAStorePathWins) {
  Project older{.uuid = test_uuid('0', 101), .version = "1.0"};
  older.vulnerabilities = {{test_uuid('0', 201), "CVE-2021-44228",
                            std::vector<Component>{{test_uuid('0', 301), "log4j-core", not_affected}}}};
  Project newer{.uuid = test_uuid('0', 102), .version = "2.0"};
  newer.vulnerabilities = {{test_uuid('0', 202), "CVE-2021-44228",
                            std::vector<Component>{{test_uuid('0', 302), "log4j-core", exploitable}}}};
  start({older, newer});

  auto result = save({"--velmoran-project-name", "shop"});
  ASSERT_TRUE(result.exited(0)) << result.err;
  EXPECT_EQ(result.out, header(older) + writing("log4j-core", "CVE-2021-44228") + header(newer) +
                            skipping("log4j-core", "CVE-2021-44228") +
                            " (file differs from expected content)\nFile:\n" +
                            not_affected.debug("log4j-core", "CVE-2021-44228") +
                            "\nNew content we would have written:\n" +
                            exploitable.debug("log4j-core", "CVE-2021-44228") + "\n");
  EXPECT_EQ(read_text_file(store_path("log4j-core", "CVE-2021-44228")),
            not_affected.file_text("log4j-core", "CVE-2021-44228"));
}

TEST_F(Save, CreatesTheStoreFolderAfterTheSelection) {
  const struct {
    const char* what;
    std::vector<Project> projects;
  } cases[] = {
      {"no project version", {}},
      {"project versions without findings",
       {
           // No version and no active flag: "(no project version)" and " (inactive)".
           {.uuid = test_uuid('0', 101), .active = std::nullopt},
           {.uuid = test_uuid('0', 102),
            .name = "web \"beta\"",
            .version = "3.0",
            .active = false,
            .vulnerabilities = {{test_uuid('0', 201), "CVE-2022-0001", std::vector<Component>{}},
                                {test_uuid('0', 202), "CVE-2022-0002", std::nullopt}}},
           {.uuid = test_uuid('0', 103), .version = "4.0"},
       }},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store_ = dir_.path() / std::to_string(index++) / "deep" / "store";
    start(c.projects);
    auto result = save({"--include-inactive"});
    ASSERT_TRUE(result.exited(0)) << result.err;
    std::string expected;
    for (const auto& project : c.projects) expected += header(project);
    EXPECT_EQ(result.out, expected);
    EXPECT_TRUE(std::filesystem::is_directory(store()));
    EXPECT_TRUE(store_files().empty());
  }
}

TEST_F(Save, StopsAtTheFirstFailure) {
  Project scoped = shop_1_0();
  (*scoped.vulnerabilities[0].components)[0].name = "@scope/log4j-core";
  const struct {
    const char* what;
    Project project;
    std::function<void(Save&)> prepare;
    std::string out;  // after the header line; "-" for nothing printed at all
    std::string err;  // STORE stands for the store folder
  } cases[] = {
      {"store path is a regular file", shop_1_0(),
       [](Save& test) {
         std::filesystem::create_directories(test.store().parent_path());
         std::ofstream(test.store()) << "not a folder";
       },
       "Writing analysis for component log4j-core vulnerability CVE-2021-44228 to "
       "STORE/log4j-core_CVE-2021-44228.json\n",
       "Error when opening output file STORE/log4j-core_CVE-2021-44228.json for analysis: Not a directory "
       "(os error 20)\n"},
      {"component name holding a slash", scoped, [](Save&) {},
       "Writing analysis for component @scope/log4j-core vulnerability CVE-2021-44228 to "
       "STORE/@scope/log4j-core_CVE-2021-44228.json\n",
       "Error when opening output file STORE/@scope/log4j-core_CVE-2021-44228.json for analysis: Invalid "
       "argument (os error 22)\n"},
      {"store file that does not parse", shop_1_0(),
       [](Save& test) { test.write_store_file("log4j-core", "CVE-2021-44228", "{\"component_name\": 1}"); },
       "", "Error converting JSON to AnalysisEssentials: "},
      {"store folder below a regular file", shop_1_0(),
       [](Save& test) {
         std::filesystem::create_directories(test.store().parent_path().parent_path());
         std::ofstream(test.store().parent_path()) << "not a folder";
       },
       "-",
       "Error when creating analysis store dir: failed to create directory `STORE`: Not a directory (os "
       "error "
       "20)\n"},
      {"project selection refused", shop_1_0(),
       [](Save& test) { test.server().override_next("GET", "/v1/project", {.status = 401, .body = "[]"}); },
       "-",
       "Error getting velmoran projects: ResponseError(ResponseContent { status: 401, content: \"[]\", "
       "entity: "
       "Some(Status401) })\n"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store_ = dir_.path() / std::to_string(index++) / "store";
    start({c.project});
    c.prepare(*this);
    const bool store_existed = std::filesystem::exists(store());
    auto result = save();
    EXPECT_TRUE(result.exited(1));
    auto with_store = [&](std::string text) {
      for (auto at = text.find("STORE"); at != std::string::npos; at = text.find("STORE", at)) {
        text.replace(at, 5, store().string());
      }
      return text;
    };
    EXPECT_EQ(result.out, c.out == "-" ? "" : header(c.project) + with_store(c.out));
    if (c.err.back() == '\n') {
      EXPECT_EQ(result.err, with_store(c.err));
    } else {
      EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
    }
    if (c.out == "-" && !store_existed) {
      EXPECT_FALSE(std::filesystem::exists(store()));
    }
  }
}

}  // namespace
}  // namespace velmoran_test
