/*
 * Instantiates the JSON reading and writing of ProjectVersion that the header declares extern.
 */
#include "models/project_version.hpp"

template bool json::read_record(json::Reader&, models::ProjectVersion&);
template void json::write_record(json::Output&, const models::ProjectVersion&, json::WriteStyle);
