// The time picker's state: a time of day edited as a 12-hour clock with AM/PM, by steps or by
// typed hour and minute texts that are checked before they apply.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace scrubline {

class TimePickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY timeChanged)     // 0..23
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY timeChanged) // 0..59
    Q_PROPERTY(int hour12 READ hour12 NOTIFY timeChanged)               // 1..12
    Q_PROPERTY(bool pm READ pm WRITE setPm NOTIFY timeChanged)
    Q_PROPERTY(QString hourText READ hourText NOTIFY timeChanged)   // "9"
    Q_PROPERTY(QString minuteText READ minuteText NOTIFY timeChanged) // "05"
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeChanged)   // "9:05 AM"

public:
    explicit TimePickerModel(QObject *parent = nullptr);

    int hour() const { return m_hour; }
    void setHour(int hour);
    int minute() const { return m_minute; }
    void setMinute(int minute);
    int hour12() const;
    bool pm() const { return m_hour >= 12; }
    void setPm(bool pm);
    QString hourText() const;
    QString minuteText() const;
    QString timeText() const;

    // Steps wrap around the clock face (11 PM + 1 h is 12 AM; :59 + 1 is :00 of the same hour).
    Q_INVOKABLE void stepHour(int delta);
    Q_INVOKABLE void stepMinute(int delta);
    // Typed entry: an hour 1..12 or a minute 0..59 in digits; anything else is refused and
    // changes nothing.
    Q_INVOKABLE bool enterHour(const QString &text);
    Q_INVOKABLE bool enterMinute(const QString &text);

signals:
    void timeChanged();

private:
    void set(int hour, int minute);

    int m_hour = 9;
    int m_minute = 0;
};

} // namespace scrubline
