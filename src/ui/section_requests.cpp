#include "section_requests.h"

namespace scrubline {

SectionRequests &SectionRequests::instance()
{
    static SectionRequests *requests = new SectionRequests; // outlives every shell
    return *requests;
}

} // namespace scrubline
