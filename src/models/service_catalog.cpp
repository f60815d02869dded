#include "models/service_catalog.h"

#include "models/json_read.h"

namespace scrubline {

namespace {
constexpr std::array<std::string_view, 9> kCatalogMembers = {
    "id", "name", "description", "basePrice", "estimatedHours", "active", "sortOrder",
    "createdAt", "updatedAt"};
}

Json CatalogService::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = name;
    j["description"] = description;
    j["basePrice"] = basePrice;
    j["estimatedHours"] = estimatedHours;
    j["active"] = active;
    j["sortOrder"] = sortOrder;
    j["createdAt"] = createdAt.toIso();
    j["updatedAt"] = updatedAt.toIso();
    return j;
}

CatalogService CatalogService::fromJson(simdjson::dom::element element)
{
    const json_read::Members<9> m(element, "Catalog service", kCatalogMembers);
    CatalogService s;
    s.id = m.string(0);
    s.name = m.string(1);
    s.description = m.string(2);
    s.basePrice = m.number(3);
    s.estimatedHours = m.number(4);
    s.active = m.booleanOr(5, true);
    s.sortOrder = m.integerOr(6, 0);
    s.createdAt = m.stamp(7);
    s.updatedAt = m.stamp(8);
    return s;
}

CatalogService CatalogService::fromJsonText(std::string_view text)
{
    return fromJson(json_read::parseText(text, "Catalog service"));
}

} // namespace scrubline
