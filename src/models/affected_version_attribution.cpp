/*
 * Compiles the AffectedVersionAttribution reader once, to back the header's extern declaration.
 */
#include "models/affected_version_attribution.hpp"

template bool json::read_record(json::Reader&, models::AffectedVersionAttribution&);
