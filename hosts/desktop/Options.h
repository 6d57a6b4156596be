// The desktop executable's options, as main() parsed them from the command
// line; every mode (window, headless runner, screenshots) reads this one
// struct.
//
// The modes' entry points, each in its own file:
//   hosts/desktop/Window.h       int runWindowed(const DesktopOptions&);
//   hosts/desktop/Screenshots.h  int runScreenshots(const DesktopOptions&);
//   hosts/desktop/Headless.h     the headless runner (runFile)
// Each returns the process exit status: 0 success, 1 a check failed, 2 bad
// input (options, replay, folders).
#pragma once

#include <optional>
#include <string>

struct DesktopOptions {
    bool headless = false;  // --headless: no window, fixed 60 fps on a virtual clock
    std::string replayPath; // --replay FILE (required with --headless)
    std::string tracePath;  // --trace FILE; empty: standard output
    bool noHost = false;    // --no-host: every host lookup fails
    std::string assetsDir;  // --assets DIR: real art found before the development pack
    std::string dataDir;    // --data-dir DIR; the window: the XDG data folder by default,
                            // a replay: a fresh temporary folder (main.cpp)
    int width = 1340;       // --size WxH: the surface in pixels
    int height = 640;
    std::string screenshotsDir; // --screenshots DIR
    bool frameNames = false;    // --frame-names: the pack's pictures with their frame names on them
    // --monkey SEED (with --headless): random input instead of a replay
    // (hosts/desktop/Monkey.h), for --minutes of game time per scene.
    std::optional<long long> monkeySeed;
    double monkeyMinutes = 1;
    std::optional<int> monkeyLevel; // --level N
    bool monkeyEveryScene = false;  // --every-scene
    int monkeyShard = 0;            // --shard K/M
    int monkeyShards = 1;
    bool verbose = false;   // --verbose: the window's log on the terminal too (it always goes to its file)
    std::string recordPath; // --record FILE: the window writes the session's input as a replay
};
