/*
 * Compiles Analysis's reader and its from_str once for the including files.
 */
#include "models/analysis.hpp"

template bool json::read_record(json::Reader&, models::Analysis&);
template tl::expected<models::Analysis, json::Error> json::from_str(std::string_view);
