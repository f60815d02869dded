/*
 * Converts a catalog entry to and from JSON through field_io. Text is parsed first and then takes
 * the same fromJson path as an element.
 */
#include "models/service_catalog.h"

#include "models/field_io.h"
#include "models/json_read.h"

namespace scrubline {

Json CatalogService::toJson() const
{
    return field_io::writeJson(*this);
}

CatalogService CatalogService::fromJson(simdjson::dom::element element)
{
    return field_io::readJson<CatalogService>(element);
}

CatalogService CatalogService::fromJsonText(std::string_view text)
{
    return fromJson(json_read::parseText(text, FieldTable<CatalogService>::what));
}

} // namespace scrubline
