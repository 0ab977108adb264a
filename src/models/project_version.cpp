#include "models/project_version.hpp"

template bool json::read_record(json::Reader&, models::ProjectVersion&);
template void json::write_record(std::string&, const models::ProjectVersion&, json::WriteStyle);
