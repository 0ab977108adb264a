/*
 * Compiles the defaulted special members and the JSON reader of `FindingAttribution` where the
 * vulnerability header has made the boxed `Vulnerability` a complete type.
 */
#include "models/finding_attribution.hpp"

#include "models/vulnerability.hpp"

namespace models {

FindingAttribution::FindingAttribution() = default;
FindingAttribution::FindingAttribution(FindingAttribution&&) noexcept = default;
FindingAttribution& FindingAttribution::operator=(FindingAttribution&&) noexcept = default;
FindingAttribution::~FindingAttribution() = default;

}  // namespace models

template bool json::read_record(json::Reader&, models::FindingAttribution&);
