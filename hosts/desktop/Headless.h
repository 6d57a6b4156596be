// The headless runner: plays a replay against the game with no window, at a
// fixed 60 frames per second on a virtual clock, and writes the trace.
//
// Rules it guarantees:
//  - Nothing behind the replay's back: the clock is a VirtualClock that moves
//    1/60 s per frame (and by `background`), its time of day is set by
//    `clock`; the random generator is seeded with 0 at the start and at
//    every relaunch (a new process), and by `seed`; the device language is
//    Chinese whatever the environment says; the render backend is the null
//    one. One replay gives the same trace, byte for byte, every time.
//  - The platform backends are installed before the game starts and put back
//    when the run ends: a recording audio engine, recording native calls (or,
//    with noHost, ones whose every lookup fails), a file store in the data
//    folder, and sinks for log lines and message boxes. All of them feed the
//    trace. The resource search paths are put back too; the writable folder
//    stays the data folder of the run.
//  - The game state (scene, coins, points, deaths, current, frontier, pause)
//    is read after every frame and every input; each change is one event.
//  - Exit status: 0 every expect held, 1 at least one failed (the run goes on
//    after a failed expect, so one run reports them all), 2 the replay itself
//    is wrong or asks for something this build cannot do; then the run stops
//    at that line. Every failure is also written to `errors` as
//    "NAME:LINE: what happened".
#pragma once

#include "hosts/desktop/Replay.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {
class Scene;
}

namespace trickbox::headless {

inline constexpr int kExitOk = 0;
inline constexpr int kExitExpectFailed = 1;
inline constexpr int kExitReplayError = 2;

struct RunOptions {
    int width = 1340; // surface pixels
    int height = 640;
    std::string assetsDir; // in front of the resource search paths, when set
    std::string dataDir;   // the writable folder; empty: the engine's default
    bool noHost = false;
    std::string replayName = "replay"; // how messages name the replay
    // Makes the scene of a `start` command instead of the game's own scenes
    // (tests of the runner use it to start a scene of their own).
    std::function<engine::Scene*(replay::StartTarget, int tag)> sceneMaker;
};

// Plays a parsed script.
int runScript(const replay::Script& script, const RunOptions& options, std::ostream& trace, std::ostream& errors);
// Parses `text` and plays it; a parse error is reported and gives 2.
int runText(std::string_view text, const RunOptions& options, std::ostream& trace, std::ostream& errors);
// Reads the replay file `path` (named by its path in messages) and plays it.
int runFile(const std::string& path, RunOptions options, std::ostream& trace, std::ostream& errors);

} // namespace trickbox::headless
