/*
 * Instantiates the JSON reader and writer that the `LdapUser` header declares extern.
 */
#include "models/ldap_user.hpp"

template bool json::read_record(json::Reader&, models::LdapUser&);
template void json::write_record(json::Output&, const models::LdapUser&, json::WriteStyle);
