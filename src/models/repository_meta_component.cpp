/*
 * Instantiates the JSON reading of RepositoryMetaComponent that the header declares extern.
 */
#include "models/repository_meta_component.hpp"

template bool json::read_record(json::Reader&, models::RepositoryMetaComponent&);
