/*
 * Turns a cleaner's stored availability entries into seven editable rows and back. load() folds
 * each weekday's entries into one Day, the setters edit m_days and mark the day as changed, and
 * save() checks the changed working days before it writes. Edits live in m_days, and publish()
 * copies them into the row model. The changed flag decides what is written: an unmarked day gets
 * its stored entries copied back, a marked one is rebuilt from its row.
 */
#include "availability_form.h"

#include <exception>

#include "core/time/ids.h"
#include "core/time/time_window.h"
#include "providers/list_holders.h"
#include "providers/providers.h"
#include "ui/app_context.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

namespace {

// Minutes after midnight of a whole "H:MM" or "HH:MM", or -1.
int minutesOf(const QString &text)
{
    const QString t = text.trimmed();
    const auto time = timeWindowStart(t.toStdString());
    // The size limit turns down longer text even when a time is found in it. "08:30" gives 8 * 60
    // + 30 = 510, while -1 lies below midnight's 0, so failure stays distinct from a real time.
    if (!time || t.size() > 5)
        return -1;
    return time->first * 60 + time->second;
}

} // namespace

AvailabilityForm::AvailabilityForm(QObject *parent)
    : AvailabilityForm(AppContext::hasContainer() ? &AppContext::container() : nullptr, parent)
{}

AvailabilityForm::AvailabilityForm(AppContainer *container, QObject *parent)
    : QObject(parent), m_container(container),
      m_model(new MapListModel({"day", "works", "start", "end", "error"}, this))
{
    for (Day &d : m_days) {
        d.start = QStringLiteral("08:00");
        d.end = QStringLiteral("16:00");
    }
    publish();
}

bool AvailabilityForm::load(const QString &cleanerId)
{
    if (!m_container)
        return false;
    const auto cleaner = findById(*m_container->cleanerList().state(), cleanerId.toStdString());
    if (!cleaner)
        return false;
    m_cleanerId = cleaner->id;
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        Day &d = m_days[i];
        d = Day{false, QStringLiteral("08:00"), QStringLiteral("16:00"), {}, false};
        // The first shift replaces the default hours outright. Merely compared with them, a lone
        // 09:00 to 15:00 shift would show as 08:00 to 16:00. Later shifts widen the span:
        // 08:00-12:00 and 13:00-17:00 show as 08:00-17:00.
        bool first = true;
        for (const CleanerAvailability &a : cleaner->availability) {
            if (a.dayOfWeek != static_cast<std::int64_t>(i + 1) || !a.available)
                continue;
            // Several shifts show as the span from the first start to the last end.
            if (first || minutesOf(qs(a.startTime)) < minutesOf(d.start))
                d.start = qs(a.startTime);
            if (first || minutesOf(qs(a.endTime)) > minutesOf(d.end))
                d.end = qs(a.endTime);
            d.works = true;
            first = false;
        }
    }
    publish();
    return true;
}

void AvailabilityForm::setWorks(int day, bool works)
{
    if (day < 0 || day >= 7 || m_days[static_cast<std::size_t>(day)].works == works)
        return;
    m_days[static_cast<std::size_t>(day)].works = works;
    // The mark stays when the switch is set back, so a day with two shifts turned off and on again
    // is saved as one entry over the shown span.
    m_days[static_cast<std::size_t>(day)].changed = true;
    publish();
}

// Unlike setWorks(), the time setters do not publish: the model keeps the earlier text until the
// next publish(), which save() runs on each attempt.
void AvailabilityForm::setStart(int day, const QString &text)
{
    if (day < 0 || day >= 7 || m_days[static_cast<std::size_t>(day)].start == text)
        return;
    m_days[static_cast<std::size_t>(day)].start = text;
    m_days[static_cast<std::size_t>(day)].changed = true;
}

void AvailabilityForm::setEnd(int day, const QString &text)
{
    if (day < 0 || day >= 7 || m_days[static_cast<std::size_t>(day)].end == text)
        return;
    m_days[static_cast<std::size_t>(day)].end = text;
    m_days[static_cast<std::size_t>(day)].changed = true;
}

void AvailabilityForm::publish()
{
    QList<QVariantList> rows;
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        const Day &d = m_days[i];
        rows.append({weekdayName(static_cast<std::int64_t>(i) + 1), d.works, d.start, d.end, d.error});
    }
    m_model->setRows(std::move(rows));
}

bool AvailabilityForm::save()
{
    bool ok = true;
    for (Day &d : m_days) {
        d.error.clear();
        // Untouched days are written back as stored, so an old entry that would fail these checks
        // cannot block the save.
        if (!d.works || !d.changed)
            continue;
        // Both times count from the same midnight, so a shift running past it is refused: 22:00 to
        // 06:00 is 1320 against 360.
        const int start = minutesOf(d.start), end = minutesOf(d.end);
        if (start < 0 || end < 0)
            d.error = QStringLiteral("Times as HH:MM, for example 08:00");
        else if (start >= end)
            d.error = QStringLiteral("The day must end after it starts");
        ok = ok && d.error.isEmpty();
    }
    publish();
    if (!ok)
        return false;
    const QString failed = QStringLiteral("Could not save the availability");
    if (!AppContext::requireStore(m_container, failed))
        return false;
    try {
        // Read again instead of kept from load(), so the other fields and the untouched days carry
        // what is stored now. The throw for a missing cleaner lands in the catch below and is
        // reported like a failed write.
        const auto stored = findById(*m_container->cleanerList().state(), m_cleanerId);
        if (!stored)
            throw std::runtime_error("the cleaner was deleted");
        Cleaner cleaner = *stored;
        std::vector<CleanerAvailability> week;
        for (std::size_t i = 0; i < m_days.size(); ++i) {
            const Day &d = m_days[i];
            const auto day = static_cast<std::int64_t>(i + 1);
            if (!d.changed) {
                for (const CleanerAvailability &a : stored->availability)
                    if (a.dayOfWeek == day)
                        week.push_back(a);
                continue;
            }
            // A changed day off adds nothing, which drops its stored entries.
            if (d.works)
                week.push_back({.id = newRecordId(),
                                .dayOfWeek = day,
                                .startTime = d.start.trimmed().toStdString(),
                                .endTime = d.end.trimmed().toStdString(),
                                .available = true});
        }
        // Entries for days outside 1..7 (written elsewhere) stay as they were.
        for (const CleanerAvailability &a : stored->availability)
            if (a.dayOfWeek < 1 || a.dayOfWeek > 7)
                week.push_back(a);
        cleaner.availability = std::move(week);
        m_container->cleanerList().updateCleaner(cleaner);
    } catch (const std::exception &e) {
        AppContext::reportFailure(failed, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace scrubline
