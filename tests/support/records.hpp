#pragma once
// Builders of the server's records for tests: a few facts per project, vulnerability, component and analysis,
// written as the JSON the test server serves. Members come in the order the client writes them, so that tests
// can also compare the bodies it sends with the data they served.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmoran_test {

// The text as a JSON string, between double quotes and escaped where JSON requires it.
[[nodiscard]] std::string json_string(std::string_view text);

// A lower-case UUID text that starts with the group letter and ends with the number, so that tests can make as
// many as they need and tell them apart in messages.
[[nodiscard]] std::string test_uuid(char group, int number);

// One analysis decision, in the server's JSON strings.
struct Decision {
  std::string state = "NOT_AFFECTED";
  std::string justification = "CODE_NOT_REACHABLE";
  std::string response = "WILL_NOT_FIX";
  std::optional<std::string> details{};
  std::optional<bool> suppressed{};

  // The server's Analysis record.
  [[nodiscard]] std::string json() const;
  // The store file holding the decision under these names, byte for byte.
  [[nodiscard]] std::string file_text(std::string_view component, std::string_view vuln_id) const;
  // The multi-line debug form the tool prints for it.
  [[nodiscard]] std::string debug(std::string_view component, std::string_view vuln_id) const;
};

struct Component {
  std::string uuid;
  std::string name;
  std::optional<Decision> analysis{};  // the server's, for the project version that holds the component
};

struct Vulnerability {
  std::string uuid;
  std::string vuln_id;
  std::optional<std::vector<Component>> components{};  // nullopt: no components member
  std::optional<std::string> severity{};                // the JSON string, such as "HIGH"
  std::optional<std::string> title{};
};

struct Project {
  std::string uuid;
  std::string name = "shop";
  std::optional<std::string> version{};
  std::optional<bool> active = true;
  std::optional<std::vector<std::string>> tags{};  // the tags' names; nullopt: no tags member
  std::vector<Vulnerability> vulnerabilities{};
  std::optional<std::string> json_text{};  // served in place of the project's built JSON when given

  // The project's JSON: json_text, or the given members.
  [[nodiscard]] std::string json() const;
};

// The test server's data text: the projects, their vulnerabilities and their components' analyses.
[[nodiscard]] std::string server_data(const std::vector<Project>& projects);

}  // namespace velmoran_test
