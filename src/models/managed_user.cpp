/*
 * Instantiates the JSON reader and writer that the `ManagedUser` header declares extern.
 */
#include "models/managed_user.hpp"

template bool json::read_record(json::Reader&, models::ManagedUser&);
template void json::write_record(json::Output&, const models::ManagedUser&, json::WriteStyle);
