/*
 * Instantiates the JSON reading and writing of Tag that the header declares extern.
 */
#include "models/tag.hpp"

template bool json::read_record(json::Reader&, models::Tag&);
template void json::write_record(json::Output&, const models::Tag&, json::WriteStyle);
