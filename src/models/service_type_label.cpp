/*
 * Maps a service type to its display text. The returned views point at string literals, so they
 * stay valid for the whole run.
 */
#include "models/service_type_label.h"

namespace scrubline {

std::string_view serviceTypeDisplayName(ServiceType type)
{
    switch (type) {
    case ServiceType::standardClean: return "Standard Clean";
    case ServiceType::deepClean: return "Deep Clean";
    case ServiceType::moveInOut: return "Move In/Out";
    case ServiceType::postConstruction: return "Post Construction";
    case ServiceType::carpetCleaning: return "Carpet Cleaning";
    case ServiceType::windowCleaning: return "Window Cleaning";
    case ServiceType::turnoverClean: return "Turnover Clean";
    case ServiceType::custom: return "Custom";
    }
    // Reached only by a value without a case, such as one cast from a stray integer.
    return "Standard Clean";
}

} // namespace scrubline
