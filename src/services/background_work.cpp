#include "services/background_work.h"

namespace scrubline {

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
}

} // namespace scrubline
