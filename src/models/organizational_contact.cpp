/*
 * Instantiates the JSON reader and writer that the `OrganizationalContact` header declares extern.
 */
#include "models/organizational_contact.hpp"

template bool json::read_record(json::Reader&, models::OrganizationalContact&);
template void json::write_record(json::Output&, const models::OrganizationalContact&, json::WriteStyle);
