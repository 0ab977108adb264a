#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "http/client.hpp"

namespace apis {

namespace configuration {
struct ApiKey {
  std::optional<std::string> prefix;
  std::string key;
};
}  // namespace configuration

// The client configuration, built once per run and lent to every operation. It holds credentials and
// so has no printable form.
struct Configuration {
  std::string base_path;
  std::optional<std::string> user_agent;
  std::shared_ptr<http::Client> client;
  std::optional<std::pair<std::string, std::optional<std::string>>> basic_auth;
  std::optional<std::string> oauth_access_token;
  std::optional<std::string> bearer_access_token;
  std::optional<configuration::ApiKey> api_key;
};

}  // namespace apis
