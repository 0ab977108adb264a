/*
 * Compiles the AnalysisRequest writer once, to back the header's extern declaration.
 */
#include "models/analysis_request.hpp"

template void json::write_record(json::Output&, const models::AnalysisRequest&, json::WriteStyle);
