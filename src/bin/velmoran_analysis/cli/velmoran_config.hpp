#pragma once
// The server's addresses and key, read from the environment, and the client configuration made of them.

#include <memory>
#include <string>

#include <tl/expected.hpp>

#include "apis/configuration.hpp"
#include "http/client.hpp"
#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

struct VelmoranConfig {
  std::string velmoran_frontend_url;
  std::string velmoran_api_url;
  std::string velmoran_api_key;

  // The three members from the "NAME=value" entries of `environment` (null-terminated, like environ),
  // names matched in any letter case, values taken unchanged. Fails with ConfigFromEnvError when a
  // member is given twice, its value is not UTF-8 text, or, after all entries, a member is missing.
  // Entries with other names are ignored, whatever bytes they hold.
  [[nodiscard]] static tl::expected<VelmoranConfig, Error> from_environment(const char* const* environment);
};

// The HTTP client's time bounds from ZARN_VELMORAN_UTILS_CONNECT_TIMEOUT and
// ZARN_VELMORAN_UTILS_STALL_TIMEOUT (seconds; unset or empty: the client's defaults). Fails with
// ConfigFromEnvError naming the variable when its value is not a whole number from 1 to the client's largest
// bound.
[[nodiscard]] tl::expected<http::ClientSettings, Error> client_settings_from_environment();

// The client configuration for the server: the API URL as base path, the tool's user agent, the given
// HTTP client and the key without prefix; cannot fail.
[[nodiscard]] apis::Configuration client_configuration(const VelmoranConfig& config,
                                                       std::shared_ptr<http::Client> client);

}  // namespace velmoran_analysis
