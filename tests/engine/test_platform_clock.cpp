/*
 * Checks a clock that moves only when told to, the system clock, and the process-wide slot that
 * holds one of them. The virtual clock keeps a monotonic count and a wall time: advancing moves
 * both, while setting the calendar or the time of day moves the wall time alone. Refused values
 * leave both as they were and write a log line.
 */
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(VirtualClock, AdvanceMovesMonotonicAndWallTogether) {
    VirtualClock clock;
    EXPECT_EQ(clock.monotonicSeconds(), 0.0);
    TimeOfDay start = clock.timeOfDay();
    EXPECT_EQ(start.microseconds, 0);
    EXPECT_EQ(clock.calendarSeconds(), start.seconds);

    // Sixty frames make one second and the two steps add 1.4, so the clocks stand 2.4 seconds on:
    // two whole seconds and 400000 microseconds.
    for (int i = 0; i < 60; ++i) clock.advance(1.0 / 60.0);
    clock.advance(0.7);
    clock.advance(0.7);
    EXPECT_NEAR(clock.monotonicSeconds(), 2.4, 1e-9);
    TimeOfDay now = clock.timeOfDay();
    EXPECT_EQ(now.seconds, start.seconds + 2); // microseconds carry into seconds
    EXPECT_EQ(now.microseconds, 400000);
    EXPECT_EQ(clock.localTime().tm_sec, 2);
}

TEST(VirtualClock, TimeOfDayKeepsTheDateAndIgnoresBadValues) {
    VirtualClock clock;
    std::tm before = clock.localTime();
    // 23 * 3600 + 59 * 60 + 58 = 86398, two seconds before midnight, so advancing by three ends at
    // 00:00:01 on the next day.
    clock.setTimeOfDay(23, 59, 58);
    std::tm at = clock.localTime();
    EXPECT_EQ(at.tm_year, before.tm_year);
    EXPECT_EQ(at.tm_yday, before.tm_yday);
    EXPECT_EQ(at.tm_hour * 3600 + at.tm_min * 60 + at.tm_sec, 86398);

    clock.advance(3); // over midnight
    EXPECT_EQ(clock.localTime().tm_yday, before.tm_yday + 1);
    EXPECT_EQ(clock.localTime().tm_sec, 1);

    double monotonic = clock.monotonicSeconds();
    std::int64_t wall = clock.calendarSeconds();
    LogCapture capture;
    // Each row has one field just out of range. These five and the three calls after the loop make
    // the eight log lines.
    const int bad[][3] = {{24, 0, 0}, {-1, 0, 0}, {12, 60, 0}, {12, 0, 60}, {0, -1, 0}};
    for (const auto& b : bad) clock.setTimeOfDay(b[0], b[1], b[2]);
    clock.advance(-1);
    clock.advance(1e300);
    clock.setCalendar(-5);
    EXPECT_EQ(capture.lines().size(), 8u);
    EXPECT_EQ(clock.monotonicSeconds(), monotonic);
    EXPECT_EQ(clock.calendarSeconds(), wall);
}

TEST(VirtualClock, SetCalendarMovesOnlyTheWallClock) {
    VirtualClock clock;
    clock.advance(5);
    // The 3661 seconds past the full year are one hour, one minute and one second; reading hour 1
    // needs a local time without a zone offset.
    clock.setCalendar(86400 * 365 + 3661); // 1971-01-01 01:01:01
    EXPECT_EQ(clock.monotonicSeconds(), 5.0);
    EXPECT_EQ(clock.calendarSeconds(), 86400 * 365 + 3661);
    std::tm t = clock.localTime();
    EXPECT_EQ(t.tm_year, 71);
    EXPECT_EQ(t.tm_hour, 1);
    EXPECT_EQ(t.tm_min, 1);
    EXPECT_EQ(t.tm_sec, 1);
}

TEST(PlatformClock, InstalledClockServesTheProcessUntilReplaced) {
    auto owned = std::make_unique<VirtualClock>();
    VirtualClock* virtualClock = owned.get();
    auto previous = platform::setClock(std::move(owned));
    virtualClock->advance(2.5);
    EXPECT_EQ(platform::clock().monotonicSeconds(), 2.5);

    platform::setClock(nullptr); // back to the system clock
    EXPECT_NE(dynamic_cast<SystemClock*>(&platform::clock()), nullptr);
    platform::setClock(std::move(previous));
}

TEST(SystemClock, ReadsTheRealClock) {
    SystemClock clock;
    double a = clock.monotonicSeconds();
    double b = clock.monotonicSeconds();
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
    TimeOfDay now = clock.timeOfDay();
    EXPECT_GE(now.microseconds, 0);
    EXPECT_LT(now.microseconds, 1000000);
    // The two reads can fall on either side of a second's change, so a difference of one is
    // allowed.
    EXPECT_LE(std::llabs(now.seconds - clock.calendarSeconds()), 1);
    std::tm local = clock.localTime();
    EXPECT_GE(local.tm_year, 120);
}
