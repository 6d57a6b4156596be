// The monkey: seeded random input into the running game, headless, with the
// game's invariants checked after every event and every frame.
//
//   trickbox --headless --monkey SEED --minutes N [--level N]
//   trickbox --headless --monkey SEED --minutes N --every-scene [--shard K/M]
//
// It plays on the headless runner's virtual clock (60 frames a second), so N
// is minutes of game time; a minute takes well under a second of real time.
// Without --level it starts where a player starts (the launch scene); with
// --level N in that level; with --every-scene it plays N minutes in each
// scene the level registry and the menus name (every level tag, the final
// scene, the main menu, the selector, the about and promotion scenes), each
// after a relaunch of the game on the store the scene before left, and
// --shard K/M plays only the scenes whose index is K modulo M. In every case
// it follows whatever scene its input leads to: dialogs, menus, the next
// level. One SEED gives the same run every time.
//
// The mix, per event (weights out of 100):
//   32 tap: half of them on the centre of a visible menu item, a quarter on
//      any visible node, a quarter anywhere on the window
//   14 drag: one finger from a node or anywhere to anywhere, 0.1–1 s, one move
//      a frame; one in five is cancelled instead of lifted
//    7 two fingers: down together, pinch, spread or move side by side, up
//   12 accelerometer: a tilt of up to ±1.5 g per axis held 0.1–2 s
//    4 shake: 0.3–1 s of strong alternating samples
//    5 back key, 3 menu key
//    3 background for 0–60 s, then foreground
//    4 host callback: any callback with 0, 1, −1, 10, INT_MAX or INT_MIN
//    1 surface restart (the renderer's native init again)
//   15 wait 0.1–3 s with no input
//
// Invariants (a broken one is reported with the seed, the scene, the event
// number and the events before it; the run then goes on):
//  - no crash, no uncaught exception (and, in the sanitizer build, no report:
//    the sanitizers end the process);
//  - the frontier never decreases, nor do the deaths;
//  - coins and points never end an event or a frame below zero, and coins
//    change only by the rules: +10 a won frontier level (with the frontier
//    moving), −20 a tip, −100 or −110 a skip, +5 every tenth death, +3 a
//    completed share, +600 and +100 the return rewards, or the amount a host
//    callback just paid; at most two of these at once;
//  - after every save the store file holds exactly what the store holds, and
//    the coins, points, deaths, current and frontier equal their keys;
//  - after each scene change the live object count (less the touches held
//    by fingers that are down) equals the count the first time that scene
//    was entered at the same frontier (the selector locks the levels above
//    it, one picture each).
// Exit status: 0 no invariant broken, 1 at least one, 2 bad options.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace trickbox::monkey {

struct Options {
    long long seed = 1;
    double minutes = 1;       // game time per scene
    std::optional<int> level; // start in this level; else at the launch scene
    bool everyScene = false;
    int shard = 0; // with everyScene: the scenes whose index is shard modulo shards
    int shards = 1;
    int width = 1340; // surface pixels
    int height = 640;
    std::string assetsDir;
    std::string dataDir; // the writable folder (the caller makes a fresh one)
};

// Plays and writes the report (per scene: game minutes, frames, events; then
// every broken invariant) to `report`; returns the exit status.
int run(const Options& options, std::ostream& report);

} // namespace trickbox::monkey
