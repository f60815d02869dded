// What replaceFile (file_io.h) leaves behind: the replaced files it lets go of on their own
// threads.
#pragma once

namespace scrubline::storage {

// Waits until every file replaceFile let go of is closed: a measurement that follows must not
// share the machine with the freeing.
void waitForReplacedFiles();

} // namespace scrubline::storage
