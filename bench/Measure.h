// Clocks and the few statistics the benchmarks report.
//
// Frame costs are CPU time of the game's thread: on a machine shared with
// other work, time spent waiting for a core is not the game's. Wall time is
// for what a player waits for (start-up, a whole run of replays).
#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

namespace bench {

inline std::int64_t nanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
inline std::int64_t threadCpuNs() { return nanoseconds(CLOCK_THREAD_CPUTIME_ID); }
inline std::int64_t wallNs() { return nanoseconds(CLOCK_MONOTONIC); }

// The median (the mean of the middle two for an even count); 0 for none.
template <class T> double median(std::vector<T> values) {
    if (values.empty()) return 0;
    std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + mid, values.end());
    double upper = static_cast<double>(values[mid]);
    if (values.size() % 2) return upper;
    double lower = static_cast<double>(*std::max_element(values.begin(), values.begin() + mid));
    return (lower + upper) / 2;
}

template <class T> T maximum(const std::vector<T>& values) {
    return values.empty() ? T{} : *std::max_element(values.begin(), values.end());
}

} // namespace bench
