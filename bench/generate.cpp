// Writes the benchmark data files to standard output, deterministically:
//   velmoran_bench_generate projects N          N project versions, no vulnerabilities
//   velmoran_bench_generate findings P V C      P project versions of V vulnerabilities of C components each,
//                                               an analysis for every finding
//   velmoran_bench_generate large-answer BYTES  one project version with a vulnerability answer of ~BYTES
//   velmoran_bench_generate answer BYTES        a bare vulnerability answer of ~BYTES
//   velmoran_bench_generate answer-without-components BYTES   the same without the components members
// and the files bench/loopback.sh serves from nginx:
//   velmoran_bench_generate project-page         the one project version "bench-app" 1.0.0
//   velmoran_bench_generate lookup-answer N      its vulnerabilities, with N components in all
//   velmoran_bench_generate analysis             the analysis every lookup gets
//   velmoran_bench_generate lookup-paths N       the paths of the N lookups, one a line

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "vulnerability_data.hpp"

namespace {

std::optional<std::size_t> number(const char* text) {
  const std::string_view view(text);
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (error != std::errc{} || end != view.data() + view.size()) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* usage =
      "usage: velmoran_bench_generate projects N | findings P V C | large-answer BYTES | answer BYTES |\n"
      "       answer-without-components BYTES | project-page | lookup-answer N | analysis | lookup-paths N\n";
  if (argc < 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::string_view mode = argv[1];
  std::optional<std::size_t> values[3];
  for (int i = 2; i < argc && i < 5; ++i) values[i - 2] = number(argv[i]);
  std::string out;
  if (mode == "projects" && argc == 3 && values[0]) {
    out = bench::server_data(*values[0], 0, 0);
  } else if (mode == "findings" && argc == 5 && values[0] && values[1] && values[2]) {
    out = bench::server_data(*values[0], *values[1], *values[2]);
  } else if (mode == "large-answer" && argc == 3 && values[0]) {
    out = bench::large_answer_server_data(*values[0]);
  } else if (mode == "answer" && argc == 3 && values[0]) {
    out = bench::vulnerability_list_answer(*values[0]);
  } else if (mode == "answer-without-components" && argc == 3 && values[0]) {
    out = bench::vulnerability_list_answer(*values[0], false);
  } else if (mode == "project-page" && argc == 2) {
    out = bench::project_page_answer();
  } else if (mode == "lookup-answer" && argc == 3 && values[0]) {
    out = bench::lookup_vulnerability_answer(*values[0]);
  } else if (mode == "analysis" && argc == 2) {
    out = bench::analysis_answer();
  } else if (mode == "lookup-paths" && argc == 3 && values[0]) {
    out = bench::lookup_paths(*values[0]);
  } else {
    std::fputs(usage, stderr);
    return 2;
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fputs("velmoran_bench_generate: cannot write the data\n", stderr);
    return 1;
  }
  return 0;
}
