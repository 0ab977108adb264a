/*
 * Instantiates the JSON reading and writing of Team that the header declares extern.
 */
#include "models/team.hpp"

template bool json::read_record(json::Reader&, models::Team&);
template void json::write_record(json::Output&, const models::Team&, json::WriteStyle);
