#pragma once

#include <cstddef>
#include <optional>
#include <random>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

namespace velmoran::test {

// What the emulation answers to one request.
struct Answer {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
};

// The emulated server's projects, vulnerabilities and analyses; records are kept as compact JSON text so that
// answers are joined, not re-serialised. Safe to use from the server's worker threads.
class ServerState {
 public:
  // Replaces the state by the data text; fails with a message naming the entry that is not usable.
  [[nodiscard]] tl::expected<void, std::string> load(std::string_view data_json);

  // Returns the answer to one request; `path` as received (percent-encoded), `query` decoded and in order.
  [[nodiscard]] Answer answer(std::string_view method, std::string_view path,
                              const std::vector<std::pair<std::string, std::string>>& query,
                              std::string_view body);

  [[nodiscard]] std::optional<std::string> project_json(std::string_view uuid) const;
  [[nodiscard]] std::optional<std::string> analysis_json(std::string_view project, std::string_view component,
                                                         std::string_view vulnerability) const;

 private:
  struct Project {
    std::string uuid;
    std::string name;  // empty when the record has no text name
    bool active = false;
    bool has_parent = false;
    std::string json;
  };

  [[nodiscard]] Answer get_projects(const std::vector<std::pair<std::string, std::string>>& query) const;
  [[nodiscard]] Answer post_project(std::string_view body);
  [[nodiscard]] Answer get_vulnerabilities(std::string_view project_uuid) const;
  [[nodiscard]] Answer get_analysis(const std::vector<std::pair<std::string, std::string>>& query) const;
  [[nodiscard]] Answer put_analysis(std::string_view body);
  [[nodiscard]] Answer analyze(std::string_view project_uuid);
  void put_project(Project project);

  mutable std::shared_mutex mutex_;
  std::vector<Project> projects_;  // in data order: the list is served in this order
  std::unordered_map<std::string, std::size_t> project_index_;
  std::unordered_map<std::string, std::string> vulnerabilities_;  // project uuid -> JSON array
  std::unordered_map<std::string, std::string> analyses_;         // analysis_key() -> JSON object
  std::mt19937_64 random_{std::random_device{}()};
};

}  // namespace velmoran::test
