/*
 * Turns the repeat choices of a form into wording, an error text and a draft of the series.
 * Setters store a new value and emit changed, and the texts are then worked out afresh from the
 * same few fields, with nothing cached. error is the gate for the rest: endText, summary and draft
 * ask valid before they use the visit count or the end date. setFirstDay moves the day that the
 * wording rests on, and in some cases the end date with it.
 */
#include "ui/jobs/repeat_form.h"

#include "core/time/date_format.h"
#include "services/recurrence.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

namespace {

constexpr std::int64_t kMaxVisits = 520; // ten years of weekly visits

std::int64_t dayNumber(const QDate &date)
{
    return daysFromCivil(date.year(), unsigned(date.month()), unsigned(date.day()));
}

QDate dateOf(std::int64_t day)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    return QDate(y, m, d);
}

QString dayDate(std::int64_t day, const char *skeleton)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    // Noon keeps the instant well away from midnight, where a small shift of the clock could show
    // a neighbouring date.
    return qs(formatDate(Stamp::fromLocal(y, m, d, 12), skeleton));
}

int weekdayOf(std::int64_t day)
{
    return dateOf(day).dayOfWeek();
}

QString ordinalWord(int n)
{
    static const char *words[] = {"1st", "2nd", "3rd", "4th"};
    // n must be 1 to 4; repeatRuleText words a fifth weekday as "last" and never passes it here.
    return QString::fromLatin1(words[n - 1]);
}

} // namespace

QString repeatRuleText(RepeatFrequency frequency, std::int64_t firstDay)
{
    const QString weekday = weekdayName(weekdayOf(firstDay));
    switch (frequency) {
    case RepeatFrequency::weekly:
        return QStringLiteral("Every week on %1").arg(weekday);
    case RepeatFrequency::everyTwoWeeks:
        return QStringLiteral("Every 2 weeks on %1").arg(weekday);
    case RepeatFrequency::everyFourWeeks:
        return QStringLiteral("Every 4 weeks on %1").arg(weekday);
    case RepeatFrequency::monthlyOnDay: {
        const int day = dateOf(firstDay).day();
        // Each month has a 28th, but 29, 30 and 31 are missing from some, so only those need the
        // addition.
        return day > 28 ? QStringLiteral("Monthly on day %1 (or the month's last day)").arg(day)
                        : QStringLiteral("Monthly on day %1").arg(day);
    }
    case RepeatFrequency::monthlyOnWeekday: {
        // A first visit on Friday the 30th is on the month's fifth Friday. Many months have only
        // four, so the rule is worded as the last one.
        const int n = recurrence::weekdayOrdinal(firstDay);
        return n == 5 ? QStringLiteral("Monthly on the last %1").arg(weekday)
                      : QStringLiteral("Monthly on the %1 %2").arg(ordinalWord(n), weekday);
    }
    }
    return {};
}

QString seriesText(const RecurringJob &series, std::int64_t today)
{
    const std::int64_t first = localDayOf(series.startDate);
    QString text = repeatRuleText(series.frequency, first) + QStringLiteral(", since ") +
                   dayDate(first, "yMMMd");
    // An end date wins over a number of visits when both are set. A series whose last day is today
    // still reads "until"; "ended" starts the day after.
    if (series.endDate) {
        const std::int64_t last = localDayOf(*series.endDate);
        text += (last < today ? QStringLiteral(" · ended ") : QStringLiteral(" · until ")) +
                dayDate(last, "yMMMd");
    } else if (series.maxVisits) {
        text += *series.maxVisits == 1 ? QStringLiteral(" · 1 visit")
                                       : QStringLiteral(" · %1 visits").arg(*series.maxVisits);
    }
    return text;
}

RepeatForm::RepeatForm(QObject *parent) : QObject(parent)
{
    // Both dates are still invalid here, so this also sets the end date, to three months from
    // today.
    setFirstDay(QDate::currentDate());
}

std::int64_t RepeatForm::firstDayNumber() const
{
    return dayNumber(m_firstDay);
}

QStringList RepeatForm::repeatOptions() const
{
    QStringList out{QStringLiteral("Does not repeat")};
    // Frequency f lands at index f + 1, after "Does not repeat"; the other methods undo this with
    // m_repeatIndex - 1.
    for (int f = 0; f < int(EnumInfo<RepeatFrequency>::names.size()); ++f)
        out << repeatRuleText(RepeatFrequency(f), firstDayNumber());
    return out;
}

void RepeatForm::setRepeatIndex(int index)
{
    // An index equal to the number of frequencies is valid, because index 0 is taken by "Does not
    // repeat".
    if (index < 0 || index > int(EnumInfo<RepeatFrequency>::names.size()) || index == m_repeatIndex)
        return;
    m_repeatIndex = index;
    emit changed();
}

QStringList RepeatForm::endOptions() const
{
    return {QStringLiteral("Never"), QStringLiteral("After a number of visits"),
            QStringLiteral("On a date")};
}

void RepeatForm::setEndIndex(int index)
{
    if (index < 0 || index > 2 || index == m_endIndex)
        return;
    m_endIndex = index;
    emit changed();
}

void RepeatForm::setVisitCount(const QString &text)
{
    if (text == m_visitCount)
        return;
    // Kept even when it is no number, so the field shows what was typed; error judges it.
    m_visitCount = text;
    emit changed();
}

void RepeatForm::setEndDateIso(const QString &iso)
{
    // Text that is no ISO date gives an invalid date, and the end date stays as it was.
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    if (!date.isValid() || date == m_endDate)
        return;
    m_endDate = date;
    emit changed();
}

QString RepeatForm::endDateText() const
{
    return dayDate(dayNumber(m_endDate), "yMMMEd");
}

void RepeatForm::setFirstDay(const QDate &day)
{
    if (!day.isValid() || day == m_firstDay)
        return;
    // Worked out before m_firstDay is overwritten, as it compares with the old day. With a first
    // day of January 31 the default end is April 30; moving to February 10 makes it May 10, while
    // a chosen June 15 stays.
    const bool endFollows = !m_endDate.isValid() || m_endDate < day ||
                            m_endDate == m_firstDay.addMonths(3);
    m_firstDay = day;
    if (endFollows)
        m_endDate = day.addMonths(3);
    // Both are needed: the options and first date listen to firstDayChanged, the error and the
    // summary texts to changed.
    emit firstDayChanged();
    emit changed();
}

QString RepeatForm::error() const
{
    // Not repeating counts as valid, so callers that need a series must test repeats as well.
    if (!repeats())
        return {};
    // Only the chosen kind of end is checked: a bad count left in the field does not block "Never"
    // or a date.
    if (m_endIndex == 1) {
        const std::optional<std::int64_t> n = parseWhole(m_visitCount);
        if (!n || *n < 2 || *n > kMaxVisits)
            return QStringLiteral("Enter a number of visits from 2 to %1").arg(kMaxVisits);
    }
    if (m_endIndex == 2 && m_endDate <= m_firstDay)
        return QStringLiteral("The last day must come after the first visit");
    return {};
}

QString RepeatForm::ruleText() const
{
    return repeats() ? repeatRuleText(RepeatFrequency(m_repeatIndex - 1), firstDayNumber())
                     : QString();
}

QString RepeatForm::endText() const
{
    if (!repeats() || !valid())
        return {};
    if (m_endIndex == 1)
        return QStringLiteral("After %1 visits").arg(*parseWhole(m_visitCount));
    if (m_endIndex == 2)
        return QStringLiteral("On ") + dayDate(dayNumber(m_endDate), "yMMMd");
    return QStringLiteral("Never");
}

QString RepeatForm::summary() const
{
    if (!repeats())
        return {};
    QString text = repeatRuleText(RepeatFrequency(m_repeatIndex - 1), firstDayNumber());
    // While the end is wrong only the rule is shown, and the count is not read, so the dereference
    // below always has a value.
    if (!valid())
        return text;
    if (m_endIndex == 1)
        text += QStringLiteral(" · %1 visits").arg(*parseWhole(m_visitCount));
    else if (m_endIndex == 2)
        text += QStringLiteral(" · until ") + dayDate(dayNumber(m_endDate), "yMMMd");
    return text;
}

std::optional<RepeatDraft> RepeatForm::draft() const
{
    if (!repeats() || !valid())
        return std::nullopt;
    // At most one limit is set; with "Never" both stay empty.
    RepeatDraft draft{.frequency = RepeatFrequency(m_repeatIndex - 1)};
    if (m_endIndex == 1)
        draft.maxVisits = parseWhole(m_visitCount);
    else if (m_endIndex == 2)
        draft.endDate = Stamp::fromLocal(m_endDate.year(), m_endDate.month(), m_endDate.day());
    return draft;
}

} // namespace scrubline
