// Where "now" comes from: monotonic seconds for frame timing, and the wall
// clock for time of day and calendar dates.
//
// Rules:
//  - monotonicSeconds() never goes backwards. The director measures dt from it.
//  - timeOfDay() is the wall clock (seconds and microseconds since the epoch,
//    as gettimeofday gives them). It keeps running while the director is
//    paused or the application is in the background; game code that measures
//    elapsed real time (a reaction window, time away) reads it.
//  - localTime() is the wall clock broken down in the local zone, and
//    calendarSeconds() the wall clock in whole seconds (as time() gives it).
//  - One clock serves the process: platform::clock(). It is a SystemClock until
//    someone installs another with platform::setClock(), which returns the
//    previous clock (an empty pointer puts a SystemClock back).
//  - VirtualClock moves only when told to. The headless runner and the tests
//    install one, so a replay never reads the real clock. Its local zone is
//    UTC on every machine, so a replay sees the same hour everywhere.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>

namespace engine {

struct TimeOfDay {
    std::int64_t seconds = 0;      // since the epoch
    std::int32_t microseconds = 0; // 0 … 999999
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual double monotonicSeconds() const = 0;
    virtual TimeOfDay timeOfDay() const = 0;
    virtual std::tm localTime() const = 0;
    virtual std::int64_t calendarSeconds() const = 0;
};

class SystemClock : public Clock {
public:
    SystemClock();
    double monotonicSeconds() const override;
    TimeOfDay timeOfDay() const override;
    std::tm localTime() const override;
    std::int64_t calendarSeconds() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

class VirtualClock : public Clock {
public:
    // Starts at monotonic 0 and on the wall clock at 2024-01-01 12:00:00.
    VirtualClock();

    // Moves both the monotonic and the wall clock forward. A negative or
    // non-finite amount is logged and ignored.
    void advance(double seconds);
    // Sets the wall clock to H:M:S of its current day (microseconds 0). Values
    // out of range (h 0–23, m and s 0–59) are logged and ignored.
    void setTimeOfDay(int hours, int minutes, int seconds);
    // Sets the wall clock to `seconds` since the epoch (microseconds 0); a
    // negative value is logged and ignored. The monotonic clock is untouched.
    void setCalendar(std::int64_t seconds);

    double monotonicSeconds() const override { return monotonic_; }
    TimeOfDay timeOfDay() const override;
    std::tm localTime() const override;
    std::int64_t calendarSeconds() const override;

private:
    std::int64_t wallMicros() const;

    double monotonic_ = 0;
    // The wall clock is a base plus seconds advanced since it was last set,
    // kept in double so that many 1/60 s frames add up without rounding drift.
    std::int64_t wallBaseMicros_ = 0;
    double wallAdvanced_ = 0;
};

namespace platform {
Clock& clock();
std::unique_ptr<Clock> setClock(std::unique_ptr<Clock> clock);
} // namespace platform

} // namespace engine
