/*
 * Turns jobs into calendar events and keeps them up to date in .ics files. jobEvents builds the
 * events, joining each job with its client and property by id, and writeEvents swaps them for the
 * earlier ones in a file. removeEventsExcept clears our events from the other files. The UID
 * suffix ties these steps together: jobEvent appends it, and replaceEvents recognises our events
 * by it.
 */
#include "services/job_calendar.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/time/time_window.h"
#include "models/service_type_label.h"
#include "services/sync/sync_files.h"

namespace scrubline::jobcalendar {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
// A job longer than a year is a typing error; the event stops there.
constexpr double kMaxHours = 24.0 * 366;

// The keys and pointers refer to the records in the list, which must outlive the map. With a
// duplicate id, emplace keeps the first.
template <class T>
std::unordered_map<std::string_view, const T *> byId(const RecordList<T> &list)
{
    std::unordered_map<std::string_view, const T *> map;
    map.reserve(list.size());
    for (const Ref<T> &r : list)
        map.emplace(r->id, r.get());
    return map;
}

template <class T>
const T *find(const std::unordered_map<std::string_view, const T *> &map, std::string_view id)
{
    const auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

bool writeIfChanged(const fs::path &file, const std::string &existing, const std::string &text)
{
    if (text == existing)
        return false;
    std::error_code ec;
    // Read before the write, because afterwards the path names the new file. If reading fails, the
    // permissions are left alone.
    const fs::perms perms = fs::status(file, ec).permissions();
    sync::writeFileAtomically(file, text);
    // The replacement is a new file: give it the old one's permissions back.
    if (!ec)
        fs::permissions(file, perms, ec);
    return true;
}

} // namespace

// The day comes from the local date, as the UTC day can differ near midnight. The hour comes from
// the time window if it gives a start, else from the date itself.
Stamp jobStart(const Job &job)
{
    const CivilTime day = job.scheduledDate.toLocal().fields();
    if (const auto start = timeWindowStart(job.scheduledTime))
        return Stamp::fromLocal(day.year, day.month, day.day, start->first, start->second);
    return Stamp::fromLocal(day.year, day.month, day.day, day.hour, day.minute, day.second);
}

ics::Event jobEvent(const Job &job, const Client *client, const Property *property)
{
    ics::Event e;
    e.uid = job.id.str() + std::string(kUidSuffix);
    e.stamp = job.updatedAt;
    e.start = jobStart(job);
    // Rejects NaN and infinity, which could not be converted to an integer below. 1.5 hours gives
    // 5400 seconds, or 5400000000 microseconds.
    if (std::isfinite(job.estimatedHours) && job.estimatedHours > 0) {
        const double seconds = std::round(std::min(job.estimatedHours, kMaxHours) * 3600);
        e.end = e.start.plusMicros(static_cast<std::int64_t>(seconds) * kMicrosPerSecond);
    }
    e.summary = std::string(serviceTypeDisplayName(job.serviceType));
    if (client) {
        e.summary += " - " + client->fullName();
        // A changed client or property alters the event's text too, so the latest of the change
        // times counts.
        e.stamp = std::max(e.stamp, client->updatedAt);
    }
    if (property) {
        e.location = property->fullAddress();
        e.stamp = std::max(e.stamp, property->updatedAt);
    }
    std::string description = job.jobNumber;
    if (!job.scheduledTime.empty())
        description += "\nTime: " + job.scheduledTime;
    if (job.clientNotes && !job.clientNotes->empty())
        description += "\nNotes: " + *job.clientNotes;
    if (!description.empty())
        e.description = std::move(description);
    return e;
}

std::vector<ics::Event> jobEvents(const RecordList<Job> &jobs, const RecordList<Client> &clients,
                                  const RecordList<Property> &properties)
{
    const auto clientById = byId(clients);
    const auto propertyById = byId(properties);
    std::vector<ics::Event> events;
    events.reserve(jobs.size());
    for (const Ref<Job> &job : jobs) {
        // As writeEvents replaces all our events, leaving a cancelled job out here also takes its
        // earlier event away.
        if (job->status == JobStatus::cancelled)
            continue;
        events.push_back(jobEvent(*job, find(clientById, job->clientId),
                                  find(propertyById, job->propertyId)));
    }
    return events;
}

// Pass the complete set of events: ours that are missing from it disappear. A parse error is
// thrown before anything is written.
bool writeEvents(const fs::path &file, const std::vector<ics::Event> &events)
{
    const std::string existing = sync::readWholeFile(file);
    return writeIfChanged(file, existing, ics::replaceEvents(existing, events, kUidSuffix));
}

void removeEventsExcept(const std::vector<fs::path> &files, const fs::path &keep)
{
    for (const fs::path &file : files) {
        // Paths are compared as spelled, so keep must be written the same way as in files.
        if (file == keep || IcsCalendarPlatform::isReadOnly(file))
            continue;
        try {
            const std::string existing = sync::readWholeFile(file);
            std::size_t removed = 0;
            const std::string text = ics::replaceEvents(existing, {}, kUidSuffix, &removed);
            // Checks the count and not just the text, because replaceEvents also normalises line
            // ends and fills a blank file, which would rewrite files that hold nothing of ours.
            if (removed > 0)
                writeIfChanged(file, existing, text);
        } catch (const std::exception &) {
            // Not ours to repair: a file we cannot read or parse stays as it is.
        }
    }
}

} // namespace scrubline::jobcalendar
