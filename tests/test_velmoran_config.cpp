/*
 * Feeds made-up environment blocks to VelmoranConfig::from_environment() and checks the three
 * values it reads, or the exact error message. The last test turns a complete config into the API
 * client's configuration and checks that nothing is added or changed on the way. Names are matched
 * without regard to letter case, while values are taken as they are.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmoran_analysis/cli/velmoran_config.hpp"

namespace velmoran_analysis {
namespace {

// The block has the shape of the C environment: pointers to "name=value" strings with a null
// pointer at the end. They point into entries, which outlives the call.
tl::expected<VelmoranConfig, Error> read(const std::vector<std::string>& entries) {
  std::vector<const char*> environment;
  for (const auto& entry : entries) environment.push_back(entry.c_str());
  // Marks the end of the block; without it the reader would run past the array.
  environment.push_back(nullptr);
  return VelmoranConfig::from_environment(environment.data());
}

const std::vector<std::string> complete = {"velmoran_frontend_url=https://ui.example/",
                                           "velmoran_api_url=https://api.example/",
                                           "velmoran_api_key=secret"};

TEST(VelmoranConfig, ReadsTheThreeMembersInAnyLetterCase) {
  // An empty value counts as set, spaces around a value are kept, and a longer name that merely
  // starts with velmoran_api_key is not taken for it.
  const auto config =
      read({"PATH=/usr/bin", "Velmoran_Frontend_Url=https://ui.example",
            "VELMORAN_API_URL=", "velmoran_api_key= spaced key ", "velmoran_api_key_extra=ignored"});
  ASSERT_TRUE(config) << config.error().to_string();
  EXPECT_EQ(config->velmoran_frontend_url, "https://ui.example");
  EXPECT_EQ(config->velmoran_api_url, "");
  EXPECT_EQ(config->velmoran_api_key, " spaced key ");
}

TEST(VelmoranConfig, Failures) {
  const struct {
    const char* what;
    // Some literals are split after a hex escape because the next letter, E or c, is itself a hex
    // digit and would be read as part of the escape.
    std::vector<std::string> entries;
    // Of several missing fields the first is named, in the order front end, API URL, key. A
    // duplicate comes before a missing field: the Kelvin sign case also lacks both URLs.
    const char* message;
  } cases[] = {
      {"none set", {"HOME=/root"}, "missing value for field velmoran_frontend_url"},
      {"only the front end", {"velmoran_frontend_url=x"}, "missing value for field velmoran_api_url"},
      {"no key",
       {"velmoran_api_url=x", "velmoran_frontend_url=y"},
       "missing value for field velmoran_api_key"},
      {"two letter cases",
       {"VELMORAN_API_URL=a", "velmoran_api_url=b", "velmoran_frontend_url=y", "velmoran_api_key=k"},
       "duplicate field `velmoran_api_url`"},
      {"Kelvin sign lower-cases to k",
       {"velmoran_api_key=a",
        "VELMORAN_API_\xE2\x84\xAA"
        "EY=b"},
       "duplicate field `velmoran_api_key`"},
      {"key not UTF-8",
       {"velmoran_frontend_url=y", "velmoran_api_url=x",
        "velmoran_api_key=s\xff"
        "cret"},
       "invalid unicode in field velmoran_api_key"},
  };
  for (const auto& c : cases) {
    const auto config = read(c.entries);
    ASSERT_FALSE(config) << c.what;
    // as() gives a null pointer if the error is of another kind.
    ASSERT_NE(config.error().as<error_kind::ConfigFromEnvError>(), nullptr) << c.what;
    EXPECT_EQ(config.error().to_string(),
              std::string("error reading velmoran config from environment: ") + c.message)
        << c.what;
  }
}

TEST(VelmoranConfig, IgnoresOtherEntriesWhateverTheirBytes) {
  auto entries = complete;
  // Put in front, so they are there before the needed entries: a name and values that are not
  // UTF-8, and an entry without "=".
  entries.insert(entries.begin(), {"BROKEN\xff=\xfe\xff", "OTHER=\xc0\xaf", "no equals sign"});
  const auto config = read(entries);
  ASSERT_TRUE(config) << config.error().to_string();
  EXPECT_EQ(config->velmoran_api_key, "secret");
}

TEST(ClientConfiguration, UsesTheApiUrlUnchangedAndTheKeyWithoutPrefix) {
  const auto config = read(complete);
  ASSERT_TRUE(config);
  const apis::Configuration configuration = client_configuration(*config, nullptr);
  // The slash at the end is kept.
  EXPECT_EQ(configuration.base_path, "https://api.example/");
  EXPECT_EQ(configuration.user_agent, "trelvique v0.2.1");
  ASSERT_TRUE(configuration.api_key);
  EXPECT_EQ(configuration.api_key->prefix, std::nullopt);
  EXPECT_EQ(configuration.api_key->key, "secret");
  EXPECT_FALSE(configuration.basic_auth);
  EXPECT_FALSE(configuration.oauth_access_token);
  EXPECT_FALSE(configuration.bearer_access_token);
}

}  // namespace
}  // namespace velmoran_analysis
