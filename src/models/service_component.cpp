/*
 * Defines the special members of ServiceComponent and instantiates its JSON reading.
 */
#include "models/service_component.hpp"

#include "models/external_reference.hpp"
#include "models/organizational_entity.hpp"
#include "models/project.hpp"
#include "models/vulnerability.hpp"

namespace models {

// Defaulted here because destroying or moving the members needs the full types from the includes
// above.
ServiceComponent::ServiceComponent() = default;
ServiceComponent::ServiceComponent(ServiceComponent&&) noexcept = default;
ServiceComponent& ServiceComponent::operator=(ServiceComponent&&) noexcept = default;
ServiceComponent::~ServiceComponent() = default;

}  // namespace models

template bool json::read_record(json::Reader&, models::ServiceComponent&);
