/*
 * Models the reply that carries a token for queued work, and makes it parseable from a text by
 * itself as well as through a reader.
 */
#pragma once

#include <string_view>

#include <tl/expected.hpp>

#include "json/box.hpp"
#include "json/error.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "text/uuid.hpp"

namespace models {

// The server's receipt for a re-analysis it has queued.
struct BomUploadResponse : json::ReadOnly {
  // Held as a parsed UUID and declared required, so a receipt has no tokenless form.
  text::Uuid token;
};

}  // namespace models

template <>
inline constexpr auto json::fields<models::BomUploadResponse> =
    json::record("BomUploadResponse", json::required("token", &models::BomUploadResponse::token));

extern template bool json::read_record(json::Reader&, models::BomUploadResponse&);
extern template tl::expected<models::BomUploadResponse, json::Error> json::from_str(std::string_view);
