// The catalog entry: one bookable cleaning service.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/time/stamp.h"
#include "models/record.h"

namespace scrubline {

struct CatalogService
{
    std::string id;
    std::string name;
    std::string description;
    double basePrice = 0.0;
    double estimatedHours = 0.0;
    bool active = true;
    std::int64_t sortOrder = 0;
    Stamp createdAt;
    Stamp updatedAt;

    // All nine members in table order; prices and hours with a fraction (120.0).
    Json toJson() const;
    // Missing "active" reads as true, missing "sortOrder" as 0; "basePrice" and
    // "estimatedHours" accept integers; "sortOrder" must be an integer.
    static CatalogService fromJson(simdjson::dom::element element);
    static CatalogService fromJsonText(std::string_view text);
};

} // namespace scrubline
