/*
 * Turns the plain test structures into the JSON text that the test server starts on, and into the
 * exact texts expected for a decision. The JSON is joined by hand, so member order and spacing are
 * fixed and can be compared byte for byte. Small helpers render one record each, and data_json
 * nests them into the server's data. The fixture methods run the tool against that server and pick
 * out the requests it received; start must come before them, because they dereference server_.
 */
#include "store_fixture.hpp"

#include <cstdio>
#include <fstream>

namespace velmoran_test {

namespace {

// NOT_AFFECTED reads as NotAffected: each word capitalised, the underscores dropped.
std::string variant_name(std::string_view json_string) {
  // The shift to lower case is plain ASCII arithmetic, so the input may hold only A to Z and
  // underscores. In NOT_SET, N and S are kept as word starts and the other letters are lowered,
  // giving NotSet.
  std::string name;
  bool word_start = true;
  for (const char c : json_string) {
    if (c == '_') {
      word_start = true;
      continue;
    }
    name += word_start ? c : static_cast<char>(c - 'A' + 'a');
    word_start = false;
  }
  return name;
}

// An unset value becomes a bare null, while the text null would come out in quotes.
std::string json_or_null(const std::optional<std::string>& text) {
  return text ? json_quoted(*text) : "null";
}
std::string json_or_null(const std::optional<bool>& flag) {
  return flag ? (*flag ? "true" : "false") : "null";
}

// Decisions in the tests hold no character that the debug form escapes differently from JSON.
std::string debug_optional(const std::string& value) {
  // The value must already be rendered. Eight and four spaces fit a field that itself sits four
  // spaces deep in the debug form.
  return "Some(\n        " + value + ",\n    )";
}

// Each component names the project that holds it, by uuid and name but without the version.
std::string component_json(const TestComponent& component, const TestProject& project) {
  return R"({"uuid":")" + component.uuid + R"(","name":)" + json_quoted(component.name) +
         R"(,"classifier":"LIBRARY","project":{"uuid":")" + project.uuid + R"(","name":)" +
         json_quoted(project.name) + "}}";
}

std::string vulnerability_json(const TestVulnerability& vulnerability, const TestProject& project) {
  std::string text = R"({"uuid":")" + vulnerability.uuid + R"(","vulnId":)" +
                     json_quoted(vulnerability.vuln_id) + R"(,"source":"NVD")";
  // Unset components leave the member out, whereas an empty vector writes an empty array, so tests
  // can tell the two cases apart.
  if (vulnerability.components) {
    text += R"(,"components":[)";
    for (std::size_t i = 0; i < vulnerability.components->size(); ++i) {
      if (i > 0) text += ',';
      text += component_json((*vulnerability.components)[i], project);
    }
    text += ']';
  }
  return text + '}';
}

std::string project_json(const TestProject& project) {
  std::string text = R"({"uuid":")" + project.uuid + R"(","name":)" + json_quoted(project.name);
  // Unset optional members are left out rather than written as null.
  if (project.version) text += R"(,"version":)" + json_quoted(*project.version);
  if (project.active) text += std::string(R"(,"active":)") + (*project.active ? "true" : "false");
  return text + '}';
}

}  // namespace

// State, justification and response go in without escaping, so they must hold no quote or
// backslash. Unset details and suppression are omitted here, unlike in file_text, which writes
// null for them.
std::string Decision::analysis_json() const {
  std::string text = R"({"analysisState":")" + state + R"(","analysisJustification":")" + justification +
                     R"(","analysisResponse":")" + response + R"(","analysisComments":[])";
  if (details) text += R"(,"analysisDetails":)" + json_quoted(*details);
  if (suppressed) text += std::string(R"(,"isSuppressed":)") + (*suppressed ? "true" : "false");
  return text + '}';
}

// The names come from the caller because a decision does not carry them. The text ends at the
// closing brace, with no newline, and a byte comparison depends on that.
std::string Decision::file_text(std::string_view component, std::string_view vuln_id) const {
  return "{\n  \"component_name\": " + json_quoted(component) + ",\n  \"vuln_id\": " + json_quoted(vuln_id) +
         ",\n  \"analysis_state\": \"" + state + "\",\n  \"analysis_justification\": \"" + justification +
         "\",\n  \"analysis_response\": \"" + response +
         "\",\n  \"analysis_details\": " + json_or_null(details) +
         ",\n  \"is_suppressed\": " + json_or_null(suppressed) + "\n}";
}

// The three enumerated values appear as bare variant names, the strings in quotes. An unset
// optional prints None on one line, a set one spreads over three.
std::string Decision::debug(std::string_view component, std::string_view vuln_id) const {
  return "AnalysisEssentials {\n    component_name: " + json_quoted(component) +
         ",\n    vuln_id: " + json_quoted(vuln_id) + ",\n    analysis_state: " + variant_name(state) +
         ",\n    analysis_justification: " + variant_name(justification) +
         ",\n    analysis_response: " + variant_name(response) +
         ",\n    analysis_details: " + (details ? debug_optional(json_quoted(*details)) : "None") +
         ",\n    is_suppressed: " + (suppressed ? debug_optional(*suppressed ? "true" : "false") : "None") +
         ",\n}";
}

std::string test_uuid(int n) {
  // Room for 36 characters and the terminating null. The number is padded to twelve digits: 101
  // ends the text in 000000000101.
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

// Escapes the quote and the backslash and copies other characters unchanged: a"b becomes "a\"b".
std::string json_quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// One pass over the projects fills three lists: the projects, their vulnerabilities keyed by
// project uuid, and a flat list of analyses. A project without vulnerabilities still gets its key,
// with an empty array.
std::string data_json(const std::vector<TestProject>& projects) {
  std::string listed;
  std::string vulnerabilities;
  std::string analyses;
  for (const TestProject& project : projects) {
    if (!listed.empty()) listed += ',';
    listed += project_json(project);
    if (!vulnerabilities.empty()) vulnerabilities += ',';
    vulnerabilities += '"' + project.uuid + R"(":[)";
    for (std::size_t i = 0; i < project.vulnerabilities.size(); ++i) {
      const TestVulnerability& vulnerability = project.vulnerabilities[i];
      if (i > 0) vulnerabilities += ',';
      vulnerabilities += vulnerability_json(vulnerability, project);
      // value_or returns a vector by value, which the loop keeps alive until it ends; unset
      // components give no rounds.
      for (const TestComponent& component : vulnerability.components.value_or(std::vector<TestComponent>{})) {
        // The component is still listed under its vulnerability; it merely has no analysis record.
        if (!component.analysis) continue;
        // Tests the text rather than an index, because analyses from different projects and
        // vulnerabilities share this list and components may be skipped.
        if (!analyses.empty()) analyses += ',';
        analyses += R"({"project":")" + project.uuid + R"(","component":")" + component.uuid +
                    R"(","vulnerability":")" + vulnerability.uuid + R"(","analysis":)" +
                    component.analysis->analysis_json() + '}';
      }
    }
    vulnerabilities += ']';
  }
  return R"({"projects":[)" + listed + R"(],"vulnerabilities":{)" + vulnerabilities + R"(},"analyses":[)" +
         analyses + "]}";
}

// Needs start first, for the server's address. The checks are EXPECT ones because gtest's fatal
// ASSERT forms cannot be used in a function that returns a value.
RunResult StoreCommandTest::run(std::vector<std::string> args) const {
  RunOptions options;
  options.args = std::move(args);
  options.env = {{"velmoran_frontend_url", frontend_url},
                 {"velmoran_api_url", server_->base_url()},
                 {"velmoran_api_key", "store-test-key"},
                 {"ZARN_VELMORAN_UTILS_CONSOLE_LOG", "off"}};
  // Relative paths given to the tool resolve inside the temporary folder, which is removed with
  // the fixture.
  options.cwd = dir_.path();
  RunResult result = run_binary(options);
  EXPECT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_FALSE(result.timed_out);
  return result;
}

// Keeps the order in which the server lists its requests; the method name must match exactly.
std::vector<velmoran::test::RecordedRequest> StoreCommandTest::requests(std::string_view method) const {
  std::vector<velmoran::test::RecordedRequest> found;
  for (auto& request : server_->requests()) {
    if (request.method == method) found.push_back(std::move(request));
  }
  return found;
}

void StoreCommandTest::write_store_file(std::string_view component, std::string_view vuln_id,
                                        const std::string& text) const {
  // Creates the missing parent too, and does nothing when the folder already exists.
  std::filesystem::create_directories(store());
  // Replaces any earlier file of that name. The text is written as given, so it need not be valid
  // JSON. The temporary stream closes at the end of the statement, so a tool run that follows sees
  // the complete file.
  std::ofstream(store_path(component, vuln_id), std::ios::binary) << text;
}

// An unset active flag compares unequal to true, so it is marked inactive just as false is. A
// project shop at version 1.0 with active true ends in: Project "shop" version 1.0, then a
// newline.
std::string StoreCommandTest::header(const TestProject& project) {
  return std::string(frontend_url) + "/projects/" + project.uuid + " Project " + json_quoted(project.name) +
         " version " + project.version.value_or("(no project version)") +
         (project.active == true ? "" : " (inactive)") + "\n";
}

}  // namespace velmoran_test
