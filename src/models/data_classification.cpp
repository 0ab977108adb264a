/*
 * Compiles the DataClassification reader once, to back the header's extern declaration.
 */
#include "models/data_classification.hpp"

template bool json::read_record(json::Reader&, models::DataClassification&);
