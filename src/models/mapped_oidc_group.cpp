/*
 * Instantiates the JSON reader and writer that the `MappedOidcGroup` header declares extern.
 */
#include "models/mapped_oidc_group.hpp"

template bool json::read_record(json::Reader&, models::MappedOidcGroup&);
template void json::write_record(json::Output&, const models::MappedOidcGroup&, json::WriteStyle);
