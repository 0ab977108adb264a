/*
 * Turns environment variables into the settings the commands run with. One path scans a whole
 * environment block for the three server members, folding names to lower case and collecting
 * values into slots indexed like member_names. Another reads two time bounds by exact name and
 * falls back to the defaults of the HTTP client's settings. Failures of both come back as the same
 * error kind carrying a ready message. The last step combines the server members and a client into
 * the configuration that API calls take.
 */
#include "velmoran_analysis/cli/velmoran_config.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "text/ascii.hpp"
#include "text/debug.hpp"
#include "text/utf8.hpp"

namespace velmoran_analysis {

namespace {

constexpr const char* user_agent = "trelvique v0.2.1";

// Declaration order: the first one missing is the one reported.
constexpr std::array<std::string_view, 3> member_names{"velmoran_frontend_url", "velmoran_api_url",
                                                       "velmoran_api_key"};

// The name in lower case, as far as it can still equal a member name: ASCII letters, and the Kelvin
// sign, the one other character whose lower case is an ASCII letter ("k").
std::string lower_case(std::string_view name) {
  // The sign takes three bytes in UTF-8, so it has to be matched as a sequence before single bytes
  // are lowered.
  constexpr std::string_view kelvin_sign = "\xE2\x84\xAA";
  std::string lower;
  lower.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name.substr(i).starts_with(kelvin_sign)) {
      lower += 'k';
      // Skips two bytes here; the loop's own increment skips the third.
      i += kelvin_sign.size() - 1;
    } else {
      lower += text::ascii_lower(name[i]);
    }
  }
  return lower;
}

Error config_error(std::string loader_text) {
  return Error(error_kind::ConfigFromEnvError{std::move(loader_text)});
}

// Seconds from the variable, or `fallback` when it is unset or empty.
tl::expected<std::chrono::seconds, Error> seconds_from_environment(const char* name,
                                                                   std::chrono::seconds fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  const std::string_view text(value);
  std::int64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Parsing stops at the first byte that is not part of the number, so "30s" yields 30 but leaves
  // end before the "s" and is rejected. Overflow is reported through error; a negative number
  // parses and is caught by the lower bound below.
  const bool whole = error == std::errc{} && end == text.data() + text.size();
  if (!whole || seconds < 1 || seconds > http::ClientSettings::max_timeout.count()) {
    return tl::unexpected(config_error(
        fmt::format("{} must be a whole number of seconds from 1 to {}, not {}", name,
                    http::ClientSettings::max_timeout.count(), text::debug_quoted(text::lossy_utf8(text)))));
  }
  return std::chrono::seconds(seconds);
}

}  // namespace

tl::expected<VelmoranConfig, Error> VelmoranConfig::from_environment(const char* const* environment) {
  std::array<std::optional<std::string>, member_names.size()> values;
  for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // Only the first equals sign separates, so a value may contain further ones.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string name = lower_case(text.substr(0, equals));
    const auto member = std::find(member_names.begin(), member_names.end(), name);
    if (member == member_names.end()) continue;
    auto& value = values[static_cast<std::size_t>(member - member_names.begin())];
    // Names are compared after folding, so VELMORAN_API_KEY next to velmoran_api_key counts as a
    // duplicate, even when both hold the same value.
    if (value) return tl::unexpected(config_error(fmt::format("duplicate field `{}`", *member)));
    const std::string_view found = text.substr(equals + 1);
    // The value may be a secret, so only the name is shown.
    if (!text::is_valid_utf8(found)) {
      return tl::unexpected(config_error(fmt::format("invalid unicode in field {}", *member)));
    }
    value.emplace(found);
  }
  // Runs after the scan, so a duplicate or badly encoded value is reported ahead of a missing
  // member. An empty value fills its slot and counts as present.
  for (std::size_t i = 0; i < member_names.size(); ++i) {
    if (!values[i])
      return tl::unexpected(config_error(fmt::format("missing value for field {}", member_names[i])));
  }
  // Initialisation is by position: the order of member_names must match the order of the struct's
  // members, or values would land in the wrong ones.
  return VelmoranConfig{std::move(*values[0]), std::move(*values[1]), std::move(*values[2])};
}

tl::expected<http::ClientSettings, Error> client_settings_from_environment() {
  http::ClientSettings settings;
  auto connect = seconds_from_environment("ZARN_VELMORAN_UTILS_CONNECT_TIMEOUT", settings.connect_timeout);
  if (!connect) return tl::unexpected(std::move(connect.error()));
  auto stall = seconds_from_environment("ZARN_VELMORAN_UTILS_STALL_TIMEOUT", settings.stall_timeout);
  if (!stall) return tl::unexpected(std::move(stall.error()));
  settings.connect_timeout = *connect;
  settings.stall_timeout = *stall;
  return settings;
}

apis::Configuration client_configuration(const VelmoranConfig& config, std::shared_ptr<http::Client> client) {
  apis::Configuration configuration;
  configuration.base_path = config.velmoran_api_url;
  configuration.user_agent = user_agent;
  configuration.client = std::move(client);
  configuration.api_key = apis::configuration::ApiKey{std::nullopt, config.velmoran_api_key};
  return configuration;
}

}  // namespace velmoran_analysis
