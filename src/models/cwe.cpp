/*
 * Compiles the Cwe reader once, to back the header's extern declaration.
 */
#include "models/cwe.hpp"

template bool json::read_record(json::Reader&, models::Cwe&);
