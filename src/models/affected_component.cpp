/*
 * Instantiates the JSON reader for AffectedComponent, which the header declares extern.
 */
#include "models/affected_component.hpp"

template bool json::read_record(json::Reader&, models::AffectedComponent&);
