/*
 * Compiles the DependencyMetrics reader once, to back the header's extern declaration.
 */
#include "models/dependency_metrics.hpp"

template bool json::read_record(json::Reader&, models::DependencyMetrics&);
