// What Qt's queues order between threads, told to ThreadSanitizer. Qt is not built with the
// sanitizer, so the lock inside QThreadPool::start or a queued call is invisible to it: work
// handed over that way would look unordered with what its sender wrote before. Each crossing
// releases a token before the hand-off and the receiving side acquires it first thing, as the
// queue's own lock does (one token per kind of queue). Nothing in other builds.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define SCRUBLINE_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SCRUBLINE_TSAN 1
#endif
#endif

#ifdef SCRUBLINE_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace scrubline {

enum class Handoff { poolStart, poolDone, queuedCall };

#ifdef SCRUBLINE_TSAN
namespace detail {
inline char g_handoffTokens[3];
}
inline void handOver(Handoff kind)
{
    __tsan_release(&detail::g_handoffTokens[static_cast<int>(kind)]);
}
inline void takeOver(Handoff kind)
{
    __tsan_acquire(&detail::g_handoffTokens[static_cast<int>(kind)]);
}
#else
inline void handOver(Handoff) {}
inline void takeOver(Handoff) {}
#endif

} // namespace scrubline
