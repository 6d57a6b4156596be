// Replay throughput and memory: the winning replays of tests/replays/
// ("levelNN_win_…" and the stand-in level's "template_win_…"), played in
// turn in this one headless process.
//
//  - "memory": the peak resident size of the process once it has played each
//    winning replay once. It runs first, so the figure is that of a fresh
//    process that played them all and nothing else.
//  - "throughput": game seconds played (frames / 60) per second of wall time,
//    --runs passes over the winning replays, the median pass; and per second
//    of the process's CPU time, which is the figure per core (the runner is
//    single-threaded) and the one the budget reads, since on a machine
//    shared with other work the wall clock also counts the waits for a core.
//
// Budgets (bench/Budgets.h): at most 40 MB; at least 500× real time.
#include "bench/Args.h"
#include "bench/Budgets.h"
#include "bench/Measure.h"
#include "bench/Replays.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// VmHWM of /proc/self/status: the peak resident set, in kB.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

struct Pass {
    bool ok = true;
    long long frames = 0;
    double wallSeconds = 0, cpuSeconds = 0;
};

Pass playAll(const std::vector<bench::ReplayFile>& replays) {
    Pass pass;
    const std::int64_t start = bench::wallNs(), cpuStart = bench::nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    for (const bench::ReplayFile& file : replays) {
        bench::PlayResult result = bench::play(file);
        if (result.status != trickbox::headless::kExitOk) {
            std::printf("replay %s failed (status %d):\n%s", file.name.c_str(), result.status, result.errors.c_str());
            pass.ok = false;
        }
        pass.frames += result.frames;
    }
    pass.wallSeconds = static_cast<double>(bench::wallNs() - start) / 1e9;
    pass.cpuSeconds = static_cast<double>(bench::nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / 1e9;
    return pass;
}

} // namespace

int main(int argc, char** argv) {
    bench::Args args = bench::parseArgs(argc, argv, 9);
    const bool memory = args.wants("memory"), throughput = args.wants("throughput");
    if (!memory && !throughput) {
        std::printf("bench_replays: no section matches \"%s\" (sections: memory, throughput)\n",
                    args.filterText.c_str());
        return 0;
    }
    std::vector<bench::ReplayFile> replays = bench::winningReplays();
    std::erase_if(replays, [&](const bench::ReplayFile& f) { return !args.plays(f.name); });
    std::printf("Winning replays (%zu):", replays.size());
    for (const bench::ReplayFile& f : replays) std::printf(" %s", f.name.c_str());
    std::printf("\n");
    bool ok = true;

    if (memory) {
        Pass pass = playAll(replays);
        ok = pass.ok && ok;
        double mb = static_cast<double>(peakResidentKb()) / 1024;
        std::printf("peak resident size after playing each once: %.1f MB  budget %.0f MB: %s\n", mb,
                    bench::kPeakMemoryMB, bench::verdict(mb <= bench::kPeakMemoryMB));
    }
    if (throughput) {
        std::vector<double> wallSpeeds, cpuSpeeds;
        long long frames = 0;
        for (int run = 0; run < args.runs; ++run) {
            Pass pass = playAll(replays);
            ok = pass.ok && ok;
            frames = pass.frames;
            wallSpeeds.push_back(static_cast<double>(pass.frames) / 60 / pass.wallSeconds);
            cpuSpeeds.push_back(static_cast<double>(pass.frames) / 60 / pass.cpuSeconds);
        }
        const double perCore = bench::median(cpuSpeeds);
        std::printf("throughput: %.1f game seconds per pass (median of %d passes): %.0f x real time per second of "
                    "wall time, %.0f x per CPU second  budget %.0f x per core: %s\n",
                    static_cast<double>(frames) / 60, args.runs, bench::median(wallSpeeds), perCore,
                    bench::kReplaySpeed, bench::verdict(perCore >= bench::kReplaySpeed));
    }
    return ok ? 0 : 1;
}
