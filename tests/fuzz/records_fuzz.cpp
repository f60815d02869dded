// A record text of any collection, as a box file or another device holds it: every record type
// either reads it or throws FormatError. What a type reads it must write back in a form it reads
// again to the same record (a record that cannot be read back is lost at the next load).
#include <simdjson.h>

#include "core/storage/errors.h"
#include "fuzz_support.h"
#include "models/models.h"
#include "models/service_catalog.h"

using namespace scrubline;

namespace {

template <class T>
void roundTrip(std::string_view input, const char *type)
{
    std::string written;
    try {
        written = T::fromJsonText(input).toJson().dump();
    } catch (const FormatError &) {
        return;
    }
    std::string again;
    try {
        again = T::fromJsonText(written).toJson().dump();
    } catch (const FormatError &e) {
        fuzz::fail("records", std::string(type) + " cannot read what it wrote: " + e.what() +
                                  "\n  written: " + written);
    }
    if (again != written)
        fuzz::fail("records", std::string(type) + " reads its own text differently:\n  first:  " +
                                  written + "\n  second: " + again);
}

} // namespace

SCRUBLINE_FUZZ_TARGET(records)
{
    const std::string_view input = fuzz::text(data, size);
    roundTrip<Client>(input, "Client");
    roundTrip<Property>(input, "Property");
    roundTrip<Invoice>(input, "Invoice");
    roundTrip<Cleaner>(input, "Cleaner");
    roundTrip<CatalogService>(input, "CatalogService");
    roundTrip<RecurringJob>(input, "RecurringJob");
    // Jobs have the fast reader too; job_diff holds the two readers to each other.
    roundTrip<Job>(input, "Job");
    return 0;
}
