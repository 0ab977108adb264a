/*
 * Instantiates the JSON reader and writer that the `OrganizationalEntity` header declares extern.
 */
#include "models/organizational_entity.hpp"

template bool json::read_record(json::Reader&, models::OrganizationalEntity&);
template void json::write_record(json::Output&, const models::OrganizationalEntity&, json::WriteStyle);
