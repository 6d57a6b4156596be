// The command line the scene, replay and start-up benchmarks share.
//
// ./benchmark hands every benchmark the same arguments, so these accept
// Google Benchmark's: --benchmark_filter=REGEX picks the sections whose name
// it matches (as it picks benchmarks there), and every other --benchmark_…
// flag is a tuning knob of that library that does not apply here and is
// ignored. --runs=N sets how many times each measurement is repeated, and
// --replays=REGEX limits the replays played to those whose name it matches
// (to profile one scene, say).
#pragma once

#include <optional>
#include <regex>
#include <string>

namespace bench {

struct Args {
    int runs = 5;
    std::optional<std::regex> filter;
    std::string filterText;
    std::optional<std::regex> replays;
    // Whether the section `name` is to run.
    bool wants(const std::string& name) const { return !filter || std::regex_search(name, *filter); }
    bool plays(const std::string& replay) const { return !replays || std::regex_search(replay, *replays); }
};

// Parses the arguments; prints the problem and exits with status 2 on a bad one.
Args parseArgs(int argc, char** argv, int defaultRuns);

} // namespace bench
