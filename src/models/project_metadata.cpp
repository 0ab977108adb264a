/*
 * Instantiates the JSON reader and writer that the `ProjectMetadata` header declares extern.
 */
#include "models/project_metadata.hpp"

template bool json::read_record(json::Reader&, models::ProjectMetadata&);
template void json::write_record(json::Output&, const models::ProjectMetadata&, json::WriteStyle);
