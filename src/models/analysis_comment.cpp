/*
 * Compiles the AnalysisComment reader once, to back the header's extern declaration.
 */
#include "models/analysis_comment.hpp"

template bool json::read_record(json::Reader&, models::AnalysisComment&);
