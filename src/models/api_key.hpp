#pragma once

#include <optional>
#include <string>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"

namespace models::api_key {

// A team's API key as the server stores it; not the key this client sends (configuration::ApiKey).
// `key` and `masked_key` are credentials: they go back to the server only inside a project update, and
// the record has no printable form on purpose. The timestamps are the server's texts.
struct ApiKey {
  std::optional<std::string> comment;
  std::optional<std::string> created;
  std::optional<std::string> key;
  std::optional<std::string> last_used;
  std::optional<bool> legacy;
  std::optional<std::string> masked_key;
  std::optional<std::string> public_id;
};

}  // namespace models::api_key

template <>
inline constexpr auto json::fields<models::api_key::ApiKey> =
    json::record("ApiKey", json::optional("comment", &models::api_key::ApiKey::comment),
                 json::optional("created", &models::api_key::ApiKey::created),
                 json::optional("key", &models::api_key::ApiKey::key),
                 json::optional("lastUsed", &models::api_key::ApiKey::last_used),
                 json::optional("legacy", &models::api_key::ApiKey::legacy),
                 json::optional("maskedKey", &models::api_key::ApiKey::masked_key),
                 json::optional("publicId", &models::api_key::ApiKey::public_id));

extern template bool json::read_record(json::Reader&, models::api_key::ApiKey&);
extern template void json::write_record(json::Output&, const models::api_key::ApiKey&, json::WriteStyle);
