/*
 * Instantiates the JSON reader and writer that the `Permission` header declares extern.
 */
#include "models/permission.hpp"

template bool json::read_record(json::Reader&, models::Permission&);
template void json::write_record(json::Output&, const models::Permission&, json::WriteStyle);
