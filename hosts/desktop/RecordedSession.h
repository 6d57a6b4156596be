// A window session under --record: the game runs as the headless runner runs
// it, so the replay it writes plays the same session again.
//
//  - The frame clock: a virtual clock that moves 1/60 s before each frame
//    (and by the time away when the window comes back from being minimised),
//    its time of day set from the real one at the start; the director and
//    the game read only it. The window still paces frames in real time.
//  - The runner's device (Chinese, whatever the system says) and a seed drawn
//    at the start, written into the replay with the clock, the window size
//    and the saved game as the session found it.
//  - Every input the game gets goes through here: written to the replay
//    (SessionRecorder) and handed to the game. With a trace file (--trace),
//    the game's state is traced after every input and frame as the runner
//    traces it (GameWatcher), frame numbers and times included, so the two
//    traces of one session compare line by line.
//
// Order of use: open, install (before the platform starts the game), begin
// (right before the first onSurfaceCreated), launched (right after it), then
// input and frame() as the session goes, finish at the end (before the
// application's background step), uninstall after the game is shut down.
#pragma once

#include "hosts/desktop/Options.h"
#include "hosts/desktop/SavedPlatform.h"
#include "hosts/desktop/SessionRecorder.h"
#include "hosts/desktop/Trace.h"
#include "hosts/desktop/WindowInput.h"

#include "engine/platform/Clock.h"

#include <fstream>
#include <memory>
#include <string>

namespace trickbox::headless {
class GameWatcher;
}

namespace desktop {

class RecordedSession {
public:
    RecordedSession();
    ~RecordedSession();

    // Opens the replay file (and the trace file when options.tracePath is set);
    // false with the reason in `why`.
    bool open(const DesktopOptions& options, std::string* why);
    void install();
    void uninstall();
    void begin(int widthPx, int heightPx, bool noHost);
    void launched();

    // Input, in surface pixels as the game gets it; each is recorded, then delivered.
    void touches(TouchPhase phase, int n, const std::intptr_t ids[], const float xs[], const float ys[]);
    void sample(double x, double y, double z);
    void key(bool back);
    void resize(int widthPx, int heightPx);
    void surface(int widthPx, int heightPx);
    void toBackground();
    void toForeground(double secondsAway);
    // One frame: the clock moves 1/60 s, the game draws a frame.
    void frame();
    // The frame clock's now, for the accelerometer's timestamps.
    double now() const;

    void finish();

private:
    void moment();
    void poll();

    SessionRecorder recorder_;
    std::ofstream traceFile_;
    std::unique_ptr<trickbox::trace::Writer> trace_;
    std::unique_ptr<trickbox::headless::GameWatcher> watcher_;
    engine::VirtualClock* clock_ = nullptr;
    trickbox::headless::SavedPlatform saved_; // the clock and device the window had
    bool installed_ = false;
    std::uint64_t frames_ = 0;
};

} // namespace desktop
