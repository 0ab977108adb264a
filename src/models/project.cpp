/*
 * Instantiates the JSON reader and writer for `Project`, plus text parsing of one project or a
 * list.
 */
#include "models/project.hpp"

template bool json::read_record(json::Reader&, models::Project&);
template void json::write_record(json::Output&, const models::Project&, json::WriteStyle);
template tl::expected<models::Project, json::Error> json::from_str(std::string_view);
template tl::expected<std::vector<models::Project>, json::Error> json::from_str(std::string_view);
