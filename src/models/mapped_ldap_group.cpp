/*
 * Instantiates the JSON reader and writer that the `MappedLdapGroup` header declares extern.
 */
#include "models/mapped_ldap_group.hpp"

template bool json::read_record(json::Reader&, models::MappedLdapGroup&);
template void json::write_record(json::Output&, const models::MappedLdapGroup&, json::WriteStyle);
