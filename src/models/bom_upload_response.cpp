/*
 * Compiles BomUploadResponse's reader and its from_str once for the including files.
 */
#include "models/bom_upload_response.hpp"

template bool json::read_record(json::Reader&, models::BomUploadResponse&);
template tl::expected<models::BomUploadResponse, json::Error> json::from_str(std::string_view);
