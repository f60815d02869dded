// The job reader's fast path against the general decoder: for any text both refuse it, or both
// give the same job (every member, stamps with their zone marking).
#include <optional>

#include <simdjson.h>

#include "core/storage/errors.h"
#include "fuzz_support.h"
#include "models/json_read.h"
#include "models/models.h"

using namespace scrubline;

namespace {

// Every member of the job in its written form; the stamps' local or UTC marking included.
std::string describe(const Job &job)
{
    std::string out = job.toJson().dump();
    auto zone = [&out](const std::optional<Stamp> &s) { out += !s ? 'n' : s->isUtc() ? 'u' : 'l'; };
    zone(job.scheduledDate);
    zone(job.actualStartTime);
    zone(job.actualEndTime);
    zone(job.completedAt);
    zone(job.createdAt);
    zone(job.updatedAt);
    return out;
}

} // namespace

SCRUBLINE_FUZZ_TARGET(job_diff)
{
    const std::string_view input = fuzz::text(data, size);
    std::optional<std::string> fast, general;
    std::string fastError, generalError;
    try {
        fast = describe(Job::fromJsonText(input));
    } catch (const FormatError &e) {
        fastError = e.what();
    }
    try {
        general = describe(Job::fromJson(json_read::parseText(input, "Job")));
    } catch (const FormatError &e) {
        generalError = e.what();
    }
    if (fast.has_value() != general.has_value())
        fuzz::fail("job_diff", fast ? "only the fast reader reads it: " + *fast + "\n  general: " + generalError
                                    : "only the general decoder reads it: " + *general + "\n  fast: " + fastError);
    if (fast && *fast != *general)
        fuzz::fail("job_diff", "the readers disagree:\n  fast:    " + *fast + "\n  general: " + *general);
    if (!fast && fastError != generalError)
        fuzz::fail("job_diff", "different errors:\n  fast:    " + fastError + "\n  general: " + generalError);
    return 0;
}
