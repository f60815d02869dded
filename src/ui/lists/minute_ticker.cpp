/*
 * Emits a signal shortly after the minute turns, from a single-shot timer that each tick arms
 * afresh from the clock, so delays do not add up.
 */
#include "minute_ticker.h"

#include "core/time/clock.h"
#include "ui/app_context.h"

namespace scrubline {

MinuteTicker *MinuteTicker::instance()
{
    static MinuteTicker *ticker = new MinuteTicker(AppContext::instance());
    return ticker;
}

MinuteTicker::MinuteTicker(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MinuteTicker::tick);
    arm();
}

void MinuteTicker::tick()
{
    emit minutePassed();
    arm();
}

void MinuteTicker::arm()
{
    // Just after the next whole minute of the wall clock.
    const std::int64_t ms = systemClock().nowMicros() / 1000;
    // At 45,000 ms into the minute this waits 15,200 ms; the extra 200 aim past the turn.
    m_timer.start(static_cast<int>(60'000 - ms % 60'000 + 200));
}

} // namespace scrubline
