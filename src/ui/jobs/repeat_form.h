// The "Repeat" fields of booking, the schedule-job dialog and the job page's Repeat… dialog:
// how often (none, every week, every 2 or 4 weeks, monthly on the day or on the weekday of the
// first visit) and when the series ends (never, after a number of visits, on a date). The
// choices are worded for the first visit's day, which the form that holds these fields sets.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "models/models.h"
#include "services/recurring_job_service.h"

namespace scrubline {

// "Every week on Monday", "Every 2 weeks on Tuesday", "Monthly on day 31 (or the month's last
// day)", "Monthly on the 2nd Tuesday", "Monthly on the last Friday": the rule for a series
// whose first visit falls on `firstDay` (a local day, daysFromCivil).
QString repeatRuleText(RepeatFrequency frequency, std::int64_t firstDay);
// The job page's line: "Every 2 weeks on Tuesday, since Mar 3, 2026", then " · 10 visits" or
// " · until Jun 30, 2026" when it ends, or " · ended Jun 30, 2026" once that day has passed.
QString seriesText(const RecurringJob &series, std::int64_t today);

class RepeatForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // "Does not repeat", then the five rules worded for the first day.
    Q_PROPERTY(QStringList repeatOptions READ repeatOptions NOTIFY firstDayChanged)
    // 0: does not repeat; 1 … 5: the RepeatFrequency values in order.
    Q_PROPERTY(int repeatIndex READ repeatIndex WRITE setRepeatIndex NOTIFY changed)
    Q_PROPERTY(bool repeats READ repeats NOTIFY changed)
    Q_PROPERTY(QStringList endOptions READ endOptions CONSTANT)
    // 0: never; 1: after a number of visits; 2: on a date.
    Q_PROPERTY(int endIndex READ endIndex WRITE setEndIndex NOTIFY changed)
    // The number of visits as typed.
    Q_PROPERTY(QString visitCount READ visitCount WRITE setVisitCount NOTIFY changed)
    // The last day, "yyyy-MM-dd" for the picker, and as "Tue, Jun 30, 2026".
    Q_PROPERTY(QString endDateIso READ endDateIso WRITE setEndDateIso NOTIFY changed)
    Q_PROPERTY(QString endDateText READ endDateText NOTIFY changed)
    Q_PROPERTY(QString firstDateIso READ firstDateIso NOTIFY firstDayChanged)
    // The picker's last day for the end: three years after the first visit.
    Q_PROPERTY(QString lastEndDateIso READ lastEndDateIso NOTIFY firstDayChanged)
    // What is wrong with the end, for the field; empty when the choice can be saved.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    // "Every week on Monday · 10 visits"; empty while it does not repeat.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // Its two parts for a summary of two rows: "Every week on Monday", and "After 10 visits",
    // "On Jun 30, 2026" or "Never".
    Q_PROPERTY(QString ruleText READ ruleText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)

public:
    explicit RepeatForm(QObject *parent = nullptr);

    QStringList repeatOptions() const;
    int repeatIndex() const { return m_repeatIndex; }
    void setRepeatIndex(int index);
    bool repeats() const { return m_repeatIndex > 0; }
    QStringList endOptions() const;
    int endIndex() const { return m_endIndex; }
    void setEndIndex(int index);
    QString visitCount() const { return m_visitCount; }
    void setVisitCount(const QString &text);
    QString endDateIso() const { return m_endDate.toString(Qt::ISODate); }
    void setEndDateIso(const QString &iso);
    QString endDateText() const;
    QString firstDateIso() const { return m_firstDay.toString(Qt::ISODate); }
    QString lastEndDateIso() const { return m_firstDay.addYears(3).toString(Qt::ISODate); }
    QString error() const;
    bool valid() const { return error().isEmpty(); }
    QString summary() const;
    QString ruleText() const;
    QString endText() const;

    // The first visit's day; the end date moves along when it would fall before it.
    Q_INVOKABLE void setFirstDay(const QDate &day);
    QDate firstDay() const { return m_firstDay; }
    // The series to make; none when it does not repeat (or the end cannot be read).
    std::optional<RepeatDraft> draft() const;

signals:
    void changed();
    void firstDayChanged();

private:
    std::int64_t firstDayNumber() const;

    QDate m_firstDay;
    int m_repeatIndex = 0;
    int m_endIndex = 0;
    QString m_visitCount = QStringLiteral("10");
    QDate m_endDate;
};

} // namespace scrubline
