#pragma once
// The walk that save and apply share: every finding of one project version, with the server's analysis of
// it and the store file that its component name and vulnerability id map to.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "apis/configuration.hpp"
#include "models/analysis.hpp"
#include "models/component.hpp"
#include "models/project.hpp"
#include "models/vulnerability.hpp"
#include "velmoran_analysis/store/analysis_store.hpp"
#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

struct StoreFinding {
  const models::Vulnerability& vulnerability;
  const models::Component& component;
  std::optional<models::Analysis> analysis;  // the server's; none when it has none
  StorePath path;
};

using StoreFindingHandler = std::function<asio::awaitable<tl::expected<void, Error>>(StoreFinding&)>;

// Prints the project version's header line, then hands its findings to the handler in the server's order,
// each one fully handled before the next is looked up. Fails with the Error of the first failed request or
// handler call.
[[nodiscard]] asio::awaitable<tl::expected<void, Error>> walk_store_findings(
    const apis::Configuration& velmoran_config, std::string_view velmoran_frontend_url,
    const models::Project& project, std::string_view project_uuid,
    const std::filesystem::path& analysis_store, const StoreFindingHandler& handler);

}  // namespace velmoran_analysis
