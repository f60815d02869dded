// CalendarService over a scripted platform: when it asks, what it counts as a refusal, which
// calendars it offers.
#include <gtest/gtest.h>

#include <stdexcept>

#include "services/calendar_service.h"

namespace scrubline {
namespace {

using BoolResult = PlatformResult<bool>;
using ListResult = PlatformResult<std::vector<Calendar>>;

// Stands in for the system calendar: each call returns the result a test put in the matching field
// and counts itself. Untouched, it reports no permission, refuses the request and lists no
// calendars.
class ScriptedPlatform final : public CalendarPlatform
{
public:
    BoolResult check = BoolResult::success(false);
    BoolResult request = BoolResult::success(false);
    ListResult list = ListResult::success(std::vector<Calendar>{});
    bool throwEverywhere = false;
    int checks = 0;
    int requests = 0;
    int lists = 0;

    BoolResult hasPermissions() override
    {
        // Counted before the possible throw, so a call that throws still shows up in the counters.
        ++checks;
        maybeThrow();
        return check;
    }
    BoolResult requestPermissions() override
    {
        ++requests;
        maybeThrow();
        return request;
    }
    ListResult retrieveCalendars() override
    {
        ++lists;
        maybeThrow();
        return list;
    }

private:
    void maybeThrow() const
    {
        if (throwEverywhere)
            throw std::runtime_error("calendar daemon gone");
    }
};

TEST(CalendarService, RequestPermissionsAsksOnlyWhenNotGrantedAndCountsFailuresAsNo)
{
    struct Case
    {
        const char *what;
        BoolResult check;
        BoolResult request;
        bool granted;
        int requests;
    };
    // Each row gives the check result, the request result, the expected answer and the expected
    // number of requests. success() without a value means the call worked but delivered nothing,
    // which counts as not granted: after such a check the user is still asked, and after such a
    // request the answer is no.
    const Case cases[] = {
        {"granted already: no request", BoolResult::success(true), BoolResult::success(false),
         true, 0},
        {"user says yes", BoolResult::success(false), BoolResult::success(true), true, 1},
        {"user says no", BoolResult::success(false), BoolResult::success(false), false, 1},
        {"check fails, user says yes", BoolResult::failure("no"), BoolResult::success(true), true,
         1},
        {"check answers nothing", BoolResult::success(), BoolResult::success(true), true, 1},
        {"request answers nothing", BoolResult::success(false), BoolResult::success(), false, 1},
        {"both fail", BoolResult::failure("x"), BoolResult::failure("y"), false, 1},
    };
    for (const Case &c : cases) {
        // A fresh platform for each row keeps the counters at zero, so exactly one check is
        // expected every time.
        ScriptedPlatform platform;
        platform.check = c.check;
        platform.request = c.request;
        CalendarService service(platform);
        EXPECT_EQ(service.requestPermissions(), c.granted) << c.what;
        EXPECT_EQ(platform.checks, 1) << c.what;
        EXPECT_EQ(platform.requests, c.requests) << c.what;
    }
}

TEST(CalendarService, APlatformThatThrowsOnEveryCallGrantsNothingAndListsNothing)
{
    ScriptedPlatform platform;
    platform.throwEverywhere = true;
    CalendarService service(platform);
    // The exception must not escape: a throwing check still leads to the request, and a throwing
    // request ends as a no.
    EXPECT_FALSE(service.requestPermissions());
    EXPECT_TRUE(service.getCalendars().empty());
    EXPECT_EQ(platform.lists, 0); // no permission, no listing
}

TEST(CalendarService, GetCalendarsOffersTheWritableOnesInOrder)
{
    // The third field is the read-only flag. Work and the unnamed calendar are writable, so
    // filtering the four must leave those two in their listed order; a missing name or colour does
    // not exclude a calendar.
    const Calendar work{"work.ics", "Work", false, 0xFF112233};
    const Calendar holidays{"holidays.ics", "Holidays", true, std::nullopt};
    const Calendar unnamed{"b.ics", std::nullopt, false, std::nullopt};
    const Calendar birthdays{"birthdays.ics", "Birthdays", true, 0xFFABCDEF};

    ScriptedPlatform platform;
    platform.check = BoolResult::success(true);
    platform.list = ListResult::success(std::vector<Calendar>{work, holidays, unnamed, birthdays});
    EXPECT_EQ(CalendarService(platform).getCalendars(), (std::vector<Calendar>{work, unnamed}));

    platform.list = ListResult::success(std::vector<Calendar>{holidays, birthdays});
    EXPECT_TRUE(CalendarService(platform).getCalendars().empty()) << "only read-only calendars";

    platform.list = ListResult::failure("busy");
    EXPECT_TRUE(CalendarService(platform).getCalendars().empty()) << "listing failed";

    platform.list = ListResult::success();
    EXPECT_TRUE(CalendarService(platform).getCalendars().empty()) << "listing delivered nothing";

    // Permission stays at its default of false while the list holds a writable calendar. An empty
    // result can therefore only come from the refusal, and the zero count shows that the list was
    // not even requested.
    ScriptedPlatform refused;
    refused.list = ListResult::success(std::vector<Calendar>{work});
    EXPECT_TRUE(CalendarService(refused).getCalendars().empty()) << "no permission";
    EXPECT_EQ(refused.lists, 0);
}

} // namespace
} // namespace scrubline
