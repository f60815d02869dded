// The calendar section: a month (or two-week, or week) grid from Sunday with up to three status
// dots per day, the ±365-day range from the moment the screen was built, and the jobs of the
// selected day below it. Days are local calendar days: a job sits on the local day of its
// instant, and moving by days counts dates, never 86,400 seconds.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "models/models.h"
#include "ui/lists/map_list_model.h"
#include "ui/lists/record_index.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {

class AppContainer;

class CalendarViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Header: "March 2025" (the focused day's month), the arrows' names and whether they move.
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY pageChanged)
    Q_PROPERTY(QString previousText READ previousText NOTIFY formatChanged)
    Q_PROPERTY(QString nextText READ nextText NOTIFY formatChanged)
    Q_PROPERTY(bool canMovePrevious READ canMovePrevious NOTIFY pageChanged)
    Q_PROPERTY(bool canMoveNext READ canMoveNext NOTIFY pageChanged)
    // "Month", "2 weeks", "Week"; the format button shows and switches to the next one.
    Q_PROPERTY(QString formatLabel READ formatLabel NOTIFY formatChanged)
    Q_PROPERTY(QString nextFormatLabel READ nextFormatLabel NOTIFY formatChanged)
    // "Sun" ... "Sat" with their weekend flag (roles: label, weekend).
    Q_PROPERTY(MapListModel *weekdays READ weekdays CONSTANT)
    // The shown days, Sunday first (roles in the Cell enum's order).
    Q_PROPERTY(MapListModel *cells READ cells CONSTANT)
    // The cell of the focused day (the keyboard's place in the grid).
    Q_PROPERTY(int focusedIndex READ focusedIndex NOTIFY pageChanged)
    Q_PROPERTY(QString focusedIso READ focusedIso NOTIFY pageChanged)
    Q_PROPERTY(QString selectedIso READ selectedIso NOTIFY selectionChanged)
    // "March 15, 2025" and "1 job" / "3 jobs" / "0 jobs".
    Q_PROPERTY(QString selectedDayText READ selectedDayText NOTIFY selectionChanged)
    Q_PROPERTY(QString jobCountText READ jobCountText NOTIFY dayJobsChanged)
    Q_PROPERTY(RecordListModelBase *dayJobs READ dayJobs CONSTANT)
    Q_PROPERTY(bool dayIsEmpty READ dayIsEmpty NOTIFY dayJobsChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    // Why the jobs could not be read, or empty.
    Q_PROPERTY(QString errorText READ errorText NOTIFY dayJobsChanged)

public:
    enum class Format { month, twoWeeks, week };
    Q_ENUM(Format)

    // Cell roles, in order.
    enum Cell {
        Day,            // day of the month
        Iso,            // "2025-03-15"
        InMonth,        // false for the neighbouring months' days
        Weekend,        // Saturday or Sunday
        Today,
        Selected,
        OutOfRange,     // outside the ±365 days: greyed, not choosable, no dots
        Style,          // the day's look, by precedence: "disabled", "selected", "today",
                        // "outside", "weekend", "normal"
        Dots,           // colour roles of the day's first three jobs, in list order
        AccessibleName, // "March 15, 2025, 2 jobs"
    };

    // Job rows of the selected day.
    enum JobRole {
        JobId,
        ClientName,
        ServiceLine,
        PropertyName,
        StatusLabel,
        StatusTone,
        RowName,
        Repeats // a visit of a series of repeat cleanings
    };

    static constexpr int kRangeDays = 365;
    static constexpr int kMaxDots = 3;

    explicit CalendarViewModel(QObject *parent = nullptr);
    explicit CalendarViewModel(AppContainer &container, QObject *parent = nullptr);
    ~CalendarViewModel() override;

    QString monthTitle() const;
    QString previousText() const;
    QString nextText() const;
    bool canMovePrevious() const { return pageHasRangeDay(pageAfterMove(-1)); }
    bool canMoveNext() const { return pageHasRangeDay(pageAfterMove(1)); }
    Format format() const { return m_format; }
    QString formatLabel() const { return labelOf(m_format); }
    QString nextFormatLabel() const { return labelOf(following(m_format)); }
    MapListModel *weekdays() { return m_weekdays; }
    MapListModel *cells() { return m_cells; }
    const MapListModel &cellModel() const { return *m_cells; }
    int focusedIndex() const { return static_cast<int>(m_focused - m_pageFirst); }
    QString focusedIso() const { return isoOf(m_focused); }
    QString selectedIso() const { return isoOf(m_selected); }
    QString selectedDayText() const;
    QString jobCountText() const;
    RecordListModelBase *dayJobs() { return m_dayJobs; }
    const RecordListModel<Job> &dayJobModel() const { return *m_dayJobs; }
    bool dayIsEmpty() const { return m_dayJobs->rowCount() == 0; }
    QString emptyText() const { return QStringLiteral("No jobs scheduled"); }
    QString errorText() const { return m_errorText; }

    // The shown days as local day numbers (days since 1970-01-01).
    std::int64_t pageFirst() const { return m_pageFirst; }
    std::int64_t pageLast() const;

    // A tap (or Enter) on a cell: selects and focuses that day; refused outside the range.
    Q_INVOKABLE bool chooseDay(int cellIndex);
    // The arrows and Page Up/Down: a month in the month format, else a week or two weeks. The
    // selection stays; false when the next page has no day in range.
    Q_INVOKABLE bool moveMonth(int step);
    // Arrow keys: moves the focused day by calendar days and selects it; false at the range's end.
    Q_INVOKABLE bool moveFocus(int days);
    // Month -> 2 weeks -> Week -> Month.
    Q_INVOKABLE void nextFormat();
    // Focuses and selects today.
    Q_INVOKABLE void goToToday();

signals:
    void pageChanged();
    void formatChanged();
    void selectionChanged();
    void dayJobsChanged();

private:
    static QString labelOf(Format format);
    static Format following(Format format);
    static QString isoOf(std::int64_t day);
    // Sunday on or before the day.
    static std::int64_t weekStart(std::int64_t day);
    int weeksShown() const { return m_format == Format::twoWeeks ? 2 : 1; }

    std::int64_t todayDay() const;
    bool inRange(std::int64_t day) const { return day >= m_rangeFirst && day <= m_rangeLast; }
    // The first day of the page the month arrows lead to.
    std::int64_t pageAfterMove(int step) const;
    std::int64_t pageLastFrom(std::int64_t first) const;
    bool pageHasRangeDay(std::int64_t first) const;
    // Places the page around the focused day: the month's weeks, or the weeks it needs.
    void placePage();
    // A day's jobs, in list order: the elements of the job list now published (read them before
    // it changes). Found by halving the list (it is in time order) around the day's instants, so
    // a page costs its own jobs, not a pass over every job.
    std::vector<const Ref<Job> *> jobsOn(std::int64_t day) const;

    void onJobsChanged();
    void onLookupsChanged();
    void rebuildCells();
    void rebuildDayJobs();
    QVariant jobRowData(const Job &job, int role) const;

    AppContainer &m_container;
    Format m_format = Format::month;
    std::int64_t m_rangeFirst = 0;
    std::int64_t m_rangeLast = 0;
    std::int64_t m_focused = 0;
    std::int64_t m_selected = 0;
    std::int64_t m_pageFirst = 0;

    std::shared_ptr<const RecordIndex<Client>> m_clientIndex;
    std::shared_ptr<const RecordIndex<Property>> m_propertyIndex;
    MapListModel *m_weekdays;
    MapListModel *m_cells;
    RecordListModel<Job> *m_dayJobs;
    QString m_errorText;
};

} // namespace scrubline
