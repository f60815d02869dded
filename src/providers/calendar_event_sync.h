// Keeps the linked calendar's events in step with the jobs: while the calendar link is on and
// names a writable calendar, every change of the job, client or property lists rewrites our
// events in that calendar, after a short quiet time and off the UI thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <QObject>
#include <QTimer>

namespace scrubline {

class AppContainer;

class CalendarEventSync : public QObject
{
    Q_OBJECT
public:
    explicit CalendarEventSync(AppContainer &container, QObject *parent = nullptr);
    // Waits for a write under way.
    ~CalendarEventSync() override;

    // Writes after the quiet time (the link's settings changed, or the app started). Changes
    // that come during a write are written once it is done.
    void scheduleWrite();
    // The quiet time after the last change (500 ms).
    void setDebounceInterval(std::chrono::milliseconds interval);
    // A write is waiting or under way.
    bool busy() const { return m_debounce.isActive() || m_running; }
    // Why the last write did not happen, or none after one that did (or found the link off).
    const std::optional<std::string> &lastError() const { return m_error; }

signals:
    // A write attempt ended (see lastError()).
    void finished();

private:
    void startWrite();
    void done(std::optional<std::string> error);

    AppContainer &m_container;
    QTimer m_debounce;
    bool m_running = false;
    bool m_again = false;
    std::optional<std::string> m_error;
};

} // namespace scrubline
