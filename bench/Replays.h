// The replay suite of tests/replays/ as the benchmarks use it: which files
// there are, which of them win a level, and playing one in a data folder of
// its own (a fresh install every time, never the player's save).
#pragma once

#include "hosts/desktop/Headless.h"

#include <optional>
#include <string>
#include <vector>

namespace bench {

struct ReplayFile {
    std::string path;
    std::string name; // the file name without ".replay"
    // The level a winning replay wins: "levelNN_win_…" gives NN, "template_win_…"
    // (the stand-in level) 0; none for every other replay.
    std::optional<int> wonLevel;
};

// Every replay of the suite, sorted by name.
std::vector<ReplayFile> suite();
// The winning replays: "levelNN_win_…" and "template_win_…".
std::vector<ReplayFile> winningReplays();

struct PlayResult {
    int status = 0;
    std::string errors; // what the runner reported, when status is not 0
    long long frames = 0;
};

// Plays `file` with `options` (its data folder is made and removed here); the
// trace is formatted and thrown away, as writing it costs what it costs.
PlayResult play(const ReplayFile& file, trickbox::headless::RunOptions options = {});

} // namespace bench
