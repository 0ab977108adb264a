/*
 * Compiles the ComponentProperty reader once, to back the header's extern declaration.
 */
#include "models/component_property.hpp"

template bool json::read_record(json::Reader&, models::ComponentProperty&);
