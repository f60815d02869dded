// File work of the screens (a manifest on a network share may take its time) runs on one
// background thread, one task after another in the order asked, so two changes of the same
// file never overlap and the window keeps drawing. The answer comes back on the GUI thread,
// and not at all when the asking object is gone by then.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <utility>

namespace scrubline {

QThreadPool &fileWorkPool();

template <class Result>
void runFileWork(QObject *owner, std::function<Result()> work, std::function<void(Result)> done)
{
    fileWorkPool().start([guard = QPointer<QObject>(owner), work = std::move(work),
                          done = std::move(done)]() mutable {
        Result result = work();
        // Delivered through the application object, which outlives every screen; the guard is
        // only read there, on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard = std::move(guard), done = std::move(done), result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

// Waits until every queued task has run (tests).
void waitForFileWork();

} // namespace scrubline
