/*
 * Drives a calendar that shows a month, two weeks or one week, together with the jobs of the
 * selected day. Days are plain integers counted from 1970-01-01, which turns paging and range
 * checks into simple arithmetic. The focused day decides which page is shown, and the selected day
 * decides which jobs are listed; paging moves only the focus. Navigation changes these days first,
 * then places the page, rebuilds the cells and emits signals, because the cells are computed from
 * the page start. Changes to the job list rebuild cells and jobs, while client and property
 * changes only refresh the names in the job rows.
 */
#include "calendar_view_model.h"

#include <QStringList>

#include <algorithm>

#include "core/time/date_format.h"
#include "core/time/stamp.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

namespace {

// The defaults are the date of day number 0.
struct Civil
{
    int year = 1970;
    int month = 1;
    int day = 1;
};

Civil civilOf(std::int64_t day)
{
    Civil c;
    civilFromDays(day, c.year, c.month, c.day);
    return c;
}

// 0 = Sunday ... 6 = Saturday (1970-01-01 was a Thursday).
int weekdayOf(std::int64_t day)
{
    // Day 0 must give 4, hence the offset. The second +7 and %7 are for days before 1970, where
    // the C++ remainder can be negative: day -5 gives -1, which becomes 6, a Saturday.
    return static_cast<int>(((day + 4) % 7 + 7) % 7);
}

// The first day of the month `months` after the one holding `day`.
std::int64_t firstOfMonth(std::int64_t day, int months = 0)
{
    const Civil c = civilOf(day);
    // Months are counted in one running number, so steps across a year end need no special case.
    // January 2025 with months = -1 gives 24299, which splits into year 2024 and month 12.
    const std::int64_t index = std::int64_t{c.year} * 12 + (c.month - 1) + months;
    // Division truncates toward zero, so a negative index is shifted first to round down. Index -1
    // gives year -1 and month 12.
    const std::int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
    return daysFromCivil(year, static_cast<unsigned>(index - year * 12 + 1), 1);
}

// A local stamp inside the day, for the date texts: noon, since some zones skip a midnight.
Stamp noonOf(std::int64_t day)
{
    const Civil c = civilOf(day);
    return Stamp::fromLocal(c.year, c.month, c.day, 12);
}

QString dayText(std::int64_t day)
{
    return qs(formatDate(noonOf(day), "yMMMMd"));
}

QString countText(std::size_t count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" job") : QStringLiteral(" jobs"));
}

} // namespace

CalendarViewModel::CalendarViewModel(QObject *parent)
    : CalendarViewModel(AppContext::container(), parent)
{
}

CalendarViewModel::CalendarViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // The range is fixed here, with kRangeDays on each side of the day of construction. It does
    // not move when midnight passes, while todayDay() does.
    const std::int64_t today = todayDay();
    m_rangeFirst = today - kRangeDays;
    m_rangeLast = today + kRangeDays;
    m_focused = m_selected = today;

    m_weekdays = new MapListModel({"label", "weekend"}, this);
    QList<QVariantList> weekdayRows;
    for (int wd = 0; wd < 7; ++wd) // weekdayShort counts Monday as 1 and Sunday as 7
        weekdayRows.append({weekdayShort(wd == 0 ? 7 : wd), wd == 0 || wd == 6});
    m_weekdays->setRows(weekdayRows);

    // rebuildCells() appends its values in this order.
    m_cells = new MapListModel({"day", "iso", "inMonth", "weekend", "today", "selected",
                                "outOfRange", "style", "dots", "accessibleName"},
                               this);
    // The names must stand in the order of the row constants that jobRowData() switches on.
    m_dayJobs = new RecordListModel<Job>(
        {"jobId", "clientName", "serviceLine", "propertyName", "statusLabel", "statusTone",
         "rowName", "repeats"},
        [this](const Job &j, int role) { return jobRowData(j, role); }, this);

    // The indexes must exist before onJobsChanged() fills the job rows, because jobRowData() uses
    // them without checking.
    m_clientIndex = RecordIndex<Client>::of(container.clientList().state());
    m_propertyIndex = RecordIndex<Property>::of(container.propertyList().state());
    connect(&container.jobList(), &ListHolderBase::changed, this,
            &CalendarViewModel::onJobsChanged);
    connect(&container.clientList(), &ListHolderBase::changed, this,
            &CalendarViewModel::onLookupsChanged);
    connect(&container.propertyList(), &ListHolderBase::changed, this,
            &CalendarViewModel::onLookupsChanged);

    // The page start has to be set before onJobsChanged(), whose cells are counted from it.
    placePage();
    onJobsChanged();
}

CalendarViewModel::~CalendarViewModel() = default;

QString CalendarViewModel::labelOf(Format format)
{
    switch (format) {
    case Format::month:
        return QStringLiteral("Month");
    case Format::twoWeeks:
        return QStringLiteral("2 weeks");
    case Format::week:
        return QStringLiteral("Week");
    }
    return QStringLiteral("Month");
}

CalendarViewModel::Format CalendarViewModel::following(Format format)
{
    switch (format) {
    case Format::month:
        return Format::twoWeeks;
    case Format::twoWeeks:
        return Format::week;
    case Format::week:
        return Format::month;
    }
    return Format::month;
}

QString CalendarViewModel::isoOf(std::int64_t day)
{
    const Civil c = civilOf(day);
    return QString::asprintf("%04d-%02d-%02d", c.year, c.month, c.day);
}

// The Sunday on or before the day; a Sunday is its own week start.
std::int64_t CalendarViewModel::weekStart(std::int64_t day)
{
    return day - weekdayOf(day);
}

// The clock is read on each call, so a new day shows at the next rebuild of the cells.
std::int64_t CalendarViewModel::todayDay() const
{
    return localDayOf(Stamp(m_container.clock().nowMicros(), false));
}

// The focused day names the month, since the first cell of a month grid often belongs to the month
// before.
QString CalendarViewModel::monthTitle() const
{
    return qs(formatDate(noonOf(m_focused), "yMMMM"));
}

QString CalendarViewModel::previousText() const
{
    switch (m_format) {
    case Format::twoWeeks:
        return QStringLiteral("Previous 2 weeks");
    case Format::week:
        return QStringLiteral("Previous week");
    case Format::month:
        break;
    }
    return QStringLiteral("Previous month");
}

QString CalendarViewModel::nextText() const
{
    switch (m_format) {
    case Format::twoWeeks:
        return QStringLiteral("Next 2 weeks");
    case Format::week:
        return QStringLiteral("Next week");
    case Format::month:
        break;
    }
    return QStringLiteral("Next month");
}

QString CalendarViewModel::selectedDayText() const
{
    return dayText(m_selected);
}

QString CalendarViewModel::jobCountText() const
{
    return countText(static_cast<std::size_t>(m_dayJobs->rowCount()));
}

std::int64_t CalendarViewModel::pageLast() const
{
    return pageLastFrom(m_pageFirst);
}

// In the month format the argument is not used and the end comes from the focused day. For March
// 2025 the last day is Monday the 31st, its week starts on March 30, and the grid ends on April 5.
// With a grid start of February 23 that makes 42 cells.
std::int64_t CalendarViewModel::pageLastFrom(std::int64_t first) const
{
    if (m_format == Format::month) // through the Saturday of the month's last week
        return weekStart(firstOfMonth(m_focused, 1) - 1) + 6;
    return first + 7 * weeksShown() - 1;
}

// In the month format the target is the first of the next (or previous) month, else the first
// day of the next page of weeks.
std::int64_t CalendarViewModel::pageAfterMove(int step) const
{
    // Counting from the first of the month avoids short month trouble: January 31 plus one step is
    // February 1.
    if (m_format == Format::month)
        return firstOfMonth(m_focused, step);
    return m_pageFirst + std::int64_t{step} * 7 * weeksShown();
}

// Tells whether a page starting at this day holds at least one day that can be chosen. In the
// month format the argument is expected to be the first of a month, as pageAfterMove() returns it.
bool CalendarViewModel::pageHasRangeDay(std::int64_t first) const
{
    // A month counts by its own days, not the neighbours' days its grid shows.
    const std::int64_t last = m_format == Format::month ? firstOfMonth(first, 1) - 1
                                                        : first + 7 * weeksShown() - 1;
    return last >= m_rangeFirst && first <= m_rangeLast;
}

// Moves m_pageFirst so that the focused day is on the page. With two weeks from March 2, 2025,
// focusing March 16 starts a page there, while focusing March 1 gives February 16 to March 1. The
// week formats keep the current start when they can, so callers wanting a fresh page set
// m_pageFirst beforehand.
void CalendarViewModel::placePage()
{
    if (m_format == Format::month) {
        m_pageFirst = weekStart(firstOfMonth(m_focused));
        return;
    }
    // Weeks: the page stays while the focused day is on it; a day beyond it starts the next
    // page, a day before it ends the previous one.
    if (m_focused > pageLast())
        m_pageFirst = weekStart(m_focused);
    else if (m_focused < m_pageFirst)
        m_pageFirst = weekStart(m_focused) - 7 * (weeksShown() - 1);
}

// Returns false for a cell that is not on the page or is out of range, and true otherwise, even if
// the day was already chosen. Choosing a neighbouring month's day in the month format turns the
// page to that month.
bool CalendarViewModel::chooseDay(int cellIndex)
{
    const std::int64_t day = m_pageFirst + cellIndex;
    if (cellIndex < 0 || day > pageLast() || !inRange(day))
        return false;
    // Focus and selection are compared separately, since moveMonth() can leave them on different
    // days. Both must be compared before they are overwritten.
    const bool moved = day != m_focused;
    const bool selected = day != m_selected;
    m_focused = m_selected = day;
    placePage();
    rebuildCells();
    if (moved)
        emit pageChanged();
    if (selected) {
        emit selectionChanged();
        rebuildDayJobs();
    }
    return true;
}

// Pages by the current format, not always by a month. Only the focus moves; the selected day and
// its jobs stay.
bool CalendarViewModel::moveMonth(int step)
{
    const std::int64_t target = pageAfterMove(step);
    if (step == 0 || !pageHasRangeDay(target))
        return false;
    // The target can lie before the range when only the later part of its page is inside. The
    // check above ensures that the clamped day is still on that page.
    m_focused = std::clamp(target, m_rangeFirst, m_rangeLast);
    // Placing a week page by its focused day would go wrong backwards: from a two-week page at
    // March 16 the target is March 2, but placePage() would make that the last week and start on
    // February 23.
    if (m_format == Format::month)
        placePage();
    else
        m_pageFirst = target;
    rebuildCells();
    emit pageChanged();
    return true;
}

// Steps from the focused day and takes the selection along. A step beyond the range is refused as
// a whole, not shortened to the last allowed day.
bool CalendarViewModel::moveFocus(int days)
{
    const std::int64_t day = m_focused + days;
    if (days == 0 || !inRange(day))
        return false;
    m_focused = m_selected = day;
    placePage();
    rebuildCells();
    emit pageChanged();
    emit selectionChanged();
    rebuildDayJobs();
    return true;
}

void CalendarViewModel::nextFormat()
{
    m_format = following(m_format);
    // Puts the focused day's week at the top of a week page. Without this a month grid from
    // February 23 with March 5 focused would keep its start in the two-week format instead of
    // beginning on March 2. In the month format placePage() overwrites the value.
    m_pageFirst = weekStart(m_focused);
    placePage();
    rebuildCells();
    emit formatChanged();
    emit pageChanged();
}

void CalendarViewModel::goToToday()
{
    // Today can fall outside the range once the object has lived longer than kRangeDays, so it is
    // clamped to the nearest allowed day.
    const std::int64_t today = std::clamp(todayDay(), m_rangeFirst, m_rangeLast);
    const bool selected = today != m_selected;
    m_focused = m_selected = today;
    m_pageFirst = weekStart(today);
    placePage();
    rebuildCells();
    emit pageChanged();
    if (selected) {
        emit selectionChanged();
        rebuildDayJobs();
    }
}

// An error does not empty the calendar by itself: cells and rows are still built from what the job
// list holds. The error text is stored first, so handlers of dayJobsChanged() find it up to date.
void CalendarViewModel::onJobsChanged()
{
    const auto &holder = m_container.jobList();
    m_errorText = holder.error() ? qs(*holder.error()) : QString();
    rebuildCells();
    rebuildDayJobs();
}

void CalendarViewModel::onLookupsChanged()
{
    // The new indexes must be in place before the refresh, which reads names through them. The
    // cells show only counts and status tones, so they need no rebuild.
    m_clientIndex = RecordIndex<Client>::of(m_container.clientList().state());
    m_propertyIndex = RecordIndex<Property>::of(m_container.propertyList().state());
    m_dayJobs->refreshAll(); // names look into these lists
}

// Finds the day's jobs by binary search, which needs the job list sorted by ascending
// scheduledDate. The results keep that order and point into the list, so they must not be kept
// past a change to it.
std::vector<const Ref<Job> *> CalendarViewModel::jobsOn(std::int64_t day) const
{
    // The day's instants lie within a day and a zone's offset (under 26 hours) of its local
    // midnight; the exact local day sorts out the rest.
    constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000;
    constexpr std::int64_t kSpread = 26LL * 3600 * 1000000;
    const auto &jobs = m_container.jobList().list();
    const auto at = [&](std::int64_t micros) {
        return std::lower_bound(jobs.begin(), jobs.end(), micros,
                                [](const Ref<Job> &j, std::int64_t m) {
                                    return j->scheduledDate.micros() < m;
                                });
    };
    std::vector<const Ref<Job> *> out;
    // The window runs from 26 hours before the day's UTC start to 26 hours after its UTC end, 76
    // hours in all, with the end excluded.
    const auto end = at((day + 1) * kMicrosPerDay + kSpread);
    for (auto it = at(day * kMicrosPerDay - kSpread); it != end; ++it)
        if (localDayOf((*it)->scheduledDate) == day)
            out.push_back(&*it);
    return out;
}

void CalendarViewModel::rebuildCells()
{
    const std::int64_t today = todayDay();
    const Civil focused = civilOf(m_focused);
    const std::int64_t last = pageLast();
    QList<QVariantList> rows;
    rows.reserve(static_cast<qsizetype>(last - m_pageFirst + 1));
    for (std::int64_t day = m_pageFirst; day <= last; ++day) {
        const Civil c = civilOf(day);
        const int wd = weekdayOf(day);
        const bool inMonth = c.year == focused.year && c.month == focused.month;
        const bool weekend = wd == 0 || wd == 6;
        const bool outOfRange = !inRange(day);
        const bool isToday = day == today;
        const bool selected = day == m_selected;
        QString style;
        // The first match wins, so the order is the priority. A selected Saturday that is also
        // today gets "selected", while its weekend and today columns both remain true.
        if (outOfRange)
            style = QStringLiteral("disabled");
        else if (selected)
            style = QStringLiteral("selected");
        else if (isToday)
            style = QStringLiteral("today");
        else if (!inMonth)
            style = QStringLiteral("outside");
        else if (weekend)
            style = QStringLiteral("weekend");
        else
            style = QStringLiteral("normal");

        QStringList dots;
        std::size_t count = 0;
        if (!outOfRange) {
            const auto jobs = jobsOn(day);
            count = jobs.size();
            // Dots stop at kMaxDots, but count keeps the full number for the accessible name.
            for (auto j = jobs.begin(); j != jobs.end() && dots.size() < kMaxDots; ++j)
                dots << jobStatusTone((**j)->status);
        }
        rows.append({c.day, isoOf(day), inMonth, weekend, isToday, selected, outOfRange, style,
                     dots, dayText(day) + QStringLiteral(", ") + countText(count)});
    }
    m_cells->setRows(std::move(rows));
}

void CalendarViewModel::rebuildDayJobs()
{
    // The rows are replaced before the signal because jobCountText() reads the model's row count.
    m_dayJobs->setRowsFrom(jobsOn(m_selected));
    emit dayJobsChanged();
}

QVariant CalendarViewModel::jobRowData(const Job &j, int role) const
{
    // The first column has the role Qt::UserRole + 1, so this yields a column number starting at
    // 0. A role that matches no column ends in an invalid QVariant.
    switch (role - Qt::UserRole - 1) {
    case JobId:
        return qs(j.id);
    case ClientName: {
        // A client that is not found gets a visible placeholder, but a missing property gives an
        // empty text, which the row name then leaves out.
        const Client *c = m_clientIndex->byId(j.clientId);
        return c ? qs(c->fullName()) : QStringLiteral("Unknown Client");
    }
    case ServiceLine:
        return serviceTypeLabel(j.serviceType) + QStringLiteral(" | ") + qs(j.scheduledTime);
    case PropertyName: {
        const Property *p = m_propertyIndex->byId(j.propertyId);
        return p ? qs(p->name) : QString();
    }
    case StatusLabel:
        return jobStatusLabel(j.status);
    case StatusTone:
        return jobStatusTone(j.status);
    case RowName: {
        QStringList parts;
        for (int r : {ClientName, ServiceLine, PropertyName, StatusLabel}) {
            // The row name is joined from the other columns by calling this method again, with the
            // role offset added back. RowName must stay out of the list above, or the call would
            // never end.
            const QString part = jobRowData(j, r + Qt::UserRole + 1).toString();
            if (!part.isEmpty())
                parts << part;
        }
        if (j.recurringJobId)
            parts << QStringLiteral("repeat cleaning");
        return parts.join(QStringLiteral(", "));
    }
    case Repeats:
        return j.recurringJobId.has_value();
    }
    return {};
}

} // namespace scrubline
