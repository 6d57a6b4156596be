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
//    folder (its writes skip the disk syncs unless durableStore is set: a
//    replay's folder needs no protection from a power cut, and the syncs
//    cost milliseconds a write), and sinks for log lines and message boxes. All of them feed the
//    trace. The resource search paths are put back too; the writable folder
//    stays the data folder of the run.
//  - The game state (scene, coins, points, deaths, current, frontier, pause)
//    is read after every frame and every input; each change is one event.
//  - Exit status: 0 every expect held, 1 at least one failed (the run goes on
//    after a failed expect, so one run reports them all), 2 the replay itself
//    is wrong or asks for something this build cannot do; then the run stops
//    at that line. Every failure is also written to `errors` as
//    "NAME:LINE: what happened".
//  - An observer, when one is given, hears of every call the runner makes
//    into the game, just before and just after it, and nothing else: the
//    runner's own reading of the state and writing of the trace happen
//    outside those brackets, so what the observer measures is the game's.
#pragma once

#include "hosts/desktop/Replay.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {
class RenderBackend;
class Scene;
}

namespace trickbox::headless {

inline constexpr int kExitOk = 0;
inline constexpr int kExitExpectFailed = 1;
inline constexpr int kExitReplayError = 2;

// The kinds of call the runner makes into the game.
enum class GameCall {
    Launch,   // a start-up: the first surface and the application's launch
    Frame,    // one frame
    Input,    // a touch event, accelerometer sample, key, host callback, background or foreground, surface restart
    Start,    // `start`: the scene made and handed to the director (the switch itself is the next frame)
    Shutdown, // the end of a process: a relaunch, or the end of the run
};

class GameCallObserver {
public:
    virtual ~GameCallObserver() = default;
    // `line` is the replay line being played (0 for the end of the run).
    virtual void before(GameCall call, int line) = 0;
    virtual void after(GameCall call, int line) = 0;
};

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
    // Draws the frames instead of the runner's null backend (the SDL software
    // renderer, for benchmarks and tests of drawing); not owned. It must
    // measure text with the real fonts, as the null backend does, so that
    // the trace stays the same.
    engine::RenderBackend* renderBackend = nullptr;
    GameCallObserver* observer = nullptr; // not owned
    // Store writes synced to disk as in the game on a phone (the frame
    // benchmark, whose frames that save should cost what saving costs).
    bool durableStore = false;
};

// Plays a parsed script.
int runScript(const replay::Script& script, const RunOptions& options, std::ostream& trace, std::ostream& errors);
// Parses `text` and plays it; a parse error is reported and gives 2.
int runText(std::string_view text, const RunOptions& options, std::ostream& trace, std::ostream& errors);
// Reads the replay file `path` (named by its path in messages) and plays it.
int runFile(const std::string& path, RunOptions options, std::ostream& trace, std::ostream& errors);

} // namespace trickbox::headless
