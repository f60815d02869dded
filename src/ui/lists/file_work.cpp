#include "file_work.h"

namespace scrubline {

QThreadPool &fileWorkPool()
{
    static QThreadPool pool;
    // One thread: the tasks run in the order they were asked for.
    static const bool serial = (pool.setMaxThreadCount(1), true);
    (void)serial;
    return pool;
}

void waitForFileWork() { fileWorkPool().waitForDone(); }

} // namespace scrubline
