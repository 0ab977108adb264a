/*
 * Runs the client's operations against a local test server and checks both ends: the request that
 * arrived and the result that came back. Small wrappers turn each operation into a function from a
 * configuration to a text, "ok" or the error's debug form, so that one table can mix operations
 * with different result types. The Operations fixture starts the server with one project, one
 * vulnerability and one analysis and points a configuration at it. Tests then change the
 * configuration, or set an override for the coming answer, before they make the call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apis/analysis_api.hpp"
#include "apis/configuration.hpp"
#include "apis/finding_api.hpp"
#include "apis/project_api.hpp"
#include "apis/vulnerability_api.hpp"
#include "async_test_util.hpp"
#include "http/client.hpp"
#include "server/test_server.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using velmoran::test::Override;
using velmoran::test::RecordedRequest;
using velmoran::test::run;
using velmoran::test::TestServer;

constexpr const char* project_uuid = "6f1a1c1e-1c2b-4b8e-9c1d-2a6b7f0e8d9c";
constexpr const char* component_uuid = "0b7e3a52-9d44-4c3f-8a11-5e2f6c7d8e90";
constexpr const char* vulnerability_uuid = "d2c4e6f8-1a3b-4c5d-8e7f-9a0b1c2d3e4f";

// The three ids tie the records together: vulnerabilities are listed under the project's id, and
// the analysis is filed under project, component and vulnerability. A retrieval must name the same
// three to find it.
std::string server_data() {
  return std::string(R"({"projects":[{"name":"alpha","uuid":")") + project_uuid +
         R"(","version":"1.0","active":true}],"vulnerabilities":{")" + project_uuid + R"(":[{"uuid":")" +
         vulnerability_uuid + R"(","vulnId":"CVE-2024-0001","source":"NVD"}]},"analyses":[{"project":")" +
         project_uuid + R"(","component":")" + component_uuid + R"(","vulnerability":")" +
         vulnerability_uuid +
         R"(","analysis":{"analysisState":"NOT_AFFECTED","analysisJustification":"CODE_NOT_REACHABLE",)"
         R"("analysisResponse":"WILL_NOT_FIX","isSuppressed":false}}]})";
}

// "ok", or the client error's debug form: one text for the results of every operation.
template <class T, class E>
std::string outcome(const tl::expected<T, apis::Error<E>>& result) {
  // The value is dropped on success, so "ok" tells only that the answer could be read as the
  // expected type.
  return result ? std::string("ok") : result.error().debug();
}

using Call = std::function<std::string(const apis::Configuration&)>;

std::string list_projects(const apis::Configuration& c) {
  return outcome(run(apis::project_api::get_projects(c, std::nullopt, std::nullopt, std::nullopt,
                                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                     std::nullopt, std::nullopt, std::nullopt)));
}
// With no project given the request still has a body, the JSON null; the test of the bodies relies
// on this.
std::string update_no_project(const apis::Configuration& c) {
  return outcome(run(apis::project_api::update_project(c, std::nullopt)));
}
std::string list_vulnerabilities(const apis::Configuration& c) {
  return outcome(run(apis::vulnerability_api::get_vulnerabilities_by_project(c, project_uuid, std::nullopt)));
}
std::string retrieve(const apis::Configuration& c) {
  return outcome(
      run(apis::analysis_api::retrieve_analysis(c, component_uuid, vulnerability_uuid, project_uuid)));
}
std::string update_no_analysis(const apis::Configuration& c) {
  return outcome(run(apis::analysis_api::update_analysis(c, std::nullopt)));
}
std::string analyze(const apis::Configuration& c) {
  return outcome(run(apis::finding_api::analyze_project(c, project_uuid)));
}

// Line and column are 0 because the body was never parsed. The type text goes in as given, so the
// escaped angle brackets the cases pass are part of the expected message.
std::string content_type_message(const std::string& content_type, const std::string& type_text) {
  return "Decode(Error(\"Received `" + content_type +
         "` content type response that cannot be converted to `" + type_text + "`\", line: 0, column: 0))";
}

class Operations : public ::testing::Test {
 protected:
  Operations() : server_(server_data()) {
    auto client = http::Client::create();
    // ASSERT macros return from a void function and so cannot be used in a constructor. The
    // failure is recorded and the client stays null.
    if (!client) ADD_FAILURE() << client.error().debug();
    configuration_.base_path = server_.base_url();
    configuration_.user_agent = "zarn-velmoran-utils/0.2.1";
    configuration_.client = client ? *client : nullptr;
    configuration_.api_key = apis::configuration::ApiKey{std::nullopt, "secret-key"};
  }

  // The one request the server received since the last look.
  RecordedRequest only_request() {
    // Copied before the clearing, so that each round of a table sees only its own request.
    auto requests = server_.requests();
    server_.clear_requests();
    EXPECT_EQ(requests.size(), 1U);
    // With no request an empty record is returned, so the caller's comparisons fail in the
    // ordinary way instead of reading a missing element.
    return requests.empty() ? RecordedRequest{} : requests.back();
  }

  TestServer server_;
  apis::Configuration configuration_;
};

TEST_F(Operations, SendMethodPathAndQueryByteForByte) {
  struct Case {
    const char* name;
    Call call;
    std::string method;
    std::string path;
    std::string raw_query;
  };
  // Parameters that are nullopt leave no trace in the query, and the others keep a fixed order
  // whatever their values.
  const Case cases[] = {
      {"projects without parameters", list_projects, "GET", "/v1/project", ""},
      {"projects with page number and name",
       [](const apis::Configuration& c) {
         // In the name, the blank becomes +, the slash %2F, the two bytes of ä %C3%A4, & becomes
         // %26 and = becomes %3D, so the text cannot split into a second parameter.
         return outcome(run(apis::project_api::get_projects(c, "1", std::nullopt, std::nullopt, std::nullopt,
                                                            std::nullopt, std::nullopt, "my app/\xC3\xA4&x=1",
                                                            std::nullopt, std::nullopt, std::nullopt)));
       },
       "GET", "/v1/project", "pageNumber=1&name=my+app%2F%C3%A4%26x%3D1"},
      {"projects with every parameter",
       [](const apis::Configuration& c) {
         return outcome(run(apis::project_api::get_projects(c, "2", "100", "0", "10", "name", "asc", "alpha",
                                                            true, false, "team-1")));
       },
       "GET", "/v1/project",
       "pageNumber=2&pageSize=100&offset=0&limit=10&sortName=name&sortOrder=asc&name=alpha&excludeInactive="
       "true&"
       "onlyRoot=false&notAssignedToTeamWithUuid=team-1"},
      {"project update", update_no_project, "POST", "/v1/project", ""},
      {"vulnerabilities without suppressed", list_vulnerabilities, "GET",
       std::string("/v1/vulnerability/project/") + project_uuid, ""},
      {"vulnerabilities with suppressed false",
       [](const apis::Configuration& c) {
         // A false that was given is sent; only nullopt leaves the parameter out.
         return outcome(run(apis::vulnerability_api::get_vulnerabilities_by_project(c, project_uuid, false)));
       },
       "GET", std::string("/v1/vulnerability/project/") + project_uuid, "suppressed=false"},
      {"vulnerabilities of a path value with a slash and a blank",
       [](const apis::Configuration& c) {
         // The slash is encoded so that the value stays one segment of the path. The blank becomes
         // + here too, as in a query.
         return outcome(run(apis::vulnerability_api::get_vulnerabilities_by_project(c, "a/b c", true)));
       },
       "GET", "/v1/vulnerability/project/a%2Fb+c", "suppressed=true"},
      {"analysis with a project", retrieve, "GET", "/v1/analysis",
       std::string("project=") + project_uuid + "&component=" + component_uuid +
           "&vulnerability=" + vulnerability_uuid},
      {"analysis without a project",
       [](const apis::Configuration& c) {
         // Without a project the query starts straight at component, with no empty project
         // parameter and no leading &.
         return outcome(run(apis::analysis_api::retrieve_analysis(c, "c 1", "v/1", std::nullopt)));
       },
       "GET", "/v1/analysis", "component=c+1&vulnerability=v%2F1"},
      {"analysis update", update_no_analysis, "PUT", "/v1/analysis", ""},
      {"analyze", analyze, "POST", std::string("/v1/finding/project/") + project_uuid + "/analyze", ""},
      {"analyze a path value with a slash and a blank",
       [](const apis::Configuration& c) {
         return outcome(run(apis::finding_api::analyze_project(c, "a/b c")));
       },
       "POST", "/v1/finding/project/a%2Fb+c/analyze", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)c.call(configuration_);
    // The results are ignored above: some cases name things the server's data does not hold, and
    // only what was sent matters here.
    const RecordedRequest request = only_request();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.raw_query, c.raw_query);
  }
}

TEST_F(Operations, BasePathIsTakenAsConfigured) {
  configuration_.base_path = server_.base_url() + "/";
  (void)list_projects(configuration_);
  // Paths are appended to the base as it stands, so a trailing slash in the configuration gives a
  // double one.
  EXPECT_EQ(only_request().path, "//v1/project");
}

TEST_F(Operations, CredentialHeadersFollowTheConfiguration) {
  struct Case {
    const char* name;
    std::optional<std::string> prefix;
    std::optional<std::string> bearer;
    std::string api_key_header;
    std::optional<std::string> authorization;
  };
  // The prefix and the key are joined with one blank. A bearer token does not replace the key: in
  // the last case both headers are sent.
  const Case cases[] = {
      {"key alone", std::nullopt, std::nullopt, "secret-key", std::nullopt},
      {"key with a prefix", "Token", std::nullopt, "Token secret-key", std::nullopt},
      {"bearer token", std::nullopt, "tok-1", "secret-key", "Bearer tok-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are written in each round, so nothing carries over from the case before.
    configuration_.api_key->prefix = c.prefix;
    configuration_.bearer_access_token = c.bearer;
    EXPECT_EQ(list_projects(configuration_), "ok");
    const RecordedRequest request = only_request();
    EXPECT_EQ(request.header("user-agent"), "zarn-velmoran-utils/0.2.1");
    EXPECT_EQ(request.header("X-Api-Key"), c.api_key_header);
    EXPECT_EQ(request.header("authorization"), c.authorization);
    // A GET without a body must not announce a content type.
    EXPECT_EQ(request.header("content-type"), std::nullopt);
  }
}

TEST_F(Operations, CredentialsAreNotSentToAnotherOrigin) {
  // A second server has another port, and that alone makes it another origin.
  TestServer other;
  Override redirect = Override::answer(307, "", "");
  redirect.location = other.base_url() + "/v1/project";
  server_.override_next("GET", "/v1/project", redirect);
  configuration_.bearer_access_token = "tok-1";
  // Shows that the redirect was followed and answered; without it, missing headers on the other
  // server would prove little.
  EXPECT_EQ(list_projects(configuration_), "ok");
  const auto requests = other.requests();
  ASSERT_EQ(requests.size(), 1U);
  // The key and the token must both be dropped at the new origin, while the user agent, which is
  // no credential, still goes along.
  EXPECT_EQ(requests[0].header("X-Api-Key"), std::nullopt);
  EXPECT_EQ(requests[0].header("authorization"), std::nullopt);
  EXPECT_EQ(requests[0].header("user-agent"), "zarn-velmoran-utils/0.2.1");
}

TEST_F(Operations, UpdatesSendCompactJsonBodies) {
  models::Project project;
  project.name = "alpha";
  // The dereference relies on the constant being a valid UUID.
  project.uuid = *text::Uuid::parse(project_uuid);
  project.version = "1.0";
  project.active = false;
  models::AnalysisRequest analysis_request;
  analysis_request.component = component_uuid;
  analysis_request.vulnerability = vulnerability_uuid;
  analysis_request.project = project_uuid;
  analysis_request.analysis_state = models::AnalysisState::Resolved;
  analysis_request.is_suppressed = true;
  struct Case {
    const char* name;
    Call call;
    std::string body;
  };
  // Members that were not set are left out rather than sent as null, and the bodies hold no white
  // space. The bare null bodies are still announced as application/json.
  const Case cases[] = {
      {"project",
       [&](const apis::Configuration& c) {
         return outcome(run(apis::project_api::update_project(c, project)));
       },
       std::string(R"({"active":false,"name":"alpha","uuid":")") + project_uuid + R"(","version":"1.0"})"},
      {"no project", update_no_project, "null"},
      {"analysis request",
       [&](const apis::Configuration& c) {
         return outcome(run(apis::analysis_api::update_analysis(c, analysis_request)));
       },
       std::string(R"({"analysisState":"RESOLVED","component":")") + component_uuid +
           R"(","isSuppressed":true,"project":")" + project_uuid + R"(","vulnerability":")" +
           vulnerability_uuid + R"("})"},
      {"no analysis request", update_no_analysis, "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)c.call(configuration_);
    const RecordedRequest request = only_request();
    EXPECT_EQ(request.body, c.body);
    EXPECT_EQ(request.header("content-type"), "application/json");
  }
}

TEST_F(Operations, SuccessAnswersAreReadByTheirContentType) {
  struct Case {
    const char* name;
    Call call;
    std::string method;
    std::string path;
    std::string content_type;  // empty: no content-type header
    std::string body;
    std::string outcome;
  };
  const std::string vulnerabilities_path = std::string("/v1/vulnerability/project/") + project_uuid;
  const std::string analyze_path = std::string("/v1/finding/project/") + project_uuid + "/analyze";
  // The content type is judged before the body: "[]" would parse as an empty list, yet under
  // text/plain or text/html it is refused. A missing header counts as application/octet-stream,
  // and a +json suffix counts as JSON. In the expected messages text/plain loses its charset,
  // while another type is quoted with its parameters.
  const Case cases[] = {
      {"no content type", list_projects, "GET", "/v1/project", "", "",
       content_type_message("application/octet-stream", "Vec&lt;models::Project&gt;")},
      {"plain text with a charset", list_projects, "GET", "/v1/project", "text/plain; charset=utf-8", "[]",
       content_type_message("text/plain", "Vec&lt;models::Project&gt;")},
      {"problem json is json", list_projects, "GET", "/v1/project", "application/problem+json", "[]", "ok"},
      {"html", list_projects, "GET", "/v1/project", "text/html", "[]",
       content_type_message("text/html", "Vec&lt;models::Project&gt;")},
      {"project update as text", update_no_project, "POST", "/v1/project", "text/plain", "{}",
       content_type_message("text/plain", "models::Project")},
      {"vulnerabilities as xml", list_vulnerabilities, "GET", vulnerabilities_path, "application/xml", "[]",
       content_type_message("application/xml", "Vec&lt;models::Vulnerability&gt;")},
      {"analysis as html with parameters", retrieve, "GET", "/v1/analysis", "text/html; charset=utf-8", "{}",
       content_type_message("text/html; charset=utf-8", "models::Analysis")},
      {"analysis update as text", update_no_analysis, "PUT", "/v1/analysis", "text/plain", "{}",
       content_type_message("text/plain", "models::Analysis")},
      {"analyze as text", analyze, "POST", analyze_path, "text/plain", "{}",
       content_type_message("text/plain", "models::BomUploadResponse")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew before each call, since an override answers the coming request and not those after
    // it.
    server_.override_next(c.method, c.path, Override::answer(200, c.body, c.content_type));
    EXPECT_EQ(c.call(configuration_), c.outcome);
  }
}

TEST_F(Operations, FailureStatusesKeepTheBodyAndReadTheEntity) {
  struct Case {
    const char* name;
    Call call;
    std::string method;
    std::string path;
    Override answer;
    std::string outcome;
  };
  // The quotes and the line feed are there on purpose, to show that the debug form escapes the
  // content.
  const std::string html = "<html><body>Not \"found\"</body></html>\n";
  // The entity is chosen by the shape of the body, not by the status: an empty list sent with 409
  // gives Status400, the first variant that fits. JSON of another shape becomes UnknownValue,
  // printed with code before message although it was sent the other way round. Unlike a success
  // answer, the body is read whatever its content type.
  const Case cases[] = {
      {"listing refused", list_projects, "GET", "/v1/project", Override::answer(401, "[]"),
       R"(ResponseError(ResponseContent { status: 401, content: "[]", entity: Some(Status401) }))"},
      {"update conflict gives the first status variant", update_no_project, "POST", "/v1/project",
       Override::answer(409, "[]"),
       R"(ResponseError(ResponseContent { status: 409, content: "[]", entity: Some(Status400) }))"},
      {"missing analysis gives the first status variant", retrieve, "GET", "/v1/analysis",
       Override::answer(404, " [ ] "),
       R"(ResponseError(ResponseContent { status: 404, content: " [ ] ", entity: Some(Status401) }))"},
      {"html page has no entity", list_vulnerabilities, "GET", "/v1/vulnerability/project/*",
       Override::answer(404, html, "text/html"),
       R"(ResponseError(ResponseContent { status: 404, content: "<html><body>Not \"found\"</body></html>\n", )"
       R"(entity: None }))"},
      {"json under a text content type is still read", analyze, "POST", "/v1/finding/project/*",
       Override::answer(599, R"({"message":"x","code":7})", "text/plain"),
       R"(ResponseError(ResponseContent { status: 599, content: "{\"message\":\"x\",\"code\":7}", )"
       R"(entity: Some(UnknownValue(Object {"code": Number(7), "message": String("x")})) }))"},
      {"empty body has no entity", update_no_analysis, "PUT", "/v1/analysis", Override::answer(500, "", ""),
       R"(ResponseError(ResponseContent { status: 500, content: "", entity: None }))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.override_next(c.method, c.path, c.answer);
    EXPECT_EQ(c.call(configuration_), c.outcome);
  }
}

TEST_F(Operations, UnfollowedRedirectStatusIsASuccessAnswer) {
  // This 300 names no location, so there is nothing to follow, and its body is read like that of a
  // 200.
  server_.override_next(
      "GET", "/v1/project",
      Override::answer(300, R"([{"name":"a","uuid":")" + std::string(project_uuid) + R"("}])"));
  EXPECT_EQ(list_projects(configuration_), "ok");
  // A 304 carries no body, so it fails as an empty record, not as a refusal.
  server_.override_next("GET", "/v1/project", Override::answer(304, ""));
  EXPECT_THAT(list_projects(configuration_), StartsWith("Decode(Error("));
}

TEST_F(Operations, SuccessAnswerThatIsNotTheRecordIsDecode) {
  server_.override_next("POST", "/v1/finding/project/*",
                        Override::answer(200, R"({"token":"nope"})"));
  const std::string result = analyze(configuration_);
  EXPECT_THAT(result, StartsWith("Decode(Error("));
  EXPECT_THAT(result, Not(HasSubstr("line: 0,")));
}

TEST_F(Operations, UnbuildableRequestIsTransportAndNothingIsSent) {
  // A line feed is not allowed in a header value, so the request cannot be built.
  configuration_.api_key->key = "secret\nkey";
  const std::string result = list_projects(configuration_);
  EXPECT_THAT(result, StartsWith("Transport("));
  // The message must not repeat the key, since errors may end up in logs or on a screen.
  EXPECT_THAT(result, Not(HasSubstr("secret")));
  // Looked up directly, because only_request() would count an empty list as a failure.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(Operations, EachOperationReadsTheEmulatedAnswer) {
  // The steps build on each other: the project listed here is the one sent back below, so the
  // listing has to come first.
  auto projects = run(apis::project_api::get_projects(configuration_, "1", "100", std::nullopt, std::nullopt,
                                                      std::nullopt, std::nullopt, "alpha", false,
                                                      std::nullopt, std::nullopt));
  ASSERT_TRUE(projects.has_value()) << projects.error().debug();
  ASSERT_EQ(projects->size(), 1U);
  EXPECT_EQ((*projects)[0].uuid.to_string(), project_uuid);

  // The whole project as received is changed in one member and returned, the way a caller would
  // deactivate it.
  models::Project project = std::move((*projects)[0]);
  project.active = false;
  const auto updated = run(apis::project_api::update_project(configuration_, std::move(project)));
  ASSERT_TRUE(updated.has_value()) << updated.error().debug();
  EXPECT_EQ(updated->active, false);
  // Asks the server itself, so an answer that merely echoed the request would not be enough.
  EXPECT_THAT(server_.project_json(project_uuid).value_or(""), HasSubstr(R"("active":false)"));

  const auto vulnerabilities =
      run(apis::vulnerability_api::get_vulnerabilities_by_project(configuration_, project_uuid, true));
  ASSERT_TRUE(vulnerabilities.has_value()) << vulnerabilities.error().debug();
  ASSERT_EQ(vulnerabilities->size(), 1U);
  EXPECT_EQ((*vulnerabilities)[0].vuln_id, "CVE-2024-0001");

  const auto analysis = run(apis::analysis_api::retrieve_analysis(configuration_, component_uuid,
                                                                  vulnerability_uuid, project_uuid));
  ASSERT_TRUE(analysis.has_value()) << analysis.error().debug();
  EXPECT_EQ(analysis->analysis_state, models::AnalysisState::NotAffected);

  // Names the same three ids as the seeded analysis, which was just read as NotAffected, so the
  // Exploitable that comes back can only stem from this update.
  models::AnalysisRequest request;
  request.component = component_uuid;
  request.vulnerability = vulnerability_uuid;
  request.project = project_uuid;
  request.analysis_state = models::AnalysisState::Exploitable;
  const auto stored = run(apis::analysis_api::update_analysis(configuration_, std::move(request)));
  ASSERT_TRUE(stored.has_value()) << stored.error().debug();
  EXPECT_EQ(stored->analysis_state, models::AnalysisState::Exploitable);

  const auto token = run(apis::finding_api::analyze_project(configuration_, project_uuid));
  ASSERT_TRUE(token.has_value()) << token.error().debug();
  // A default Uuid would mean that the token had not been filled from the answer.
  EXPECT_NE(token->token, text::Uuid{});
}

}  // namespace
