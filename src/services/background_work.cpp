#include "services/background_work.h"

#include <QEvent>
#include <QThread>

#include <map>
#include <mutex>

namespace scrubline {

namespace {

// A call posted to the window's thread. Made whole before it is handed over: the queue's lock
// is inside Qt, where the sanitizer cannot see it.
class QueuedCall : public QEvent
{
public:
    QueuedCall(QObject *context, std::function<void()> call)
        : QEvent(kind()), m_context(context), m_call(std::move(call))
    {}
    // Also when it is never run: Qt deletes the calls still queued when the application ends.
    ~QueuedCall() override { takeOver(Handoff::queuedCall); }

    static QEvent::Type kind()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    void run()
    {
        if (m_context)
            m_call();
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_call;
};

class QueuedCalls : public QObject
{
public:
    bool event(QEvent *e) override
    {
        takeOver(Handoff::queuedCall); // before the event is read at all
        if (e->type() != QueuedCall::kind())
            return QObject::event(e);
        static_cast<QueuedCall *>(e)->run();
        return true;
    }
};

} // namespace

void callQueued(QObject *context, std::function<void()> call)
{
    if (!context)
        return; // no application (a test without one): nothing would ever run it
    // One receiver per thread that calls are posted to, kept for the whole run (in the app:
    // only the window's thread).
    static std::mutex lock;
    static std::map<QThread *, QueuedCalls *> receivers;
    QThread *const thread = context->thread();
    QueuedCalls *receiver = nullptr;
    {
        std::lock_guard hold(lock);
        QueuedCalls *&made = receivers[thread];
        if (!made) {
            made = new QueuedCalls;
            made->moveToThread(thread);
        }
        receiver = made;
    }
    auto *event = new QueuedCall(context, std::move(call));
    handOver(Handoff::queuedCall);
    QCoreApplication::postEvent(receiver, event);
}

QThreadPool &workPool(WorkPool pool)
{
    static QThreadPool files;
    // One thread: the tasks run in the order they were asked for.
    static const bool serial = (files.setMaxThreadCount(1), true);
    (void)serial;
    static QThreadPool general;
    return pool == WorkPool::files ? files : general;
}

void waitForBackgroundWork()
{
    workPool(WorkPool::files).waitForDone();
    workPool(WorkPool::general).waitForDone();
    takeOver(Handoff::poolDone);
}

} // namespace scrubline
