#include "platform/clock.h"

#include <gtest/gtest.h>

using platform::CalendarTime;
using platform::FileTime;

namespace {

TEST(Clock, FileTimeOfKnownDates) {
    struct Case {
        CalendarTime when;
        FileTime ticks;
    };
    const Case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, platform::kUnixEpochFileTime},
        {{2000, 1, 6, 1, 0, 0, 0, 0}, 125911584000000000ULL},
        {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ULL},  // leap day, milliseconds kept
        {{2001, 1, 1, 1, 0, 0, 0, 0}, 126227808000000000ULL},        // 400 years after the start
        {{1900, 3, 4, 1, 0, 0, 0, 0}, 94405824000000000ULL},         // 1900 was no leap year
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::CalendarToFileTime(c.when), c.ticks) << c.when.year << "-" << c.when.month;
        EXPECT_EQ(platform::FileTimeToCalendar(c.ticks), c.when) << c.ticks;
    }
    EXPECT_EQ(platform::UnixTimeToFileTime(0), platform::kUnixEpochFileTime);
    EXPECT_EQ(platform::UnixTimeToFileTime(946684800, 123456789), 125911584001234567ULL);
}

TEST(Clock, RefusesImpossibleCalendarTimes) {
    const CalendarTime bad[] = {
        {1600, 12, 0, 31, 23, 59, 59, 999},                                // before the file-time start
        {2000, 13, 0, 1, 0, 0, 0, 0},       {2100, 2, 0, 29, 0, 0, 0, 0},  // 2100 is no leap year
        {2001, 4, 0, 31, 0, 0, 0, 0},       {2001, 1, 0, 1, 24, 0, 0, 0},
        {2001, 1, 0, 1, 0, 0, 0, 1000},     {2001, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& t : bad) EXPECT_FALSE(platform::CalendarToFileTime(t)) << t.year << "-" << t.month;
}

TEST(Clock, FakeClockMovesOnlyWhenTold) {
    platform::FakeClock clock(125911584000000000ULL);  // 2000-01-01 00:00 UTC
    EXPECT_EQ(clock.TickCount(), 0u);
    clock.AdvanceMilliseconds(1500);
    EXPECT_EQ(clock.TickCount(), 1500u);
    EXPECT_EQ(clock.Now(), 125911584015000000ULL);
    EXPECT_EQ(clock.PerformanceCounter() / (clock.PerformanceFrequency() / 1000), 1500);

    // A changed wall clock leaves the monotonic clocks alone.
    clock.SetNow(platform::kUnixEpochFileTime);
    EXPECT_EQ(clock.TickCount(), 1500u);

    // Local time in a zone nine hours east: 1969-12-31 23:00 UTC is already the next day there.
    clock.SetNow(platform::kUnixEpochFileTime - 3600ULL * platform::kFileTimeTicksPerSecond);
    clock.SetUtcOffsetMinutes(9 * 60);
    const CalendarTime local = clock.LocalNow();
    EXPECT_EQ((CalendarTime{1970, 1, 4, 1, 8, 0, 0, 0}), local);

    // The tick count wraps at 2^32 milliseconds like the system's.
    clock.AdvanceMilliseconds(int64_t{1} << 32);
    EXPECT_EQ(clock.TickCount(), 1500u);
}

TEST(Clock, SystemClockReadsTheOperatingSystem) {
    platform::SystemClock clock;
    EXPECT_GT(clock.Now(), 132539328000000000ULL);  // after 2021-01-01
    const CalendarTime local = clock.LocalNow();
    EXPECT_GE(local.year, 2021);
    const int64_t a = clock.PerformanceCounter();
    EXPECT_LE(a, clock.PerformanceCounter());
    EXPECT_EQ(clock.PerformanceFrequency(), 1000000000);
}

}  // namespace
