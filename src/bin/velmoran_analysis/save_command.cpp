#include "velmoran_analysis/save_command.hpp"

#include <cstdio>
#include <cstdlib>

namespace velmoran_analysis {

asio::awaitable<tl::expected<void, Error>> save_project_vulnerability_analysis(
    const apis::Configuration&, std::string_view, const std::optional<std::string>&,
    const std::optional<std::string>&, const re2::RE2*, bool, const std::vector<std::string>&,
    const std::filesystem::path&) {
  // Stand-in until the command lands: there is no error kind for it, so it ends the run itself.
  std::fflush(stdout);
  std::fputs("save is not available yet\n", stderr);
  std::fflush(stderr);
  std::_Exit(1);
  co_return tl::expected<void, Error>{};
}

}  // namespace velmoran_analysis
