/*
 * Instantiates the JSON reader and writer that the `ProjectMetrics` header declares extern.
 */
#include "models/project_metrics.hpp"

template bool json::read_record(json::Reader&, models::ProjectMetrics&);
template void json::write_record(json::Output&, const models::ProjectMetrics&, json::WriteStyle);
