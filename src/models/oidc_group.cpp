/*
 * Instantiates the JSON reader and writer that the `OidcGroup` header declares extern.
 */
#include "models/oidc_group.hpp"

template bool json::read_record(json::Reader&, models::OidcGroup&);
template void json::write_record(json::Output&, const models::OidcGroup&, json::WriteStyle);
