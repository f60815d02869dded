// The turn of each minute on the app's clock, for what a screen works out from "now" (today's
// jobs, what is upcoming, the overdue marks): left open overnight, they follow the clock, also
// across local midnight. One timer for the whole app, re-armed for the next minute each time,
// so a computer that slept catches up at its first tick.
#pragma once

#include <QObject>
#include <QTimer>

namespace scrubline {

class MinuteTicker : public QObject
{
    Q_OBJECT

public:
    // The app's ticker, timed by the system clock (the screens read their own clock).
    static MinuteTicker *instance();

    explicit MinuteTicker(QObject *parent = nullptr);
    // Emits minutePassed now (tests move a fixed clock on, then call this).
    void tick();

signals:
    void minutePassed();

private:
    void arm();
    QTimer m_timer;
};

} // namespace scrubline
