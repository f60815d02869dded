/*
 * Keeps one time as an hour 0..23 and a minute, and derives the 12-hour clock, the AM/PM half and
 * the texts from them when read. Setters and typed entry refuse values out of range, steps wrap
 * them, and every accepted change goes through set(), which writes both fields and emits
 * timeChanged once.
 */
#include "time_picker_model.h"

#include <QLocale>
#include <QTime>

namespace scrubline {

namespace {

int wrap(int value, int modulus)
{
    // In C++ % keeps the sign of the dividend: one step back from minute 0 gives -1 % 60 = -1, and
    // adding 60 makes it 59.
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// Digits only: toInt() would also take "+5" or " 5".
bool parseDigits(const QString &text, int &out)
{
    // Two digits at most keep the number within 0..99; on refusal out is left as it was.
    if (text.isEmpty() || text.size() > 2)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    out = text.toInt();
    return true;
}

} // namespace

TimePickerModel::TimePickerModel(QObject *parent) : QObject(parent) {}

void TimePickerModel::setHour(int hour)
{
    if (hour < 0 || hour > 23)
        return;
    set(hour, m_minute);
}

void TimePickerModel::setMinute(int minute)
{
    if (minute < 0 || minute > 59)
        return;
    set(m_hour, minute);
}

int TimePickerModel::hour12() const
{
    // Hours 0 and 12 both leave 0 and read as 12; hour 15 reads as 3.
    const int h = m_hour % 12;
    return h == 0 ? 12 : h;
}

void TimePickerModel::setPm(bool pm)
{
    // Past this test the hour is in the other half, so the shift by 12 stays within 0..23: 9
    // becomes 21, and 21 becomes 9.
    if (pm == this->pm())
        return;
    set(pm ? m_hour + 12 : m_hour - 12, m_minute);
}

QString TimePickerModel::hourText() const
{
    return QString::number(hour12());
}

QString TimePickerModel::minuteText() const
{
    return QStringLiteral("%1").arg(m_minute, 2, 10, QLatin1Char('0'));
}

QString TimePickerModel::timeText() const
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale.toString(QTime(m_hour, m_minute), QStringLiteral("h:mm AP"));
}

void TimePickerModel::stepHour(int delta)
{
    set(wrap(m_hour + delta, 24), m_minute);
}

void TimePickerModel::stepMinute(int delta)
{
    set(m_hour, wrap(m_minute + delta, 60));
}

bool TimePickerModel::enterHour(const QString &text)
{
    int h = 0;
    if (!parseDigits(text, h) || h < 1 || h > 12)
        return false;
    // Typing keeps the half of the day that is chosen: 12 is midnight in AM, noon in PM.
    set((h % 12) + (pm() ? 12 : 0), m_minute);
    return true;
}

bool TimePickerModel::enterMinute(const QString &text)
{
    int m = 0;
    if (!parseDigits(text, m) || m > 59)
        return false;
    set(m_hour, m);
    return true;
}

void TimePickerModel::set(int hour, int minute)
{
    if (hour == m_hour && minute == m_minute)
        return;
    m_hour = hour;
    m_minute = minute;
    emit timeChanged();
}

} // namespace scrubline
