// velmoran_bench_yardstick FILE [--runs N] [--reader typed-simdjson|records]
// Reads a vulnerability answer from FILE into std::vector<models::Vulnerability>, N times (default 11), and
// prints the median time of the parse alone (reading the file and releasing the records are not timed),
// its rate, and the process's peak RSS. "typed-simdjson" is the yardstick (bench/typed_simdjson.hpp);
// "records" is the project's own reader in the same process, for comparison.

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "json/read.hpp"
// Every record the vulnerability record nests must be complete here.
#include "models/affected_component.hpp"
#include "models/affected_version_attribution.hpp"
#include "models/analysis.hpp"
#include "models/analysis_comment.hpp"
#include "models/analysis_justification.hpp"
#include "models/analysis_request.hpp"
#include "models/analysis_response.hpp"
#include "models/analysis_state.hpp"
#include "models/api_key.hpp"
#include "models/bom_upload_response.hpp"
#include "models/component.hpp"
#include "models/component_property.hpp"
#include "models/cwe.hpp"
#include "models/data_classification.hpp"
#include "models/dependency_metrics.hpp"
#include "models/external_reference.hpp"
#include "models/finding_attribution.hpp"
#include "models/ldap_user.hpp"
#include "models/license.hpp"
#include "models/license_group.hpp"
#include "models/managed_user.hpp"
#include "models/mapped_ldap_group.hpp"
#include "models/mapped_oidc_group.hpp"
#include "models/oidc_group.hpp"
#include "models/oidc_user.hpp"
#include "models/organizational_contact.hpp"
#include "models/organizational_entity.hpp"
#include "models/permission.hpp"
#include "models/project.hpp"
#include "models/project_metadata.hpp"
#include "models/project_metrics.hpp"
#include "models/project_property.hpp"
#include "models/project_version.hpp"
#include "models/repository_meta_component.hpp"
#include "models/service_component.hpp"
#include "models/tag.hpp"
#include "models/team.hpp"
#include "models/vulnerability.hpp"
#include "models/vulnerability_alias.hpp"
#include "typed_simdjson.hpp"

namespace {

// Returns the milliseconds of one parse, or a negative number when it failed.
double parse_once(std::string_view reader, const simdjson::padded_string& text) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<models::Vulnerability> records;
  bool ok = false;
  if (reader == "typed-simdjson") {
    ok = bench::typed::read_list(text, records) == simdjson::SUCCESS;
  } else {
    auto read = json::from_str<std::vector<models::Vulnerability>>(std::string_view(text));
    ok = read.has_value();
    if (ok) records = std::move(*read);
  }
  const auto end = std::chrono::steady_clock::now();
  if (!ok || records.empty()) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: velmoran_bench_yardstick FILE [--runs N] [--reader typed-simdjson|records]\n", stderr);
    return 2;
  }
  int runs = 11;
  std::string_view reader = "typed-simdjson";
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    if (name == "--runs") {
      std::from_chars(value.data(), value.data() + value.size(), runs);
    } else if (name == "--reader" && (value == "typed-simdjson" || value == "records")) {
      reader = value;
    } else {
      std::fprintf(stderr, "unknown option %s %s\n", argv[i], argv[i + 1]);
      return 2;
    }
  }
  simdjson::padded_string text;
  if (auto error = simdjson::padded_string::load(argv[1]).get(text)) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], simdjson::error_message(error));
    return 1;
  }
  std::vector<double> times;
  for (int i = 0; i < std::max(runs, 1); ++i) {
    const double ms = parse_once(reader, text);
    if (ms < 0) {
      std::fprintf(stderr, "%s could not read %s\n", std::string(reader).c_str(), argv[1]);
      return 1;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double mb = static_cast<double>(text.size()) / 1e6;
  std::printf("%s: %.1f MB, median parse %.1f ms (%.0f MB/s) over %zu runs, peak RSS %.1f MB (%.2fx)\n",
              std::string(reader).c_str(), mb, median, mb / (median / 1e3), times.size(),
              static_cast<double>(usage.ru_maxrss) * 1024 / 1e6,
              static_cast<double>(usage.ru_maxrss) * 1024 / static_cast<double>(text.size()));
  return 0;
}
