/*
 * Compiles Component's special members and reader here, where the headers below complete the types
 * that component.hpp merely declares.
 */
#include "models/component.hpp"

#include "models/external_reference.hpp"
#include "models/organizational_contact.hpp"
#include "models/organizational_entity.hpp"
#include "models/project.hpp"
#include "models/vulnerability.hpp"

namespace models {

// Defaulting these in the header would need the nested types complete there.
Component::Component() = default;
Component::Component(Component&&) noexcept = default;
Component& Component::operator=(Component&&) noexcept = default;
Component::~Component() = default;

}  // namespace models

template bool json::read_record(json::Reader&, models::Component&);
