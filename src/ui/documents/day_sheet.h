// The day sheet: what each cleaner needs for one day's jobs, to carry on paper or read on a
// phone. One column in large type; a section per cleaner (each starts a page, so a printed
// sheet can be handed out), the day's jobs in time order with their time window, number,
// client and phone, address, access notes, service and hours, the client's notes and the
// checklist. Cancelled jobs are left out.
#pragma once

#include <QDate>
#include <QPageSize>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "models/models.h"
#include "ui/lists/record_index.h"

class QPagedPaintDevice;

namespace scrubline {

struct DaySheetTask
{
    QString text;
    bool done = false;
};

struct DaySheetJob
{
    QString timeWindow;  // "09:00-11:00", as booked
    QString jobNumber;
    QString service;     // "Standard Clean"
    QString hours;       // "2.0h"
    QString clientName;  // "Unknown client" when the client is gone
    QString clientPhone; // may be empty
    QString address;     // Property::fullAddress, "No address" when the property is gone
    QString accessNotes;
    QString clientNotes;
    std::vector<DaySheetTask> tasks; // in checklist order
};

struct DaySheetSection
{
    QString title; // the cleaner's name, or "Unassigned"
    std::vector<DaySheetJob> jobs;
};

struct DaySheet
{
    QString dayText;      // "Tuesday, March 3, 2026"
    QString businessName; // may be empty
    std::vector<DaySheetSection> sections; // only sections with jobs

    std::size_t jobCount() const;
};

struct DaySheetSources
{
    const RecordList<Job> &jobs;
    const RecordList<Cleaner> &cleaners;
    const RecordIndex<Client> &clients;
    const RecordIndex<Property> &properties;
};

// The jobs on that local day that are not cancelled, by scheduledDate then scheduledTime.
// With a cleaner id: that cleaner's jobs, one section (none when they have no job that day or
// are not found). Without: a section per cleaner with jobs that day, by name, and last
// "Unassigned" for jobs that name no cleaner who is still on the list. A job with two cleaners
// is in both their sections.
DaySheet buildDaySheet(const DaySheetSources &from, QDate day,
                       const std::optional<std::string> &cleanerId);

// Paints every page; returns how many (0 when the device cannot be painted on).
int paintDaySheet(QPagedPaintDevice &device, const DaySheet &sheet);

// Writes the PDF whole or not at all; false, with the reason in *error, when it cannot.
bool writeDaySheetPdf(const QString &path, const DaySheet &sheet, const QPageSize &pageSize,
                      QString *error);

} // namespace scrubline
