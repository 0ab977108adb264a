// Faults of the network and of the local store through the built tool: answers that break off, that are
// not what they claim, that loop or come from the wrong host, and store folders and files that cannot be
// used. Each run ends with the failing step's message and status 1, and leaves nothing half-written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fault_fixture.hpp"

namespace velmoran_test {
namespace {

namespace fs = std::filesystem;
using velmoran::test::Override;

Override raw(std::string bytes) {
  Override o;
  o.raw = std::move(bytes);
  return o;
}

const std::string project_query =
    "/v1/project?pageNumber=1&pageSize=100&sortName=name&sortOrder=asc&name=shop&excludeInactive=true&"
    "onlyRoot=true";

class Faults : public FaultTest {
 public:
  [[nodiscard]] std::string header() const { return StoreCommandTest::header(shop()); }
  [[nodiscard]] std::string writing(std::string_view component = "log4j-core") const {
    return "Writing analysis for component " + std::string(component) + " vulnerability " + cve + " to " +
           store_path(component, cve).string() + "\n";
  }
};

TEST_F(Faults, BrokenAnswersEndTheRunWithTheFailingStepsError) {
  const std::string projects = "Error getting velmoran projects: ";
  const std::string vulnerabilities = "Error getting all vulnerabilities for a project from velmoran: ";
  const std::string analysis = "Error retrieving analysis for project vulnerability: ";
  const std::string cut_head =
      "\", source: \"the connection closed before the end of the answer's headers\" })\n";
  const struct {
    const char* what;
    const char* method;
    const char* path;
    Override answer;
    int times;
    bool after_header;  // the failing request comes after the project version's header line
    std::string err;    // BASE stands for the server's base URL
  } cases[] = {
      {"dropped after the status line", "GET", "/v1/project", raw("HTTP/1.1 200 OK\r\n"), 1, false,
       projects + "Transport(http::Error { kind: Request, url: \"BASE" + project_query + cut_head},
      // A 404 lookup would mean "no analysis"; one cut off after its status line must not.
      {"analysis lookup dropped after a 404 status line", "GET", "/v1/analysis",
       raw("HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\n"), 1, true,
       analysis + "Transport(http::Error { kind: Request, url: \"BASE/v1/analysis?project=" + test_uuid('0', 101) +
           "&component=" + test_uuid('0', 301) + "&vulnerability=" + test_uuid('0', 201) + cut_head},
      {"dropped after half the body", "GET", "/v1/project",
       raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
           "40\r\n\r\n[{\"uuid\":\"0000"),
       1, false,
       projects + "Transport(http::Error { kind: Request, url: \"BASE" + project_query +
           "\", source: \"Transferred a partial file: transfer closed with 26 bytes remaining to read\" "
           "})\n"},
      {"chunked body without its last chunk", "GET", "/v1/vulnerability/project/*",
       raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
           "a\r\n[{\"uuid\":\"\r\n"),
       1, true,
       vulnerabilities + "Transport(http::Error { kind: Request, url: \"BASE/v1/vulnerability/project/" +
           test_uuid('0', 101) +
           "?suppressed=true\", source: \"Transferred a partial file: transfer closed with outstanding read "
           "data remaining\" })\n"},
      {"HTML where JSON was asked for", "GET", "/v1/project",
       Override::answer(200, "<html><body>Sign in</body></html>", "text/html"), 1, false,
       projects + "Decode(Error(\"Received `text/html` content type response that cannot be converted to "
                  "`Vec&lt;models::Project&gt;`\", line: 0, column: 0))\n"},
      {"server error with an HTML page", "GET", "/v1/analysis",
       Override::answer(500, "<html>\n<h1 class=\"e\">Internal Server Error</h1>\n</html>", "text/html"), 1,
       true,
       analysis +
           "ResponseError(ResponseContent { status: 500, content: \"<html>\\n<h1 class=\\\"e\\\">Internal "
           "Server Error</h1>\\n</html>\", entity: None })\n"},
      {"redirect loop", "GET", "/v1/project", Override{.status = 302, .location = "/v1/project"}, -1, false,
       projects + "Transport(http::Error { kind: Redirect, url: \"BASE/v1/project\", source: \"too many "
                  "redirects\" })\n"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store_ = dir_.path() / std::to_string(index++) / "store";
    start({shop()});
    server().override_next(c.method, c.path, c.answer, c.times);
    const RunResult result = run_tool({.args = store_args("save")});
    EXPECT_TRUE(result.exited(1));
    std::string err = c.err;
    for (auto at = err.find("BASE"); at != std::string::npos; at = err.find("BASE", at)) {
      err.replace(at, 4, server().base_url());
    }
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.out, c.after_header ? header() : "");
    // The folder is made after the selection; no file, not even a temporary one, is left in it.
    EXPECT_EQ(fs::exists(store()), c.after_header);
    EXPECT_TRUE(store_files().empty());
    // The first request and ten redirects: then the client gives up.
    if (c.times == -1) {
      EXPECT_EQ(server().requests().size(), 11U);
    }
  }
}

TEST_F(Faults, RefusedConnectionIsATransportError) {
  const LoopbackPort refusing;
  ASSERT_GT(refusing.port(), 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(refusing.port());
  const RunResult result = run_tool({.args = store_args("save"), .env = {{"velmoran_api_url", base}}});
  EXPECT_TRUE(result.exited(1));
  const std::string prefix =
      "Error getting velmoran projects: Transport(http::Error { kind: Request, url: \"" + base +
      project_query + "\", source: \"Couldn't connect to server: ";
  EXPECT_EQ(result.err.substr(0, prefix.size()), prefix) << result.err;
  EXPECT_TRUE(result.err.ends_with("\" })\n")) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(store()));
}

// The client trusts the server's certificate through SSL_CERT_FILE, so only the host name can make it fail.
TEST_F(Faults, CertificateForAnotherHostNameIsRefused) {
  const struct {
    const char* host_name;
    bool accepted;
  } cases[] = {{"localhost", true}, {"example.invalid", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host_name);
    const auto pair = velmoran::test::make_self_signed_certificate(c.host_name);
    const fs::path ca = dir_.path() / (std::string(c.host_name) + ".pem");
    std::ofstream(ca) << pair.cert_pem;
    server_ =
        std::make_unique<velmoran::test::TestServer>(server_data({shop()}), true, pair.cert_pem, pair.key_pem);
    store_ = dir_.path() / c.host_name / "store";
    const RunResult result = run_tool({.args = store_args("save"), .env = {{"SSL_CERT_FILE", ca.string()}}});
    if (c.accepted) {
      EXPECT_TRUE(result.exited(0)) << result.err;
      EXPECT_EQ(result.out, header() + writing());
      EXPECT_EQ(store_files(), std::vector<std::string>{"log4j-core_CVE-2021-44228.json"});
      continue;
    }
    EXPECT_TRUE(result.exited(1));
    EXPECT_EQ(result.err, "Error getting velmoran projects: Transport(http::Error { kind: Request, url: \"" +
                              server().base_url() + project_query +
                              "\", source: \"SSL peer certificate or SSH remote key was not OK: SSL: no "
                              "alternative certificate subject name matches target host name "
                              "'127.0.0.1'\" })\n");
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(server().requests().empty());
    EXPECT_FALSE(fs::exists(store()));
  }
}

// Bytes that are not UTF-8 in an answer declared as UTF-8 (explicitly or by default) become U+FFFD before
// the JSON is read; a declared single-byte charset is decoded as such. The names then travel on as text.
TEST_F(Faults, AnswerTextIsDecodedLossilyBeforeItIsRead) {
  const struct {
    const char* content_type;
    std::string name_bytes;
    std::string name;
  } cases[] = {
      {"application/json; charset=utf-8",
       "log4j\xff"
       "core",
       "log4j\xEF\xBF\xBD"
       "core"},
      {"application/json", "log4j\xc3(core", "log4j\xEF\xBF\xBD(core"},
      {"application/json; charset=utf-8", "log4j-core\xe2\x82", "log4j-core\xEF\xBF\xBD"},
      {"application/json; charset=ISO-8859-1", "caf\xe9", "caf\xC3\xA9"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content_type + (" " + c.name));
    store_ = dir_.path() / std::to_string(index++) / "store";
    start({shop()});
    const std::string findings =
        R"([{"uuid":")" + test_uuid('0', 201) + R"(","vulnId":")" + cve +
        R"(","source":"NVD","components":[{"uuid":")" + test_uuid('0', 301) + R"(","name":")" + c.name_bytes +
        R"(","classifier":"LIBRARY","project":{"uuid":")" + test_uuid('0', 101) + R"(","name":"shop"}}]}])";
    server().override_next("GET", "/v1/vulnerability/project/*",
                           Override::answer(200, findings, c.content_type));
    const RunResult result = run_tool({.args = store_args("save")});
    ASSERT_TRUE(result.exited(0)) << result.err;
    EXPECT_EQ(result.out, header() + writing(c.name));
    EXPECT_EQ(store_files(), std::vector<std::string>{c.name + "_" + cve + ".json"});
    EXPECT_EQ(read_text_file(store_path(c.name, cve)), not_affected.file_text(c.name, cve));
  }
}

TEST_F(Faults, StoreFolderThatCannotBeWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
  constexpr unsigned nobody = 65534;
  const auto open_to_all = [](const fs::path& folder) {
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  };
  const struct {
    const char* what;
    std::function<void(Faults&)> prepare;
    std::string out;  // after the header line; "-" for nothing at all
    std::string err;
  } cases[] = {
      {"store folder not writable",
       [&](Faults& test) {
         fs::create_directories(test.store());
         open_to_all(test.store());
       },
       writing(),
       "Error when opening output file " + store_path("log4j-core", cve).string() +
           " for analysis: Permission denied (os error 13)\n"},
      {"store folder missing below a folder that is not writable", [](Faults&) {}, "-",
       "Error when creating analysis store dir: failed to create directory `" + store().string() +
           "`: Permission denied (os error 13)\n"},
  };
  // The temporary folder is root's: the tool's user may pass through it, but write nowhere in it.
  open_to_all(dir_.path());
  fs::create_directories(store().parent_path());
  open_to_all(store().parent_path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(store());
    start({shop()});
    c.prepare(*this);
    const RunResult result = run_tool({.args = store_args("save"), .uid = nobody});
    EXPECT_TRUE(result.exited(1));
    EXPECT_EQ(result.out, c.out == "-" ? "" : header() + c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(store_files().empty());
  }
}

// What stands at a store path in place of a store file, and what save and apply make of it. The server
// holds an analysis that differs from the file wherever there is one.
TEST_F(Faults, StorePathsThatHoldNoRecord) {
  const std::string path = "STORE/log4j-core_CVE-2021-44228.json";
  const std::string convert = "Error converting JSON to AnalysisEssentials: ";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;  // given the store path
    std::string save_out;                       // after the header line
    std::string save_err;
    std::string apply_out;
    std::string apply_err;  // empty: apply succeeds
  } cases[] = {
      {"not JSON", [](const fs::path& at) { std::ofstream(at) << "component_name = log4j-core\n"; }, "",
       convert + "expected value at line 1 column 1\n", "", convert + "expected value at line 1 column 1\n"},
      {"empty", [](const fs::path& at) { std::ofstream{at}; }, "",
       convert + "EOF while parsing a value at line 1 column 0\n", "",
       convert + "EOF while parsing a value at line 1 column 0\n"},
      {"binary",
       [](const fs::path& at) { std::ofstream(at, std::ios::binary) << std::string("{\"\0\xff\xfe\x01", 6); },
       "", convert + "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3\n",
       "", convert + "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3\n"},
      {"a named pipe without a writer", [](const fs::path& at) { ::mkfifo(at.c_str(), 0644); }, "",
       convert + "EOF while parsing a value at line 1 column 0\n", "",
       convert + "EOF while parsing a value at line 1 column 0\n"},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "",
       "Error when reading analysis from file " + path + ": Is a directory (os error 21)\n", "",
       "Error when reading analysis from file " + path + ": Is a directory (os error 21)\n"},
      // A link to nowhere counts as no file; it is not written through, nor replaced.
      {"a dangling symbolic link", [](const fs::path& at) { fs::create_symlink("nowhere.json", at); },
       "Writing analysis for component log4j-core vulnerability CVE-2021-44228 to " + path + "\n",
       "Error when opening output file " + path + " for analysis: File exists (os error 17)\n",
       "Existing analysis in target project and no file in analysis store for component log4j-core "
       "vulnerability CVE-2021-44228:\n" +
           not_affected.debug("log4j-core", cve) + "\n",
       ""},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store_ = dir_.path() / std::to_string(index++) / "store";
    fs::create_directories(store());
    c.make(store_path("log4j-core", cve));
    const auto listing = store_files();
    start({shop()});
    for (const char* command : {"save", "apply"}) {
      SCOPED_TRACE(command);
      const bool save = command == std::string("save");
      const RunResult result = run_tool({.args = store_args(command)});
      const std::string& err = save ? c.save_err : c.apply_err;
      EXPECT_TRUE(result.exited(err.empty() ? 0 : 1)) << result.err;
      EXPECT_EQ(result.err, with_store(err));
      EXPECT_EQ(result.out, header() + with_store(save ? c.save_out : c.apply_out));
      EXPECT_EQ(store_files(), listing);
    }
    EXPECT_FALSE(fs::exists(store() / "nowhere.json"));
    EXPECT_TRUE(requests("PUT").empty());
  }
}

}  // namespace
}  // namespace velmoran_test
