/*
 * Instantiates the JSON reader that the `LicenseGroup` header declares extern.
 */
#include "models/license_group.hpp"

template bool json::read_record(json::Reader&, models::LicenseGroup&);
