#include "models/analysis_request.hpp"

template void json::write_record(std::string&, const models::AnalysisRequest&, json::WriteStyle);
