/*
 * Starts a TestServer in nearly every test, talks to it over HTTP with an httplib client and
 * compares status, body and headers with exact expectations. The server gets its projects,
 * vulnerabilities and analyses as JSON text when it is constructed; requests then read or change
 * that state, and the tests look at it again through further requests or through the server object
 * itself. Overrides registered on the server take the place of its normal answers for a set number
 * of requests, and the request log records those too. The helpers at the top report problems as
 * non-fatal failures, so a test goes on after a bad answer unless it asserts for itself.
 */
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "server/test_server.hpp"
#include "support/files.hpp"
#include "support/records.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Pair;
using velmoran::test::Override;
using velmoran::test::TestServer;

// The first argument stays '0', so a number stands for the same id in the server's data and in the
// expectations.
std::string uuid(int n) {
  return velmoran_test::test_uuid('0', n);
}

// A parse error is recorded but does not end the test: the caller gets the document anyway and
// must check its type before reading members, as uuids() does. The text is read up to its first
// NUL byte.
rapidjson::Document parse(const std::string& text) {
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  EXPECT_FALSE(doc.HasParseError()) << text;
  return doc;
}

// The uuids of a project list answer, in order.
std::vector<std::string> uuids(const std::string& list) {
  // An answer that is no JSON array gives an empty list here, because GetArray() may only be
  // called on an array.
  std::vector<std::string> out;
  const auto doc = parse(list);
  if (!doc.IsArray()) return out;
  for (const auto& project : doc.GetArray()) out.emplace_back(project["uuid"].GetString());
  return out;
}

// A client that sends targets as written: httplib would otherwise encode "+" and "%" once more.
httplib::Client make_client(const TestServer& server) {
  // The client keeps only the address, so the server has to be alive for as long as requests are
  // sent.
  httplib::Client client(server.base_url());
  client.set_url_encode(false);
  return client;
}

// Tells two failures apart: no answer at all, which is reported with httplib's error and gives an
// empty string, and an unexpected status, which is reported while the body is still returned.
// EXPECT_EQ is used because the ASSERT macros only work in functions that return void.
std::string get_body(httplib::Client& client, const std::string& target, int expected_status = 200) {
  const auto answer = client.Get(target.c_str());
  if (!answer) {
    ADD_FAILURE() << target << ": " << httplib::to_string(answer.error());
    return {};
  }
  EXPECT_EQ(answer->status, expected_status) << target;
  return answer->body;
}

// The projects differ in nothing but their uuid, which is the index, so a page's content shows
// exactly which positions it was cut from. A count of 0 gives {"projects":[]}.
std::string many_projects(int count) {
  std::string data = R"({"projects":[)";
  for (int i = 0; i < count; ++i) {
    // The comma goes before an element, not after it, since JSON allows none behind the last one.
    if (i > 0) data += ',';
    data += R"({"name":"p","active":true,"uuid":")" + uuid(i) + R"("})";
  }
  return data + "]}";
}

// 205 projects make two full pages of 100 and a rest of 5. Page 3 starts at (3 - 1) * 100 = 200
// and holds 200 to 204; page 4 would start at 300, past the end, and is answered with status 200
// and an empty list, not with an error.
TEST(TestServerProjects, PagesInDataOrderWithBoundariesAtTheRequestedSize) {
  TestServer server(many_projects(205));
  httplib::Client client = make_client(server);
  struct Case {
    const char* query;
    int first;
    int count;
  } const cases[] = {
      {"pageNumber=1&pageSize=100", 0, 100},
      {"pageNumber=2&pageSize=100", 100, 100},
      {"pageNumber=3&pageSize=100", 200, 5},
      {"pageNumber=4&pageSize=100", 0, 0},
      {"pageSize=100", 0, 100},  // the first page when no number is given
      {"", 0, 205},              // no page size: everything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    std::vector<std::string> expected;
    for (int i = c.first; i < c.first + c.count; ++i) expected.push_back(uuid(i));
    // The query is always put behind a "?", so the last case also covers a target that ends in a
    // bare question mark.
    EXPECT_EQ(uuids(get_body(client, std::string("/v1/project?") + c.query)), expected);
  }
  // Pages count from 1, and a size has to be a number. get_body() checks the status itself, so its
  // result can be dropped.
  get_body(client, "/v1/project?pageNumber=0&pageSize=100", 400);
  get_body(client, "/v1/project?pageNumber=1&pageSize=ten", 400);
}

TEST(TestServerProjects, FiltersByNameActivityAndRoot) {
  // The parent is embedded in project 4 only. It is no entry of the list, so uuid(9) must not turn
  // up in any answer.
  const std::string parent = R"({"name":"app","uuid":")" + uuid(9) + R"("})";
  // The six projects vary in what the filters look at: 2 is inactive, 3 has no "active" member, 4
  // has a parent, 5 has a null parent and a name that contains "app", and 6 differs from "app" in
  // letter case.
  TestServer server(R"({"projects":[
      {"name":"app","uuid":")" +
                    uuid(1) + R"(","active":true},
      {"name":"app","uuid":")" +
                    uuid(2) + R"(","active":false},
      {"name":"app","uuid":")" +
                    uuid(3) + R"("},
      {"name":"app","uuid":")" +
                    uuid(4) + R"(","active":true,"parent":)" + parent + R"(},
      {"name":"my app","uuid":")" +
                    uuid(5) + R"(","active":true,"parent":null},
      {"name":"App","uuid":")" +
                    uuid(6) + R"(","active":true}]})");
  httplib::Client client = make_client(server);
  struct Case {
    const char* query;
    // Names match as a whole and with their letter case, so "app" finds neither 5 nor 6. A project
    // without "active" is dropped by excludeInactive=true just like an inactive one, which removes
    // 2 and 3, and a null parent still counts as a root. Filters combine: of 1 to 4, only 1 is
    // both active and a root.
    std::vector<int> expected;
  } const cases[] = {
      {"name=app", {1, 2, 3, 4}},
      {"name=my+app", {5}},
      {"name=my%20app", {5}},
      {"excludeInactive=true", {1, 4, 5, 6}},
      {"excludeInactive=false", {1, 2, 3, 4, 5, 6}},
      {"onlyRoot=true", {1, 2, 3, 5, 6}},
      {"name=app&excludeInactive=true&onlyRoot=true&sortName=name&sortOrder=desc", {1}},
      {"name=nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    std::vector<std::string> expected;
    for (const int n : c.expected) expected.push_back(uuid(n));
    // The page parameters come first in the query, which shows that filters work together with
    // paging; six projects fit on one page, so nothing is cut off.
    EXPECT_EQ(uuids(get_body(client, std::string("/v1/project?pageNumber=1&pageSize=100&") + c.query)),
              expected);
  }
}

TEST(TestServerProjects, PostReplacesTheProjectInPlaceAndAddsNewOnes) {
  TestServer server(R"({"projects":[{"name":"a","uuid":")" + uuid(1) + R"(","active":true},
                                    {"name":"b","uuid":")" +
                    uuid(2) + R"(","active":true}]})");
  httplib::Client client = make_client(server);
  // The uuid decides which project is replaced. The new text takes the place of the old one as a
  // whole, and the answer, project_json() and the later list must show it byte for byte, with its
  // members in the order they were sent.
  const std::string replaced = R"({"name":"a","uuid":")" + uuid(1) + R"(","active":false,"version":"1.0"})";
  const auto answer = client.Post("/v1/project", replaced, "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, replaced);
  EXPECT_EQ(server.project_json(uuid(1)), replaced);

  const std::string added = R"({"name":"c","uuid":")" + uuid(3) + R"("})";
  ASSERT_TRUE(client.Post("/v1/project", added, "application/json"));
  // Project 1 is still first, so replacing keeps the position, while the unknown uuid(3) is
  // appended at the end.
  EXPECT_EQ(get_body(client, "/v1/project"), "[" + replaced + "," + R"({"name":"b","uuid":")" + uuid(2) +
                                                 R"(","active":true},)" + added + "]");
  // Project 1 was made inactive by the first POST and project 3 came without "active", which
  // leaves only 2.
  EXPECT_EQ(uuids(get_body(client, "/v1/project?excludeInactive=true")), std::vector<std::string>{uuid(2)});

  // In turn: no body, JSON that is no object, an object without a uuid, and text that breaks off.
  for (const char* bad : {"", "[]", R"({"name":"x"})", "{\"uuid\":"}) {
    SCOPED_TRACE(bad);
    const auto rejected = client.Post("/v1/project", bad, "application/json");
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->status, 400);
  }
  EXPECT_EQ(server.project_json(uuid(4)), std::nullopt);
}

TEST(TestServerLog, KeepsQueryOrderRawTextHeadersAndBodyBytes) {
  TestServer server;
  httplib::Client client = make_client(server);
  // Only an answer is required here, whatever its status, since the test is about what gets
  // recorded. The query packs in a repeated name, both spellings of escapes, a name without "=",
  // an empty part between two "&" and an empty value.
  ASSERT_TRUE(client.Get("/v1/vulnerability/project/a%2Fb+c?z=1&a=x+y&a=%2F%26&flag&&e=",
                         httplib::Headers{{"X-Api-Key", "key-1"}}));
  // The length is given because the bytes include a NUL: without it the string would end after the
  // colon, at 6 of its 9 bytes.
  const std::string body("{\"\xc3\xa9\":\0\xff}", 9);
  ASSERT_TRUE(client.Put("/v1/analysis", body, "application/json"));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto& get = requests[0];
  EXPECT_EQ(get.method, "GET");
  // The path and raw_query stay as sent, with %2F and "+" untouched; decoding happens only in the
  // parsed query.
  EXPECT_EQ(get.path, "/v1/vulnerability/project/a%2Fb+c");
  EXPECT_EQ(get.raw_query, "z=1&a=x+y&a=%2F%26&flag&&e=");
  // ElementsAre also checks the order. Both values of "a" are kept, "+" becomes a space, %2F%26
  // becomes "/&", and the empty part between the two "&" leaves no entry, while "flag" and "e"
  // stay with empty values.
  EXPECT_THAT(get.query, ElementsAre(Pair("z", "1"), Pair("a", "x y"), Pair("a", "/&"), Pair("flag", ""),
                                     Pair("e", "")));
  // The header was sent as X-Api-Key, so the lookup has to ignore letter case.
  EXPECT_EQ(get.header("x-api-key"), "key-1");
  EXPECT_EQ(get.header("REMOTE_ADDR"), std::nullopt);  // httplib's own additions are not requests' headers
  EXPECT_EQ(get.body, "");
  // The bytes are kept even though the emulation rejects them.
  EXPECT_EQ(requests[1].method, "PUT");
  EXPECT_EQ(requests[1].body, body);
  EXPECT_EQ(requests[1].header("Content-Type"), "application/json");

  server.clear_requests();
  EXPECT_TRUE(server.requests().empty());
}

TEST(TestServerAnalysis, LookupIsNotFoundUntilPutStoresIt) {
  const std::string project = uuid(1), component = uuid(2), vulnerability = uuid(3);
  TestServer server;
  httplib::Client client = make_client(server);
  // An analysis is found by project, component and vulnerability together; the check with uuid(9)
  // further down changes the project alone and must find nothing.
  const std::string lookup =
      "/v1/analysis?project=" + project + "&component=" + component + "&vulnerability=" + vulnerability;
  const auto missing = client.Get(lookup.c_str());
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->get_header_value("Content-Type"), "text/plain");
  EXPECT_FALSE(missing->body.empty());

  // The members are sent in another order than the one expected back, so the answer cannot be a
  // mere echo: it starts with the state, leaves out the three ids and adds an empty list of
  // comments.
  const std::string request =
      R"({"analysisDetails":"not used","analysisJustification":"CODE_NOT_REACHABLE",)"
      R"("analysisResponse":"WILL_NOT_FIX","analysisState":"NOT_AFFECTED","component":")" +
      component + R"(","isSuppressed":true,"project":")" + project + R"(","vulnerability":")" +
      vulnerability + R"("})";
  const auto put = client.Put("/v1/analysis", request, "application/json");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 200);
  EXPECT_EQ(put->body,
            R"({"analysisState":"NOT_AFFECTED","analysisJustification":"CODE_NOT_REACHABLE",)"
            R"("analysisResponse":"WILL_NOT_FIX","analysisDetails":"not used","isSuppressed":true,)"
            R"("analysisComments":[]})");
  // The stored decision reads the same over HTTP and through the server object as in the answer to
  // the PUT.
  EXPECT_EQ(get_body(client, lookup), put->body);
  EXPECT_EQ(server.analysis_json(project, component, vulnerability), put->body);
  EXPECT_EQ(server.analysis_json(uuid(9), component, vulnerability), std::nullopt);

  // A later request that names only the state keeps the rest of the decision.
  const auto second =
      client.Put("/v1/analysis",
                 R"({"analysisState":"RESOLVED","component":")" + component + R"(","project":")" + project +
                     R"(","vulnerability":")" + vulnerability + R"("})",
                 "application/json");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body,
            R"({"analysisState":"RESOLVED","analysisJustification":"CODE_NOT_REACHABLE",)"
            R"("analysisResponse":"WILL_NOT_FIX","analysisDetails":"not used","isSuppressed":true,)"
            R"("analysisComments":[]})");

  // Without the component or vulnerability there is nothing to store.
  const auto rejected =
      client.Put("/v1/analysis", R"({"component":")" + component + R"("})", "application/json");
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->status, 400);
}

TEST(TestServerRoutes, VulnerabilitiesAnalyzeAndUnknownPaths) {
  const std::string vulnerabilities = R"([{"source":"NVD","uuid":")" + uuid(7) + R"(","vulnId":"CVE-1"}])";
  TestServer server(R"({"projects":[{"name":"a","uuid":")" + uuid(1) + R"("},{"name":"b","uuid":")" +
                    uuid(2) + R"("}],"vulnerabilities":{")" + uuid(1) + R"(":)" + vulnerabilities + "}}");
  httplib::Client client = make_client(server);
  // The list comes back exactly as it stood in the server's data, and the extra "suppressed"
  // parameter changes nothing.
  EXPECT_EQ(get_body(client, "/v1/vulnerability/project/" + uuid(1) + "?suppressed=true"), vulnerabilities);
  // Project 2 exists but has no entry under "vulnerabilities", which means an empty list; uuid(3)
  // is no project at all and gives 404.
  EXPECT_EQ(get_body(client, "/v1/vulnerability/project/" + uuid(2)), "[]");
  EXPECT_FALSE(get_body(client, "/v1/vulnerability/project/" + uuid(3), 404).empty());
  // A base URL that ends in a slash doubles the first one.
  EXPECT_EQ(get_body(client, "//v1/vulnerability/project/" + uuid(1)), vulnerabilities);

  const auto token = client.Post(("/v1/finding/project/" + uuid(1) + "/analyze").c_str());
  ASSERT_TRUE(token);
  EXPECT_EQ(token->status, 200);
  // The token must have the form of a random (version 4) UUID: the third group starts with 4 and
  // the fourth with 8, 9, a or b. regex_match covers the whole body, so nothing may surround the
  // object.
  EXPECT_TRUE(std::regex_match(token->body, std::regex(R"(\{"token":"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-)"
                                                       R"([89ab][0-9a-f]{3}-[0-9a-f]{12}"\})")))
      << token->body;

  // Near misses of real routes: a letter too many, a trailing slash, another version prefix and
  // ids that are empty.
  for (const char* path : {"/v1/projects", "/v1/project/", "/v2/analysis", "/v1/vulnerability/project/",
                           "/v1/finding/project//analyze"}) {
    get_body(client, path, 404);
  }
  // A known path with a method it does not support is answered with 404 as well, not with 405.
  const auto wrong_method = client.Delete("/v1/project");
  ASSERT_TRUE(wrong_method);
  EXPECT_EQ(wrong_method->status, 404);
}

// GoogleTest builds a new fixture for every test, so overrides and logged requests do not carry
// over from one test to the next.
class TestServerOverrides : public ::testing::Test {
 protected:
  TestServer server_{R"({"projects":[{"name":"a","uuid":")" + uuid(1) + R"("}]})"};
  // Has to stay below server_: members are initialised in the order of their declaration, and this
  // one needs the server's address.
  httplib::Client client_ = make_client(server_);
};

// The location is no argument of Override::answer(), so it is set afterwards. Body and content
// type are left empty.
Override redirect(std::string location) {
  Override o = Override::answer(302, "", "");
  o.location = std::move(location);
  return o;
}

TEST(TestServerOverrideTable, AnswersInPlaceOfTheEmulationForTheGivenCount) {
  struct Case {
    const char* name;
    Override answer;
    const char* pattern;
    // How many matching requests the override answers before the emulation takes over again; -1
    // sets no end. With 2, the four requests give 401, 401, 200, 200.
    int times;
    std::vector<int> statuses;  // of four GET /v1/project in a row
  } const cases[] = {
      {"once", Override::answer(503, "<p>down</p>", "text/html"), "/v1/project", 1, {503, 200, 200, 200}},
      {"twice", Override::answer(401, "[]"), "/v1/project", 2, {401, 401, 200, 200}},
      {"forever", Override::answer(500, "boom", "text/plain"), "/v1/project", -1, {500, 500, 500, 500}},
      {"prefix", Override::answer(418, "tea", "text/plain"), "/v1/pro*", 3, {418, 418, 418, 200}},
      {"other path", Override::answer(500, "x", "text/plain"), "/v1/analysis", -1, {200, 200, 200, 200}},
      {"redirect", redirect("/v1/elsewhere"), "/v1/project", 1, {302, 200, 200, 200}},
      {"no content type", Override::answer(299, "[]", ""), "/v1/project", 1, {299, 200, 200, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each row, so that an override without end cannot reach into the next one.
    TestServer server(R"({"projects":[{"name":"a","uuid":")" + uuid(1) + R"("}]})");
    httplib::Client client = make_client(server);
    // A pattern that ends in "*" matches by prefix: "/v1/pro*" covers /v1/project.
    server.override_next("GET", c.pattern, c.answer, c.times);
    server.override_next("POST", "/v1/project", Override::answer(500), -1);  // another method is left alone
    for (std::size_t i = 0; i < c.statuses.size(); ++i) {
      const auto answer = client.Get("/v1/project");
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->status, c.statuses[i]) << "request " << i;
      // Only overridden answers are compared further. The status can tell them apart because no
      // row overrides with 200, the status of the emulated answer.
      if (answer->status != c.answer.status) continue;
      EXPECT_EQ(answer->body, c.answer.body);
      // An empty content type means that the header is missing altogether, not that it is sent
      // without a value.
      EXPECT_EQ(answer->has_header("Content-Type"), !c.answer.content_type.empty());
      if (!c.answer.content_type.empty()) {
        EXPECT_EQ(answer->get_header_value("Content-Type"), c.answer.content_type);
      }
      // httplib returns an empty string for a missing header, which is what value_or("") gives for
      // an override without a location. The 302 itself is visible because httplib does not follow
      // redirects by default.
      EXPECT_EQ(answer->get_header_value("Location"), c.answer.location.value_or(""));
    }
    EXPECT_EQ(server.requests().size(), c.statuses.size());  // overridden requests are recorded too
  }
}

TEST_F(TestServerOverrides, DroppedConnectionGivesTheClientNoAnswer) {
  // Without a count the override serves a single request, as the second PUT shows.
  server_.override_next("PUT", "/v1/analysis", Override::dropped());
  const auto dropped = client_.Put("/v1/analysis", "{}", "application/json");
  ASSERT_FALSE(dropped);
  // The request went out in full and the failure came while reading the answer. The log therefore
  // holds it with its body although the client got nothing.
  EXPECT_EQ(dropped.error(), httplib::Error::Read);
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].body, "{}");
  // The next request is emulated again, on a fresh connection.
  const auto next = client_.Put("/v1/analysis", "{}", "application/json");
  ASSERT_TRUE(next);
  // The emulation rejects "{}" for its missing ids, so a 400 shows that the override is used up.
  EXPECT_EQ(next->status, 400);
}

TEST_F(TestServerOverrides, DelayedAnswerStillArrives) {
  // The server holds one project, so an empty list can only come from the override. The test
  // checks that the answer arrives, not how long it took.
  Override slow = Override::answer(200, "[]");
  slow.delay = std::chrono::milliseconds(50);
  server_.override_next("GET", "/v1/project", slow);
  EXPECT_EQ(get_body(client_, "/v1/project"), "[]");
}

TEST(TestServerHttps, ServesTheEmulationOverTlsWithAGeneratedCertificate) {
  const auto pair = velmoran::test::make_self_signed_certificate();
  TestServer server(R"({"projects":[{"name":"a","uuid":")" + uuid(1) + R"("}]})", true, pair.cert_pem,
                    pair.key_pem);
  EXPECT_EQ(server.base_url(), "https://127.0.0.1:" + std::to_string(server.port()));

  const velmoran_test::TempDir folder;
  // httplib takes the trusted certificates as a file, so the PEM text is written out first. The
  // folder stays in scope until the request is done.
  const auto ca_file = folder.path() / "ca.pem";
  ASSERT_TRUE(velmoran_test::write_text_file(ca_file, pair.cert_pem));
  httplib::SSLClient client("127.0.0.1", server.port());
  // A self-signed certificate is its own issuer, so it can serve as the trusted root. With
  // verification on, the request succeeds only if the certificate also covers 127.0.0.1.
  client.set_ca_cert_path(ca_file.c_str());
  client.enable_server_certificate_verification(true);
  const auto answer = client.Get("/v1/project");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(uuids(answer->body), std::vector<std::string>{uuid(1)});

  // The key is a good one, so the certificate text alone makes the constructor throw.
  EXPECT_THROW(TestServer("{}", true, "not a certificate", pair.key_pem), std::runtime_error);
}

TEST(TestServerData, RejectsUnusableData) {
  for (const char* data : {"", "[]", R"({"projects":{}})", R"({"projects":[{"name":"a"}]})",
                           R"({"vulnerabilities":{"x":{}}})", R"({"analyses":[{"project":"p"}]})"}) {
    SCOPED_TRACE(data);
    // The braces matter: TestServer(data); would declare a new variable named data instead of
    // passing the text to the constructor.
    EXPECT_THROW(TestServer{data}, std::runtime_error);
  }
}

// The sample set must stay readable by the tool: every member the client requires is present.
TEST(TestServerData, SampleDataHoldsWhatTheClientRequires) {
  std::ifstream in(std::string(VELMORAN_SOURCE_DIR) + "/tests/server/sample_data.json");
  std::stringstream text;
  // If the file cannot be opened the text stays empty, which parse() reports; the assertion on the
  // object below then ends the test before any member is read.
  text << in.rdbuf();
  const auto data = parse(text.str());
  ASSERT_TRUE(data.IsObject());
  const std::regex uuid_form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  // HasMember() has to come first, because RapidJSON's operator[] must not be used with a name the
  // object lacks.
  const auto has_text = [](const rapidjson::Value& object, const char* key) {
    return object.HasMember(key) && object[key].IsString();
  };
  const auto has_uuid = [&](const rapidjson::Value& object, const char* key) {
    return has_text(object, key) && std::regex_match(object[key].GetString(), uuid_form);
  };

  // Comparisons add 0 or 1 to these counters. They make sure that the sample keeps some variety:
  // an inactive project, one with tags and one with a space in its name.
  int inactive = 0, tagged = 0, spaced = 0;
  for (const auto& project : data["projects"].GetArray()) {
    EXPECT_TRUE(has_text(project, "name") && has_uuid(project, "uuid"));
    inactive += project.HasMember("active") && !project["active"].GetBool();
    tagged += project.HasMember("tags");
    spaced += std::string(project["name"].GetString()).find(' ') != std::string::npos;
  }
  EXPECT_GE(data["projects"].Size(), 3u);
  EXPECT_GE(inactive, 1);
  EXPECT_GE(tagged, 1);
  EXPECT_GE(spaced, 1);

  // One entry for each finding: the uuids of project, component and vulnerability joined in that
  // order. They all have 36 characters, so no separator is needed to keep two findings apart.
  std::vector<std::string> pairs;
  for (const auto& [project, list] : data["vulnerabilities"].GetObject()) {
    for (const auto& vulnerability : list.GetArray()) {
      EXPECT_TRUE(has_text(vulnerability, "source") && has_uuid(vulnerability, "uuid") &&
                  has_text(vulnerability, "vulnId"));
      for (const auto& component : vulnerability["components"].GetArray()) {
        EXPECT_TRUE(has_text(component, "classifier") && has_text(component, "name") &&
                    has_uuid(component, "uuid") && component.HasMember("project"));
        EXPECT_TRUE(has_text(component["project"], "name") && has_uuid(component["project"], "uuid"));
        // The project named inside a component must be the one under whose uuid the list is filed.
        EXPECT_EQ(std::string(component["project"]["uuid"].GetString()), project.GetString());
        pairs.push_back(std::string(project.GetString()) + component["uuid"].GetString() +
                        vulnerability["uuid"].GetString());
      }
    }
  }
  std::size_t analysed = 0;
  for (const auto& entry : data["analyses"].GetArray()) {
    for (const char* key : {"analysisState", "analysisJustification", "analysisResponse"}) {
      EXPECT_TRUE(has_text(entry["analysis"], key)) << key;
    }
    // Joined in the same order as the entries of pairs, so an analysis must belong to a finding
    // that the sample really contains.
    const std::string triple = std::string(entry["project"].GetString()) + entry["component"].GetString() +
                               entry["vulnerability"].GetString();
    EXPECT_THAT(pairs, ::testing::Contains(triple));
    ++analysed;
  }
  EXPECT_GT(analysed, 0u);
  EXPECT_LT(analysed, pairs.size());  // some findings have no analysis yet

  EXPECT_NO_THROW(TestServer{text.str()});
}

}  // namespace
