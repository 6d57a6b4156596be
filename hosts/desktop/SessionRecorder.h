// Writes a window session as a replay (`trickbox --record FILE`): what the
// player did, in the headless runner's grammar, so that
// `trickbox --headless --replay FILE` plays the same session to the same end.
//
// The file starts with where the session started: the surface size (`size`),
// the random seed, the time of day and every value of the saved game
// (`store`), then `launch`. After it, every input the game received, in the
// order it arrived, on the frame it arrived:
//   - the accelerometer sample of each frame, runs of equal samples as one
//     `accel X Y Z SECONDS` (a sample then a frame, as the runner plays it);
//   - touches as down / move / up / cancel in design points, the fingers of
//     one event on consecutive lines (the runner delivers them as one event;
//     `frames 0` keeps two events of one kind apart);
//   - `key back|menu`, `background SECONDS`, `resize W H`, `surface W H`.
// A comment before each group of input says on which frame and second it
// came. At the end (finish) the state the session ended in becomes expects.
//
// Numbers are written in their shortest exact form, so the runner reads back
// the very values the game got. A recorded window plays on the frame clock
// the runner uses (see Window.h), which makes the replay exact.
//
// The file is written as the session goes (flushed at each group of input
// and at least every few seconds of play), so a session that crashes still
// leaves its replay up to the last group. A replay holds at most
// replay::kMaxCommands commands: a session longer than that is recorded up to
// there (one warning says so) and gets no expects at its end.
#pragma once

#include "hosts/desktop/WindowInput.h"

#include "engine/base/Geometry.h"
#include "engine/platform/KeyValueStore.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace desktop {

class SessionRecorder {
public:
    // False when the file cannot be written (the reason in `why`).
    bool open(const std::string& path, std::string* why);
    bool isOpen() const { return out_.is_open(); }
    const std::string& path() const { return path_; }

    struct Start {
        int widthPx = 1340, heightPx = 640;
        long seed = 0;
        int hours = 12, minutes = 0, seconds = 0;
        engine::KeyValueStore::Entries store;
        bool noHost = false;
    };
    // Before the launch, then `launch`.
    void start(const Start& start);

    // Input as the game receives it; touches in design points, window finger ids.
    void touches(TouchPhase phase, int n, const std::intptr_t ids[], const engine::Vec2 points[]);
    void key(bool back);
    void background(double seconds);
    void resize(int widthPx, int heightPx);
    void surface(int widthPx, int heightPx);
    // The frame about to run gets this sample; then frame() when it has run.
    void sample(double x, double y, double z);
    void frame();

    struct End {
        std::string scene;
        std::optional<int> coins, points, deaths, current, frontier;
    };
    // The session ended in `end`; writes the expects and closes the file.
    void finish(const End& end);

    // "0.5", "-1", "636.6667": the shortest text that reads back as `v`, no exponent.
    static std::string number(double v);
    static std::string number(float v);

private:
    void line(const std::string& text);
    // False, once for good, when `lines` more commands would not fit the replay.
    bool room(std::size_t lines);
    void beginGroup();
    void flushRun();
    int replayFinger(std::intptr_t windowId, bool goingDown);

    std::ofstream out_;
    std::string path_;
    std::size_t commands_ = 0;
    bool full_ = false;
    std::uint64_t frames_ = 0;
    bool groupOpen_ = false;
    std::optional<std::array<double, 3>> runSample_;
    std::uint64_t runFrames_ = 0;
    std::optional<TouchPhase> lastPhase_;  // the kind of the touch lines just written
    std::map<std::intptr_t, int> fingers_; // window finger id → replay finger id, while down
};

} // namespace desktop
