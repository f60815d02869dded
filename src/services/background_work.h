// Work off the window's thread, one way for the whole app (the store's single writer and the
// sync import keep their own threads). Two pools:
//   WorkPool::files   - one thread, tasks in the order asked: the shared folder and other file
//                       work, so two changes of one file never overlap;
//   WorkPool::general - the rest (backups, exports).
// `done` runs on the window's thread, and only while `owner` lives; `work` must not touch the
// owner (it may be gone before the work ends).
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>

#include "services/thread_handoff.h"

namespace scrubline {

enum class WorkPool { files, general };

QThreadPool &workPool(WorkPool pool);

// Starts `task` on `pool`, ordered after everything this thread did before it (for the
// sanitizer too, see thread_handoff.h: the task is made before the hand-over is marked).
template<class Task>
void startInPool(WorkPool pool, Task &&task)
{
    std::function<void()> run = [task = std::forward<Task>(task)]() mutable {
        takeOver(Handoff::poolStart);
        task();
        handOver(Handoff::poolDone);
    };
    handOver(Handoff::poolStart);
    workPool(pool).start(std::move(run));
}

// Runs `call` on the window's thread once its event loop comes to it, unless `context` (an
// object of that thread) is null or gone by then. As a queued call, ordered for the sanitizer
// too.
void callQueued(QObject *context, std::function<void()> call);

template<class Result>
void runInBackground(QObject *owner, WorkPool pool, std::function<Result()> work,
                     std::function<void(Result)> done)
{
    startInPool(pool, [guard = QPointer<QObject>(owner), work = std::move(work),
                       done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        // Delivered through the application object, which outlives every owner; the guard is
        // only read there, on the window's thread.
        callQueued(QCoreApplication::instance(),
                   [guard = std::move(guard), done = std::move(done), result]() mutable {
                       if (guard)
                           done(std::move(*result));
                   });
    });
}

// Lets go of `things` on the general pool: dropping half a million shared records is about ten
// milliseconds of cache misses that the window need not wait for. Only for values whose
// destruction touches nothing of the window's thread (records are immutable, counted atomically).
template<class T>
void releaseInBackground(T &&things)
{
    auto held = std::make_shared<std::decay_t<T>>(std::move(things));
    startInPool(WorkPool::general, [held = std::move(held)]() mutable { held.reset(); });
}

// Waits until every task queued in either pool has run (tests, and leaving the app).
void waitForBackgroundWork();

} // namespace scrubline
