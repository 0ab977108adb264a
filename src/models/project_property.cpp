/*
 * Instantiates the JSON reading and writing of ProjectProperty that the header declares extern.
 */
#include "models/project_property.hpp"

template bool json::read_record(json::Reader&, models::ProjectProperty&);
template void json::write_record(json::Output&, const models::ProjectProperty&, json::WriteStyle);
