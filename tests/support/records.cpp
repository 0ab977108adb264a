#include "support/records.hpp"

#include <cstdio>

namespace velmoran_test {

namespace {

std::string json_bool(bool flag) {
  return flag ? "true" : "false";
}

std::string json_or_null(const std::optional<std::string>& text) {
  return text ? json_string(*text) : "null";
}
std::string json_or_null(const std::optional<bool>& flag) {
  return flag ? json_bool(*flag) : "null";
}

// NOT_AFFECTED reads as NotAffected: each word capitalised, the underscores dropped.
std::string variant_name(std::string_view json_text) {
  std::string name;
  bool word_start = true;
  for (const char c : json_text) {
    if (c == '_') {
      word_start = true;
      continue;
    }
    name += word_start ? c : static_cast<char>(c - 'A' + 'a');
    word_start = false;
  }
  return name;
}

// Decisions in the tests hold no character that the debug form escapes differently from JSON.
std::string debug_optional(const std::string& value) {
  return "Some(\n        " + value + ",\n    )";
}

// Every component names the project it was found in, as the server's do.
std::string component_json(const Component& component, const Project& project) {
  return "{\"classifier\":\"LIBRARY\",\"name\":" + json_string(component.name) +
         ",\"project\":{\"name\":" + json_string(project.name) + ",\"uuid\":\"" + project.uuid +
         "\"},\"uuid\":\"" + component.uuid + "\",\"version\":\"1.0\"}";
}

std::string vulnerability_json(const Vulnerability& vulnerability, const Project& project) {
  std::string out = "{";
  if (vulnerability.components) {
    out += "\"components\":[";
    for (std::size_t i = 0; i < vulnerability.components->size(); ++i) {
      out += (i == 0 ? "" : ",") + component_json((*vulnerability.components)[i], project);
    }
    out += "],";
  }
  if (vulnerability.severity) out += "\"severity\":\"" + *vulnerability.severity + "\",";
  out += "\"source\":\"NVD\",";
  if (vulnerability.title) out += "\"title\":" + json_string(*vulnerability.title) + ",";
  return out + "\"uuid\":\"" + vulnerability.uuid + "\",\"vulnId\":" + json_string(vulnerability.vuln_id) + "}";
}

}  // namespace

std::string json_string(std::string_view text) {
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

std::string test_uuid(char group, int number) {
  char text[37];
  std::snprintf(text, sizeof text, "%c0000000-0000-4000-8000-%012d", group, number);
  return text;
}

std::string Decision::json() const {
  std::string out = "{\"analysisComments\":[]";
  if (details) out += ",\"analysisDetails\":" + json_string(*details);
  out += ",\"analysisJustification\":\"" + justification + "\",\"analysisResponse\":\"" + response +
         "\",\"analysisState\":\"" + state + "\"";
  if (suppressed) out += ",\"isSuppressed\":" + json_bool(*suppressed);
  return out + "}";
}

std::string Decision::file_text(std::string_view component, std::string_view vuln_id) const {
  return "{\n  \"component_name\": " + json_string(component) + ",\n  \"vuln_id\": " + json_string(vuln_id) +
         ",\n  \"analysis_state\": \"" + state + "\",\n  \"analysis_justification\": \"" + justification +
         "\",\n  \"analysis_response\": \"" + response + "\",\n  \"analysis_details\": " + json_or_null(details) +
         ",\n  \"is_suppressed\": " + json_or_null(suppressed) + "\n}";
}

std::string Decision::debug(std::string_view component, std::string_view vuln_id) const {
  return "AnalysisEssentials {\n    component_name: " + json_string(component) +
         ",\n    vuln_id: " + json_string(vuln_id) + ",\n    analysis_state: " + variant_name(state) +
         ",\n    analysis_justification: " + variant_name(justification) +
         ",\n    analysis_response: " + variant_name(response) +
         ",\n    analysis_details: " + (details ? debug_optional(json_string(*details)) : "None") +
         ",\n    is_suppressed: " + (suppressed ? debug_optional(json_bool(*suppressed)) : "None") + ",\n}";
}

std::string Project::json() const {
  if (json_text) return *json_text;
  std::string out = "{";
  if (active) out += "\"active\":" + json_bool(*active) + ",";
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

std::string server_data(const std::vector<Project>& projects) {
  std::string listed;
  std::string vulnerabilities;
  std::string analyses;
  for (const Project& project : projects) {
    listed += (listed.empty() ? "" : ",") + project.json();
    std::string list;
    for (const Vulnerability& vulnerability : project.vulnerabilities) {
      list += (list.empty() ? "" : ",") + vulnerability_json(vulnerability, project);
      for (const Component& component : vulnerability.components.value_or(std::vector<Component>{})) {
        if (!component.analysis) continue;
        analyses += (analyses.empty() ? "" : ",") + std::string("{\"project\":\"") + project.uuid +
                    "\",\"component\":\"" + component.uuid + "\",\"vulnerability\":\"" + vulnerability.uuid +
                    "\",\"analysis\":" + component.analysis->json() + "}";
      }
    }
    vulnerabilities += (vulnerabilities.empty() ? "" : ",") + ("\"" + project.uuid + "\":[" + list + "]");
  }
  return "{\"projects\":[" + listed + "],\"vulnerabilities\":{" + vulnerabilities + "},\"analyses\":[" +
         analyses + "]}";
}

}  // namespace velmoran_test
