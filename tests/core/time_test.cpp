// Stamps (ISO 8601 reading and writing, comparison), date texts, clocks and
// record ids. ctest runs these with TZ=America/New_York.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <set>

#include "core/storage/errors.h"
#include "core/time/clock.h"
#include "core/time/date_format.h"
#include "core/time/ids.h"
#include "core/time/stamp.h"

using scrubline::FixedClock;
using scrubline::FormatError;
using scrubline::Stamp;

namespace {

struct IsoCase
{
    const char *input;
    const char *expected; // toIso() of the parsed stamp
};

// Empty because it only names the suite and carries the parameter type; GetParam() hands each test
// its case.
class StampParse : public ::testing::TestWithParam<IsoCase>
{
};

TEST_P(StampParse, PrintsAsExpected)
{
    const IsoCase &c = GetParam();
    const Stamp s = Stamp::parse(c.input);
    EXPECT_EQ(s.toIso(), c.expected) << c.input;
    // Round trip: what we write reads back to the same text.
    EXPECT_EQ(Stamp::parse(s.toIso()).toIso(), c.expected);
    // Checked apart from the text because Stamp equality compares instants and would not notice a
    // lost UTC mark.
    EXPECT_EQ(Stamp::parse(s.toIso()).isUtc(), s.isUtc());
}

// Digits after the sixth are cut, not rounded: .1234567891 gives .123456. A fraction belongs to
// the last unit written, so 14.5 is 14:30 and 14:07.5 is 14:07:30. Day 064 is 31 + 28 + 5, hence 5
// March. ISO week 1 holds the year's first Thursday, 2 January 2025, so its Monday is 30 December
// 2024. An offset is subtracted to reach UTC: 00:30+05:30 is 19:00 the day before.
INSTANTIATE_TEST_SUITE_P(
    Iso8601, StampParse,
    ::testing::Values(
        // Local stamps: milliseconds always, microseconds only when not zero.
        IsoCase{"2025-03-05T14:07:09.123", "2025-03-05T14:07:09.123"},
        IsoCase{"2025-03-05T14:07:09.123456", "2025-03-05T14:07:09.123456"},
        IsoCase{"2025-03-05T14:07:09.123000", "2025-03-05T14:07:09.123"},
        IsoCase{"2025-03-05T14:07:09.000001", "2025-03-05T14:07:09.000001"},
        IsoCase{"2025-03-05T14:07:09", "2025-03-05T14:07:09.000"},
        IsoCase{"2025-03-05T14:07:09.1234567891", "2025-03-05T14:07:09.123456"},
        IsoCase{"2025-03-05T14:07:09,5", "2025-03-05T14:07:09.500"},
        IsoCase{"2025-03-05 14:07", "2025-03-05T14:07:00.000"},
        IsoCase{"2025-03-05t14", "2025-03-05T14:00:00.000"},
        IsoCase{"2025-03-05T14.5", "2025-03-05T14:30:00.000"},
        IsoCase{"2025-03-05T14:07.5", "2025-03-05T14:07:30.000"},
        // Date only: local midnight.
        IsoCase{"2025-03-05", "2025-03-05T00:00:00.000"},
        IsoCase{"2025-03", "2025-03-01T00:00:00.000"}, IsoCase{"2025", "2025-01-01T00:00:00.000"},
        // Basic, ordinal and week forms.
        IsoCase{"20250305", "2025-03-05T00:00:00.000"},
        IsoCase{"20250305T140709", "2025-03-05T14:07:09.000"},
        IsoCase{"20250305T1407", "2025-03-05T14:07:00.000"},
        IsoCase{"2025-064", "2025-03-05T00:00:00.000"},
        IsoCase{"2025064T10:00", "2025-03-05T10:00:00.000"},
        IsoCase{"2024-366", "2024-12-31T00:00:00.000"},
        IsoCase{"2025-W10-3", "2025-03-05T00:00:00.000"},
        IsoCase{"2025W103", "2025-03-05T00:00:00.000"},
        IsoCase{"2025-W01-1", "2024-12-30T00:00:00.000"},
        IsoCase{"2020-W53-7", "2021-01-03T00:00:00.000"},
        IsoCase{"2024-12-31T24:00", "2025-01-01T00:00:00.000"},
        IsoCase{"2024-02-29", "2024-02-29T00:00:00.000"},
        // Summer time in New York.
        IsoCase{"2025-07-04T12:00:00.250", "2025-07-04T12:00:00.250"},
        // With a zone: that instant, marked UTC.
        IsoCase{"2025-03-05T14:07:09Z", "2025-03-05T14:07:09.000Z"},
        IsoCase{"2025-03-05T14:07:09.123456z", "2025-03-05T14:07:09.123456Z"},
        IsoCase{"2025-03-05T14:07:09+01:00", "2025-03-05T13:07:09.000Z"},
        IsoCase{"2025-03-05T14:07:09-0500", "2025-03-05T19:07:09.000Z"},
        IsoCase{"2025-03-05T14:07:09+05", "2025-03-05T09:07:09.000Z"},
        IsoCase{"2025-03-05T00:30+05:30", "2025-03-04T19:00:00.000Z"},
        IsoCase{"2025-03-05 14:07:09 Z", "2025-03-05T14:07:09.000Z"},
        IsoCase{"20250305T140709Z", "2025-03-05T14:07:09.000Z"},
        // Before the epoch and outside four-digit years.
        IsoCase{"1969-12-31T23:59:59.999999Z", "1969-12-31T23:59:59.999999Z"},
        IsoCase{"1900-01-01T00:00:00Z", "1900-01-01T00:00:00.000Z"},
        IsoCase{"-0001-06-01T00:00:00Z", "-0001-06-01T00:00:00.000Z"},
        IsoCase{"+012345-01-01T00:00:00Z", "+012345-01-01T00:00:00.000Z"}));

class StampReject : public ::testing::TestWithParam<const char *>
{
};

// Both entry points must agree on each text: parse() throws where tryParse() returns false.
TEST_P(StampReject, ThrowsFormatError)
{
    EXPECT_THROW(Stamp::parse(GetParam()), FormatError) << GetParam();
    Stamp out;
    EXPECT_FALSE(Stamp::tryParse(GetParam(), out));
}

// Hour 24 is taken only as 24:00 exactly, a zone needs a time, a time needs a full date, and a
// five-digit year needs a sign. 2025 is no leap year, so 29 February and day 366 fail. The
// characters / and : sit just before 0 and just after 9 in ASCII, which catches digit checks that
// are off by one. The last literal is split because the escape \xa9 would otherwise swallow the
// zeros after it.
INSTANTIATE_TEST_SUITE_P(
    Iso8601, StampReject,
    ::testing::Values("", "hello", "2025-13-01", "2025-00-10", "2025-02-29", "2025-04-31",
                      "2025-03-05T25:00", "2025-03-05T24:00:01", "2025-03-05T14:60",
                      "2025-03-05T14:07:61", "2025-03-05T", "2025-03-05T1", "2025-03-05T14:07:09+",
                      "2025-03-05T14:07:09+5", "2025-03-05T14:07:09+24:00", "2025/03/05",
                      "2025-3-5", "03/05/2025", "2025-03-05Z", "2025-03-05T14:07:09.123 ",
                      " 2025-03-05", "2025-03-05T14:07:09.", "2025-03T10:00", "2025-000",
                      "2025-366", "2025-W54-1", "2025-W10-8", "202503", "12025-01-01",
                      "2025-03-05X14:07", "2025-03-05T14:07:09Zjunk",
                      // The written lengths with one wrong byte.
                      "2025-03-05T14:07:0/.000", "2025-03-05T14:0:09.0000",
                      "2025-03-05T14:07:09.12345:",
                      "2025-03-05T14:07:0\xc3\xa9"
                      "000Z"));

// The reader for the written form takes what toIso() writes and nothing
// that needs the general reader.
TEST(Stamp, WrittenFormReaderTakesOnlyFixedPositionForms)
{
    // Milliseconds or microseconds, each with and without Z. The text must come back unchanged, so
    // a field read from the wrong position would show.
    for (const char *written : {"2025-03-05T14:07:09.123", "2025-03-05T14:07:09.123Z",
                                "2025-03-05T14:07:09.123456", "2025-03-05T14:07:09.123456Z"}) {
        Stamp out;
        EXPECT_TRUE(Stamp::tryParseWritten(written, out)) << written;
        EXPECT_EQ(out.toIso(), written);
    }
    // Offsets, a space in place of T and a bare date are left to the general reader. The last text
    // is as long as the UTC millisecond form, so length alone cannot decide, and 29 February 2025
    // has the right shape but is no real day.
    for (const char *other :
         {"2025-03-05T14:07:09+01:00", "2025-03-05T14:07:09.12+01", "2025-03-05 14:07:09.123",
          "2025-03-05", "2025-02-29T00:00:00.000", "2025-03-05T14:07:09.123 "}) {
        Stamp out;
        EXPECT_FALSE(Stamp::tryParseWritten(other, out)) << other;
    }
}

// New York is five hours behind UTC on this date, so 14:07:09.5 local is 19:07:09.5 UTC.
// Comparison ignores the mark that isUtc() reports; toLocal() and toUtc() change that mark and
// keep the instant.
TEST(Stamp, UtcAndLocalOfTheSameInstantAreEqual)
{
    const Stamp utc = Stamp::parse("2025-03-05T19:07:09.5Z");
    const Stamp local = Stamp::parse("2025-03-05T14:07:09.500");
    EXPECT_TRUE(utc.isUtc());
    EXPECT_FALSE(local.isUtc());
    EXPECT_EQ(utc, local);
    EXPECT_TRUE((utc <=> local) == 0);
    EXPECT_EQ(utc.toLocal().toIso(), "2025-03-05T14:07:09.500");
    EXPECT_EQ(local.toUtc().toIso(), "2025-03-05T19:07:09.500Z");
}

struct OrderCase
{
    const char *earlier;
    const char *later;
};

class StampOrder : public ::testing::TestWithParam<OrderCase>
{
};

// Comparing the texts would not do: "2025-03-05T14:00" sorts before "2025-03-05T18:59:59Z" but is
// the later instant. Checking both directions and inequality also shows that the operators agree
// with one another.
TEST_P(StampOrder, ComparesAsInstants)
{
    const Stamp a = Stamp::parse(GetParam().earlier);
    const Stamp b = Stamp::parse(GetParam().later);
    EXPECT_LT(a, b);
    EXPECT_LE(a, b);
    EXPECT_GT(b, a);
    EXPECT_NE(a, b);
}

// The last pair straddles zero: one second before the epoch is -1,000,000 microseconds, so the
// comparison has to be signed.
INSTANTIATE_TEST_SUITE_P(
    Iso8601, StampOrder,
    ::testing::Values(OrderCase{"2025-03-05T14:07:09.123", "2025-03-05T14:07:09.123001"},
                      OrderCase{"2025-03-05", "2025-03-05T00:00:00.000001"},
                      // 14:00 local (EST) is 19:00 UTC, after 18:59 UTC.
                      OrderCase{"2025-03-05T18:59:59Z", "2025-03-05T14:00"},
                      OrderCase{"2025-03-05T14:00", "2025-03-05T19:00:00.000001Z"},
                      OrderCase{"1969-12-31T23:59:59Z", "1970-01-01T00:00:00Z"}));

TEST(Stamp, NowUsesTheClock)
{
    FixedClock clock(Stamp::parse("2025-03-05T19:07:09.123456Z").micros());
    EXPECT_EQ(Stamp::nowLocal(clock).toIso(), "2025-03-05T14:07:09.123456");
    EXPECT_EQ(Stamp::nowUtc(clock).toIso(), "2025-03-05T19:07:09.123456Z");
    // The clock counts microseconds, so 1000 of them move .123456 to .124456.
    clock.advance(1000);
    EXPECT_EQ(Stamp::nowLocal(clock).toIso(), "2025-03-05T14:07:09.124456");
    // Zero is the epoch. Its local time falls on the previous day, so the local fields come from a
    // negative count of seconds.
    clock.set(0);
    EXPECT_EQ(Stamp::nowUtc(clock).toIso(), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(Stamp::nowLocal(clock).toIso(), "1969-12-31T19:00:00.000");
}

TEST(Stamp, FieldsAndConstruction)
{
    const Stamp s = Stamp::fromLocal(2025, 3, 5, 14, 7, 9, 123456);
    EXPECT_EQ(s.toIso(), "2025-03-05T14:07:09.123456");
    const auto f = s.fields();
    EXPECT_EQ(f.weekday, 3); // Wednesday
    EXPECT_EQ(f.hour, 14);
    // The same instant gives other fields once marked UTC: 14 + 5 = 19.
    EXPECT_EQ(s.toUtc().fields().hour, 19);
    // Building from fields carries an overflow, so month 13 of 2025 becomes January 2026. parse()
    // refuses the same month in text.
    EXPECT_EQ(Stamp::fromLocal(2025, 13, 1).toIso(), "2026-01-01T00:00:00.000");
    EXPECT_EQ(Stamp::fromUtc(2025, 3, 5, 1).toIso(), "2025-03-05T01:00:00.000Z");
    // 5 March 2025 is day 20152 after the epoch: 20152 * 86400 + 3600 = 1741136400 seconds, times
    // 1000.
    EXPECT_EQ(Stamp::fromUtc(2025, 3, 5, 1).millis(), 1741136400000);
}

TEST(Stamp, DaylightSavingChangesInNewYork)
{
    // 2025-03-09 02:00 EST jumps to 03:00 EDT; 2025-11-02 02:00 EDT falls back to 01:00 EST.
    EXPECT_EQ(Stamp::parse("2025-03-09T06:59:59Z").toLocal().toIso(), "2025-03-09T01:59:59.000");
    // One second after the line above, the local clock has gone from 01:59:59 to 03:00:00.
    EXPECT_EQ(Stamp::parse("2025-03-09T07:00:00Z").toLocal().toIso(), "2025-03-09T03:00:00.000");
    EXPECT_EQ(Stamp::parse("2025-03-09T03:30").toUtc().toIso(), "2025-03-09T07:30:00.000Z");
    // This and the next instant lie an hour apart but print the same local text, first at UTC-4,
    // then at UTC-5. Local text therefore cannot always tell which instant was meant.
    EXPECT_EQ(Stamp::parse("2025-11-02T05:30:00Z").toLocal().toIso(), "2025-11-02T01:30:00.000");
    EXPECT_EQ(Stamp::parse("2025-11-02T06:30:00Z").toLocal().toIso(), "2025-11-02T01:30:00.000");
    EXPECT_EQ(Stamp::parse("2025-11-02T07:30:00Z").toLocal().toIso(), "2025-11-02T02:30:00.000");
    EXPECT_EQ(Stamp::parse("2025-11-02T03:00").toUtc().toIso(), "2025-11-02T08:00:00.000Z");
    // A local time in the spring gap takes the offset before it: 02:30 EST = 03:30 EDT.
    EXPECT_EQ(Stamp::parse("2025-03-09T02:30").toUtc().toIso(), "2025-03-09T07:30:00.000Z");
    // The stamp keeps the instant, not the text, so a time inside the gap prints an hour later
    // than it was written.
    EXPECT_EQ(Stamp::parse("2025-03-09T02:30").toIso(), "2025-03-09T03:30:00.000");
    // A local time in the autumn overlap reads as one of its two instants.
    const Stamp overlap = Stamp::parse("2025-11-02T01:30");
    // 01:30 at UTC-4 is 05:30 UTC, and at UTC-5 it is 06:30 UTC. Either is accepted, so callers
    // must not rely on one of them.
    EXPECT_TRUE(overlap.toUtc().toIso() == "2025-11-02T05:30:00.000Z" ||
                overlap.toUtc().toIso() == "2025-11-02T06:30:00.000Z");
    EXPECT_EQ(overlap.toIso(), "2025-11-02T01:30:00.000");
}

TEST(Stamp, ManyYearsOfLocalTimes)
{
    // Every hour of 1990-2040 round-trips through local text, across 100 DST changes.
    int checked = 0;
    // Each step is 7 hours, 1 second and 123 microseconds. The odd remainder makes the stamps
    // drift through the minutes, seconds and microseconds instead of staying on full hours.
    for (std::int64_t t = Stamp::fromUtc(1990, 1, 1).micros();
         t < Stamp::fromUtc(2040, 1, 1).micros(); t += 3'600'000'000LL * 7 + 1'000'123) {
        // false marks the stamp as local, so fields() and toIso() go through the zone's offset,
        // which is what this loop tests.
        const Stamp s(t, false);
#ifndef _WIN32
        // The cached offsets agree with the C library. (Windows' C library knows only the
        // current year's rules of the zone, and reads TZ in a form of its own: there the
        // zone's rules per year are the source, checked by the New York tables.)
        const std::time_t secs = static_cast<std::time_t>(t / 1'000'000);
        // The division above drops the microseconds. It rounds toward zero, which equals rounding
        // down here because t is positive from 1990 on.
        std::tm tm{};
        localtime_r(&secs, &tm);
        const auto f = s.fields();
        ASSERT_EQ(f.hour, tm.tm_hour) << s.toIso();
        ASSERT_EQ(f.day, tm.tm_mday) << s.toIso();
#endif
        const Stamp back = Stamp::parse(s.toIso());
        // Compares texts, not instants: a time in the repeated autumn hour may read back as the
        // other of its two instants and still print the same.
        if (back.toIso() == s.toIso())
            ++checked;
        else
            ADD_FAILURE() << s.toIso() << " read back as " << back.toIso();
    }
    // The span is 18,262 days, or 1,577,836,800 seconds. At about 25,201 seconds a step that makes
    // some 62,600 stamps, so the bound fails if the loop covers much less.
    EXPECT_GT(checked, 60000);
}

TEST(Stamp, WrittenLocalTimesAroundDaylightSavingDaysMatchTheZone)
{
    // Stamps of one day are read one after another, as in a record, with a
    // stamp of two other days between them now and then; each must equal the
    // same wall-clock time converted on its own.
    char text[32];
    int checked = 0;
    // Five days from 6 March and five from 1 November, which surround the changes on 9 March and 2
    // November.
    for (const auto &[month, firstDay] : {std::pair{3, 6}, std::pair{11, 1}}) {
        for (int day = firstDay; day < firstDay + 5; ++day) {
            for (int minute = 0; minute < 24 * 60; minute += 10) {
                // Produces the fixed form with milliseconds, 23 characters, so the 32-byte buffer
                // has room for it and the terminator.
                std::snprintf(text, sizeof text, "2025-%02d-%02dT%02d:%02d:07.250", month, day,
                              minute / 60, minute % 60);
                const Stamp read = Stamp::parse(text);
                // Built from numbers without reading any text. For times in the spring gap or the
                // autumn overlap, both ways must settle on the same instant.
                const Stamp expected =
                    Stamp::fromLocal(2025, month, day, minute / 60, minute % 60, 7, 250'000);
                ASSERT_EQ(read.micros(), expected.micros()) << text;
                ASSERT_FALSE(read.isUtc());
                // minute moves in tens, so this runs at every seventh step. It reads a UTC leap
                // day and a summer day in between, so the next stamp of the loop's day fails if an
                // offset kept for another day is used for it.
                if (minute % 70 == 0) {
                    ASSERT_EQ(Stamp::parse("2024-02-29T23:59:59.999Z").micros(),
                              Stamp::fromUtc(2024, 2, 29, 23, 59, 59, 999'000).micros());
                    ASSERT_EQ(Stamp::parse("2025-07-04T12:00:00").micros(),
                              Stamp::fromLocal(2025, 7, 4, 12).micros());
                }
                ++checked;
            }
        }
    }
    // Two months, five days each, and 1440 / 10 = 144 times a day.
    EXPECT_EQ(checked, 2 * 5 * 144);
    Stamp out;
    EXPECT_FALSE(
        Stamp::tryParseWritten("2025-02-29T10:00:00.000", out)); // after a valid day was cached
}

struct DateTextCase
{
    const char *stamp;
    // Names the parts to show, not their layout: "jm" holds no colon or AM, and the order and
    // punctuation come from the US English format.
    const char *skeleton;
    const char *expected;
};

class DateText : public ::testing::TestWithParam<DateTextCase>
{
};

TEST_P(DateText, EnUs)
{
    const DateTextCase &c = GetParam();
    EXPECT_EQ(scrubline::formatDate(Stamp::parse(c.stamp), c.skeleton), c.expected);
}

// On the 12-hour clock both hour 0 and hour 12 print as 12, and only AM or PM tells them apart; 13
// becomes 1. In the last two cases 02:30 UTC on 6 March is 21:30 on 5 March in New York, so the
// date changes along with the hour.
INSTANTIATE_TEST_SUITE_P(
    Skeletons, DateText,
    ::testing::Values(DateTextCase{"2025-03-05T09:05", "yMMMd", "Mar 5, 2025"},
                      DateTextCase{"2025-03-05T09:05", "yMMMEd", "Wed, Mar 5, 2025"},
                      DateTextCase{"2025-03-05T09:05", "yMMMMd", "March 5, 2025"},
                      DateTextCase{"2025-03-05T09:05", "yMMMMEEEEd", "Wednesday, March 5, 2025"},
                      DateTextCase{"2025-03-05T09:05", "yMMMM", "March 2025"},
                      DateTextCase{"2025-03-05T09:05", "jm", "9:05 AM"},
                      DateTextCase{"2025-03-05T00:00", "jm", "12:00 AM"},
                      DateTextCase{"2025-03-05T00:59", "jm", "12:59 AM"},
                      DateTextCase{"2025-03-05T11:59", "jm", "11:59 AM"},
                      DateTextCase{"2025-03-05T12:00", "jm", "12:00 PM"},
                      DateTextCase{"2025-03-05T12:30", "jm", "12:30 PM"},
                      DateTextCase{"2025-03-05T13:05", "jm", "1:05 PM"},
                      DateTextCase{"2025-03-05T23:59", "jm", "11:59 PM"},
                      DateTextCase{"2025-12-28", "yMMMEd", "Sun, Dec 28, 2025"},
                      DateTextCase{"2025-09-15", "yMMMMEEEEd", "Monday, September 15, 2025"},
                      // A UTC stamp is shown in local time.
                      DateTextCase{"2025-03-06T02:30:00Z", "yMMMd", "Mar 5, 2025"},
                      DateTextCase{"2025-03-06T02:30:00Z", "jm", "9:30 PM"}));

// A skeleton that is not known is an error for the caller, not a reason to fall back to some other
// layout.
TEST(DateText, UnknownSkeletonThrows)
{
    EXPECT_THROW(scrubline::formatDate(Stamp(), "yMd"), std::invalid_argument);
}

TEST(RecordId, IsLowerCaseUuidVersion4)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = scrubline::newRecordId();
        // 32 hex digits and 4 dashes. This has to stop the test on failure, because fixed
        // positions are indexed below.
        ASSERT_EQ(id.size(), 36u);
        // The dashes split the digits into groups of 8, 4, 4, 4 and 12. Upper-case hex fails, so
        // ids can be compared as plain text.
        for (std::size_t j = 0; j < id.size(); ++j) {
            if (j == 8 || j == 13 || j == 18 || j == 23)
                EXPECT_EQ(id[j], '-');
            else
                EXPECT_TRUE((id[j] >= '0' && id[j] <= '9') || (id[j] >= 'a' && id[j] <= 'f')) << id;
        }
        // The first digit of the third group holds the UUID version.
        EXPECT_EQ(id[14], '4');
        // The top two bits of this digit are the variant and must be 10, which leaves 1000 to
        // 1011, that is 8, 9, a or b.
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    // A set drops duplicates, so a single repeated id would leave fewer than 200.
    EXPECT_EQ(seen.size(), 200u);
}

} // namespace
