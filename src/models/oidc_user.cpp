/*
 * Instantiates the JSON reader and writer that the `OidcUser` header declares extern.
 */
#include "models/oidc_user.hpp"

template bool json::read_record(json::Reader&, models::OidcUser&);
template void json::write_record(json::Output&, const models::OidcUser&, json::WriteStyle);
