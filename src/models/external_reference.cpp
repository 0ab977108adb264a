/*
 * Compiles both the reader and the writer of ExternalReference once.
 */
#include "models/external_reference.hpp"

template bool json::read_record(json::Reader&, models::ExternalReference&);
template void json::write_record(json::Output&, const models::ExternalReference&, json::WriteStyle);
