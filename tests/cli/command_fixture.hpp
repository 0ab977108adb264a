#pragma once
// What the command tests share: the test server's data text built from a few facts per record (in the
// compact member order the client writes, so that tests can also compare the bodies it sends), and a fixture
// that serves such data and runs the built tool against it.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run_binary.hpp"
#include "server/test_server.hpp"

namespace velmoran_test {

// The text as a JSON string, escaped where JSON requires it.
inline std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

// A lower-case UUID text whose last group is the number, so that tests can make as many as they need.
inline std::string test_uuid(char group, int number) {
  char text[37];
  std::snprintf(text, sizeof text, "%c0000000-0000-4000-8000-%012d", group, number);
  return text;
}

struct ProjectData {
  ProjectData(std::string uuid, std::string name, std::optional<std::string> version,
              std::optional<bool> active = true, std::optional<std::vector<std::string>> tags = std::nullopt)
      : uuid(std::move(uuid)),
        name(std::move(name)),
        version(std::move(version)),
        active(active),
        tags(std::move(tags)) {}

  std::string uuid;
  std::string name;
  std::optional<std::string> version;
  std::optional<bool> active = true;
  std::optional<std::vector<std::string>> tags;

  // The project's JSON: the given members in the record's declaration order.
  [[nodiscard]] std::string json() const {
    std::string out = "{";
    if (active) out += std::string("\"active\":") + (*active ? "true" : "false") + ",";
    out += "\"name\":" + json_string(name);
    if (tags) {
      out += ",\"tags\":[";
      for (std::size_t i = 0; i < tags->size(); ++i) {
        out += (i == 0 ? "" : ",") + std::string("{\"name\":") + json_string((*tags)[i]) + "}";
      }
      out += "]";
    }
    out += ",\"uuid\":\"" + uuid + "\"";
    if (version) out += ",\"version\":" + json_string(*version);
    return out + "}";
  }
};

struct ComponentData {
  std::string uuid;
  std::string name;
};

struct VulnerabilityData {
  std::string uuid;
  std::string vuln_id;
  std::optional<std::string> severity;  // the JSON string, such as "HIGH"
  std::optional<std::string> title;
  std::optional<std::vector<ComponentData>> components;  // nullopt: no components member

  // The vulnerability's JSON; every component names the project it was found in, as the server's do.
  [[nodiscard]] std::string json(const ProjectData& project) const {
    std::string out = "{";
    if (components) {
      out += "\"components\":[";
      for (std::size_t i = 0; i < components->size(); ++i) {
        const ComponentData& component = (*components)[i];
        out += (i == 0 ? "" : ",");
        out += "{\"classifier\":\"LIBRARY\",\"name\":" + json_string(component.name) +
               ",\"project\":{\"name\":" + json_string(project.name) + ",\"uuid\":\"" + project.uuid +
               "\"},\"uuid\":\"" + component.uuid + "\",\"version\":\"1.0\"}";
      }
      out += "],";
    }
    if (severity) out += "\"severity\":\"" + *severity + "\",";
    out += "\"source\":\"NVD\",";
    if (title) out += "\"title\":" + json_string(*title) + ",";
    out += "\"uuid\":\"" + uuid + "\",\"vulnId\":" + json_string(vuln_id) + "}";
    return out;
  }
};

// One analysis decision as the server answers it.
struct AnalysisData {
  std::string project;
  std::string component;
  std::string vulnerability;
  std::string state = "NOT_AFFECTED";
  std::string justification = "CODE_NOT_REACHABLE";
  std::string response = "WILL_NOT_FIX";
  std::optional<std::string> details;
  std::optional<bool> suppressed;

  [[nodiscard]] std::string json() const {
    std::string out = "{\"analysisComments\":[]";
    if (details) out += ",\"analysisDetails\":" + json_string(*details);
    out += ",\"analysisJustification\":\"" + justification + "\",\"analysisResponse\":\"" + response +
           "\",\"analysisState\":\"" + state + "\"";
    if (suppressed) out += std::string(",\"isSuppressed\":") + (*suppressed ? "true" : "false");
    return out + "}";
  }
};

struct ServerData {
  struct Entry {
    ProjectData project;
    std::optional<std::string> project_json;  // replaces the project's built JSON when given
    std::vector<VulnerabilityData> vulnerabilities;
  };
  std::vector<Entry> entries;
  std::vector<AnalysisData> analyses;

  // Adds the project and returns it, for its vulnerabilities to be added.
  Entry& add(ProjectData project) {
    return entries.emplace_back(Entry{std::move(project), std::nullopt, {}});
  }

  [[nodiscard]] std::string json() const {
    std::string projects;
    std::string vulnerabilities;
    for (const Entry& entry : entries) {
      projects += (projects.empty() ? "" : ",") + entry.project_json.value_or(entry.project.json());
      std::string list;
      for (const VulnerabilityData& vulnerability : entry.vulnerabilities) {
        list += (list.empty() ? "" : ",") + vulnerability.json(entry.project);
      }
      vulnerabilities +=
          (vulnerabilities.empty() ? "" : ",") + std::string("\"") + entry.project.uuid + "\":[" + list + "]";
    }
    std::string stored;
    for (const AnalysisData& analysis : analyses) {
      stored += (stored.empty() ? "" : ",") + std::string("{\"project\":\"") + analysis.project +
                "\",\"component\":\"" + analysis.component + "\",\"vulnerability\":\"" +
                analysis.vulnerability + "\",\"analysis\":" + analysis.json() + "}";
    }
    return "{\"projects\":[" + projects + "],\"vulnerabilities\":{" + vulnerabilities + "},\"analyses\":[" +
           stored + "]}";
  }
};

// An answer given in place of the server's emulation.
inline velmoran::test::Override answer(int status, std::string content_type, std::string body) {
  velmoran::test::Override o;
  o.status = status;
  o.content_type = std::move(content_type);
  o.body = std::move(body);
  return o;
}

inline constexpr const char* frontend_url = "https://ui.example";

// Serves the data (set before the first run) and runs the tool against it.
class CommandTest : public ::testing::Test {
 protected:
  // Runs the tool with the arguments; `extra_env` adds to or replaces the configuration variables.
  RunResult run(std::vector<std::string> args, const std::map<std::string, std::string>& extra_env = {}) {
    RunOptions options;
    options.args = std::move(args);
    options.env = {{"velmoran_frontend_url", frontend_url},
                   {"velmoran_api_url", server().base_url()},
                   {"velmoran_api_key", "command-test-key"}};
    for (const auto& [name, value] : extra_env) options.env[name] = value;
    options.cwd = dir_.path();
    RunResult result = run_binary(options);
    EXPECT_TRUE(result.failure.empty()) << result.failure;
    EXPECT_FALSE(result.timed_out);
    return result;
  }

  // Replaces the data; the next run starts a fresh server with it.
  void serve(ServerData data) {
    server_.reset();
    data_ = std::move(data);
  }

  // The server, started with the data on first use.
  velmoran::test::TestServer& server() {
    if (!server_) server_ = std::make_unique<velmoran::test::TestServer>(data_.json());
    return *server_;
  }

  // The requests received on the path, in order; a path ending in '*' matches every path it starts.
  std::vector<velmoran::test::RecordedRequest> requests(std::string_view method, std::string_view path) {
    std::vector<velmoran::test::RecordedRequest> matching;
    const bool prefix = !path.empty() && path.back() == '*';
    const std::string_view stem = prefix ? path.substr(0, path.size() - 1) : path;
    for (auto& request : server().requests()) {
      const bool path_matches = prefix ? request.path.starts_with(stem) : request.path == stem;
      if (request.method == method && path_matches) matching.push_back(std::move(request));
    }
    return matching;
  }

  ServerData data_;
  TempDir dir_;  // the tool's working directory, so that no .env of the tree is found

 private:
  std::unique_ptr<velmoran::test::TestServer> server_;
};

}  // namespace velmoran_test
