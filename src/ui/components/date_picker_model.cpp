/*
 * Presents one month as a fixed grid of days for a date picker, with a selected day and optional
 * first and last bounds. Each cell is worked out on request from gridStart plus its row, so
 * nothing is stored per day and a change needs only refreshCells. Selection changes pass through
 * setSelectedDate, which clamps to the bounds and turns the grid to the new day's month. The month
 * shown is separate state: browsing with showMonthOffset leaves the selection alone. An invalid
 * bound means that side is open.
 */
#include "date_picker_model.h"

#include <QLocale>

namespace scrubline {

namespace {

// Titles and texts use US English whatever the system locale is.
const QLocale &usLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

DatePickerModel::DatePickerModel(QObject *parent) : QAbstractListModel(parent)
{
    // Read once; a picker left open past midnight learns the new day only through setToday.
    m_today = QDate::currentDate();
    m_selected = m_today;
    m_year = m_today.year();
    m_month = m_today.month();
}

int DatePickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kCells;
}

QVariant DatePickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= kCells)
        return {};
    const QDate date = gridStart().addDays(index.row());
    switch (role) {
    case DayRole:
        return date.day();
    case DateRole:
        return date;
    case InMonthRole:
        return date.month() == m_month && date.year() == m_year;
    case SelectableRole:
        return isSelectable(date);
    case SelectedRole:
        return date == m_selected;
    case TodayRole:
        return date == m_today;
    default:
        return {};
    }
}

QHash<int, QByteArray> DatePickerModel::roleNames() const
{
    return {{DayRole, "day"},           {DateRole, "date"},         {InMonthRole, "inMonth"},
            {SelectableRole, "selectable"}, {SelectedRole, "selected"}, {TodayRole, "isToday"}};
}

// An invalid date is ignored. If the clamped date is already selected nothing happens, so a grid
// browsed to another month stays there.
void DatePickerModel::setSelectedDate(QDate date)
{
    if (!date.isValid())
        return;
    date = clamp(date);
    if (date == m_selected)
        return;
    m_selected = date;
    emit selectedDateChanged();
    if (date.month() != m_month || date.year() != m_year)
        showMonthOf(date);
    else
        refreshCells();
}

// An invalid date lifts the bound.
void DatePickerModel::setFirstDate(QDate date)
{
    if (date == m_first)
        return;
    m_first = date;
    emit rangeChanged();
    // Selecting the same day again clamps it to the new bound; it changes only if it now falls
    // outside.
    setSelectedDate(m_selected);
    refreshCells();
    // Sent even when the month stays the same, since canShowPreviousMonth depends on the bound.
    emit monthChanged();
}

void DatePickerModel::setLastDate(QDate date)
{
    if (date == m_last)
        return;
    m_last = date;
    emit rangeChanged();
    setSelectedDate(m_selected);
    refreshCells();
    emit monthChanged();
}

void DatePickerModel::setToday(QDate date)
{
    if (date == m_today)
        return;
    m_today = date;
    emit todayChanged();
    refreshCells();
}

QString DatePickerModel::monthTitle() const
{
    return usLocale().toString(QDate(m_year, m_month, 1), QStringLiteral("MMMM yyyy"));
}

QString DatePickerModel::selectedText() const
{
    return usLocale().toString(m_selected, QStringLiteral("ddd, MMM d, yyyy"));
}

// With a first day of March 10, April can go back because April 1 is later, but March cannot.
bool DatePickerModel::canShowPreviousMonth() const
{
    return !m_first.isValid() || QDate(m_year, m_month, 1) > m_first;
}

// With March shown, a last day of April 1 allows the next month and March 31 does not.
bool DatePickerModel::canShowNextMonth() const
{
    const QDate firstOfMonth(m_year, m_month, 1);
    return !m_last.isValid() || firstOfMonth.addMonths(1) <= m_last;
}

// Sunday first, matching the columns that gridStart lays out.
QStringList DatePickerModel::weekdayLabels() const
{
    return {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
            QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S")};
}

QString DatePickerModel::selectedIso() const
{
    return m_selected.toString(Qt::ISODate);
}

// Text that does not parse leaves the selection as it was, whereas in setFirstIso and setLastIso
// it removes the bound.
void DatePickerModel::setSelectedIso(const QString &iso)
{
    setSelectedDate(QDate::fromString(iso, Qt::ISODate));
}

QString DatePickerModel::firstIso() const
{
    return m_first.toString(Qt::ISODate);
}

void DatePickerModel::setFirstIso(const QString &iso)
{
    setFirstDate(QDate::fromString(iso, Qt::ISODate));
}

QString DatePickerModel::lastIso() const
{
    return m_last.toString(Qt::ISODate);
}

void DatePickerModel::setLastIso(const QString &iso)
{
    setLastDate(QDate::fromString(iso, Qt::ISODate));
}

// Both bounds are themselves selectable.
bool DatePickerModel::isSelectable(QDate date) const
{
    if (!date.isValid())
        return false;
    if (m_first.isValid() && date < m_first)
        return false;
    if (m_last.isValid() && date > m_last)
        return false;
    return true;
}

// A month starting on Wednesday (3) begins its grid three days earlier; one starting on Sunday
// gives 7 % 7 = 0 and begins on the 1st.
QDate DatePickerModel::gridStart() const
{
    const QDate first(m_year, m_month, 1);
    // Qt counts Monday as 1 and Sunday as 7; the grid starts on Sunday.
    return first.addDays(-(first.dayOfWeek() % 7));
}

// A step beyond a bound stops at the bound, unlike select, which refuses such a day.
void DatePickerModel::moveDays(int days)
{
    setSelectedDate(m_selected.addDays(days));
}

void DatePickerModel::moveMonths(int months)
{
    // QDate::addMonths keeps the day where it exists and otherwise takes the month's last day.
    setSelectedDate(m_selected.addMonths(months));
}

bool DatePickerModel::select(QDate date)
{
    if (!isSelectable(date))
        return false;
    setSelectedDate(date);
    return true;
}

// Cells of the neighbouring months can be chosen too; the grid then turns to that month.
bool DatePickerModel::selectCell(int row)
{
    if (row < 0 || row >= kCells)
        return false;
    return select(gridStart().addDays(row));
}

void DatePickerModel::setup(const QString &selectedIso, const QString &firstIso,
                            const QString &lastIso)
{
    // The bounds first, so the selection is clamped against the new range only.
    m_first = {};
    m_last = {};
    setFirstIso(firstIso);
    setLastIso(lastIso);
    // The setters stay silent when a new bound is empty like the reset one, so a removed bound is
    // announced here.
    emit rangeChanged();
    const QDate selected = QDate::fromString(selectedIso, Qt::ISODate);
    setSelectedDate(selected.isValid() ? selected : m_today);
    // Needed when the selection did not change, as setSelectedDate then leaves the month shown
    // alone.
    showMonthOf(m_selected);
}

// Refuses a month lying wholly outside the bounds. With a first day of March 10, March can be
// shown since it ends on the 31st, but February cannot.
void DatePickerModel::showMonthOffset(int months)
{
    const QDate target = QDate(m_year, m_month, 1).addMonths(months);
    const QDate lastOfTarget = target.addMonths(1).addDays(-1);
    if (m_first.isValid() && lastOfTarget < m_first)
        return;
    if (m_last.isValid() && target > m_last)
        return;
    showMonthOf(target);
}

// With first May 20 and last May 10, both May 15 and May 25 become May 20.
QDate DatePickerModel::clamp(QDate date) const
{
    // A reversed range has no valid day; keep the first bound then.
    if (m_first.isValid() && date < m_first)
        return m_first;
    if (m_last.isValid() && date > m_last)
        return m_first.isValid() && m_first > m_last ? m_first : m_last;
    return date;
}

void DatePickerModel::showMonthOf(QDate date)
{
    m_year = date.year();
    m_month = date.month();
    refreshCells();
    emit monthChanged();
}

void DatePickerModel::refreshCells()
{
    // The number of cells is fixed, so a change of month is a data change over all rows and needs
    // no model reset.
    emit dataChanged(index(0), index(kCells - 1));
}

} // namespace scrubline
