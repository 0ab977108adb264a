/*
 * Compiles both the reader and the writer of ApiKey once.
 */
#include "models/api_key.hpp"

template bool json::read_record(json::Reader&, models::api_key::ApiKey&);
template void json::write_record(json::Output&, const models::api_key::ApiKey&, json::WriteStyle);
