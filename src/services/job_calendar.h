// Jobs as events of the user's calendar: one event per job that is not cancelled, its UID made
// from the job id so a rewrite replaces it instead of adding a second one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "models/models.h"
#include "services/ics_calendar.h"

namespace scrubline {

namespace jobcalendar {

// Every UID we write ends with this; events with other UIDs are not ours and are kept.
inline constexpr std::string_view kUidSuffix = "@scrubline";

// The local day of scheduledDate at the time that starts scheduledTime ("09:00-11:00"); when
// the window names no time, scheduledDate's own time of day.
Stamp jobStart(const Job &job);

// The job's event: "Deep Clean - Jane Doe", the property's address, the job number, time window
// and the client's notes; it lasts estimatedHours (no end for hours that are not positive).
// client and property may be null (deleted records).
ics::Event jobEvent(const Job &job, const Client *client, const Property *property);

// The events of every job that is not cancelled, in the list's order.
std::vector<ics::Event> jobEvents(const RecordList<Job> &jobs, const RecordList<Client> &clients,
                                  const RecordList<Property> &properties);

// Puts the events into the calendar file in place of the ones written before, keeping every
// other event. Writes only when the text changes; returns whether it wrote. Throws when the file
// cannot be read, is no calendar, or cannot be written (the file then stays as it was).
bool writeEvents(const std::filesystem::path &file, const std::vector<ics::Event> &events);

// Takes our events out of every calendar file of the folder except `keep` (the link moved to
// another calendar). Files that hold none, or cannot be read or written, are left alone.
void removeEventsExcept(const std::vector<std::filesystem::path> &files,
                        const std::filesystem::path &keep);

} // namespace jobcalendar
} // namespace scrubline
