#include "models/service_component.hpp"

#if __has_include("models/project.hpp") && __has_include("models/organizational_entity.hpp") && \
    __has_include("models/external_reference.hpp")

#include "models/external_reference.hpp"
#include "models/organizational_entity.hpp"
#include "models/project.hpp"
#include "models/vulnerability.hpp"

namespace models {

ServiceComponent::ServiceComponent() = default;
ServiceComponent::ServiceComponent(ServiceComponent&&) noexcept = default;
ServiceComponent& ServiceComponent::operator=(ServiceComponent&&) noexcept = default;
ServiceComponent::~ServiceComponent() = default;

}  // namespace models

template bool json::read_record(json::Reader&, models::ServiceComponent&);
#endif
