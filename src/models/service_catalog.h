// The catalog entry: one bookable cleaning service.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/time/stamp.h"
#include "models/field_table.h"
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

template<> struct FieldTable<CatalogService>
{
    static constexpr std::string_view what = "Catalog service";
    static constexpr std::tuple fields{
        field("id", &CatalogService::id),
        field("name", &CatalogService::name),
        field("description", &CatalogService::description),
        field("basePrice", &CatalogService::basePrice),
        field("estimatedHours", &CatalogService::estimatedHours),
        field("active", &CatalogService::active),
        field("sortOrder", &CatalogService::sortOrder, kKeepDefault),
        field("createdAt", &CatalogService::createdAt),
        field("updatedAt", &CatalogService::updatedAt),
    };
};

} // namespace scrubline
