/*
 * Supplies the real and the virtual clock and holds the one the process uses, creating a
 * SystemClock on demand. The virtual wall time is a base in microseconds plus the seconds advanced
 * since it was last set; its readings derive from wallMicros(), and both setters fold the time
 * into a new base and zero the advanced part. The virtual monotonic time changes only in
 * advance().
 */
#include "engine/platform/Clock.h"

#include "engine/platform/Log.h"

#include <cmath>
#include <sys/time.h>

namespace engine {
namespace {

constexpr std::int64_t kMicros = 1000000;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kVirtualStart = 1704110400; // 2024-01-01 12:00:00 UTC

std::unique_ptr<Clock>& installed() {
    static std::unique_ptr<Clock> clock;
    return clock;
}

} // namespace

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {}

// Counts from construction on the steady clock, so changes to the system's date do not affect it.
double SystemClock::monotonicSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

TimeOfDay SystemClock::timeOfDay() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {static_cast<std::int64_t>(tv.tv_sec), static_cast<std::int32_t>(tv.tv_usec)};
}

std::tm SystemClock::localTime() const {
    std::time_t now = std::time(nullptr);
    std::tm out{};
    localtime_r(&now, &out);
    return out;
}

std::int64_t SystemClock::calendarSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

VirtualClock::VirtualClock() : wallBaseMicros_(kVirtualStart * kMicros) {}

std::int64_t VirtualClock::wallMicros() const {
    // Rounds the sum, not each step: sixty advances of 1/60 s give 1000000 microseconds, where
    // rounding each to 16667 would give 1000020.
    return wallBaseMicros_ + static_cast<std::int64_t>(std::llround(wallAdvanced_ * kMicros));
}

void VirtualClock::advance(double seconds) {
    // The limit (about 290 000 years in total) keeps the microsecond count in range.
    constexpr double kMaxAdvanced = 9.0e12;
    // The limit is 9e18 microseconds; the latest base setCalendar() accepts adds 1e17, still below
    // the 64-bit maximum of about 9.22e18.
    if (!std::isfinite(seconds) || seconds < 0 || wallAdvanced_ + seconds > kMaxAdvanced) {
        log("virtual clock: cannot advance by %g seconds", seconds);
        return;
    }
    monotonic_ += seconds;
    wallAdvanced_ += seconds;
}

void VirtualClock::setTimeOfDay(int hours, int minutes, int seconds) {
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
        log("virtual clock: time of day %d:%d:%d is out of range", hours, minutes, seconds);
        return;
    }
    // Integer division drops the time within the day. From the starting noon the day is 19723, so
    // 8:30:00 gives 19723 * 86400 + 30600 = 1704097800, which moves the wall clock back.
    std::int64_t day = wallMicros() / kMicros / kSecondsPerDay;
    wallBaseMicros_ = (day * kSecondsPerDay + hours * 3600 + minutes * 60 + seconds) * kMicros;
    // The advanced time is already counted in the day above and would otherwise be added twice.
    wallAdvanced_ = 0;
}

void VirtualClock::setCalendar(std::int64_t seconds) {
    if (seconds < 0 || seconds > 100000000000LL) {
        log("virtual clock: calendar time %lld is out of range", static_cast<long long>(seconds));
        return;
    }
    wallBaseMicros_ = seconds * kMicros;
    wallAdvanced_ = 0;
}

TimeOfDay VirtualClock::timeOfDay() const {
    std::int64_t micros = wallMicros();
    return {micros / kMicros, static_cast<std::int32_t>(micros % kMicros)};
}

std::tm VirtualClock::localTime() const {
    std::time_t now = static_cast<std::time_t>(calendarSeconds());
    std::tm out{};
    gmtime_r(&now, &out);
    return out;
}

std::int64_t VirtualClock::calendarSeconds() const { return wallMicros() / kMicros; }

namespace platform {

Clock& clock() {
    auto& c = installed();
    if (!c) c = std::make_unique<SystemClock>();
    return *c;
}

// Each clock counts monotonic time from its own start, so readings from before and after a swap
// cannot be compared.
std::unique_ptr<Clock> setClock(std::unique_ptr<Clock> clock) {
    std::unique_ptr<Clock> previous = std::move(installed());
    installed() = std::move(clock);
    return previous;
}

} // namespace platform
} // namespace engine
