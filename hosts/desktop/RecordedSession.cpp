/*
 * Passes a live session's input to the game while recording it as a replay, with an optional trace
 * beside it. Each input method tells the recorder first, then calls the game's entry point, then
 * polls the watcher for what changed. install() puts a virtual clock in place that frame() and
 * toForeground() advance, so game time follows the recorded frames and pauses. The calls go in
 * order: open, install, begin before the game starts, launched, the input and frames, and finish
 * while the game's state can still be read.
 */
#include "hosts/desktop/RecordedSession.h"

#include "hosts/desktop/GameWatcher.h"
#include "hosts/desktop/HeadlessGame.h"

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/AppEntry.h"

#include <chrono>
#include <ctime>
#include <vector>

namespace desktop {

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

RecordedSession::RecordedSession() = default;

RecordedSession::~RecordedSession() { uninstall(); }

bool RecordedSession::open(const DesktopOptions& options, std::string* why) {
    if (!recorder_.open(options.recordPath, why)) return false;
    // Without a trace path trace_ and watcher_ stay null, which turns moment() and poll() into
    // no-ops.
    if (options.tracePath.empty()) return true;
    traceFile_.open(options.tracePath, std::ios::binary | std::ios::trunc);
    if (!traceFile_) {
        if (why) *why = "cannot write the trace file \"" + options.tracePath + "\"";
        return false;
    }
    trace_ = std::make_unique<trickbox::trace::Writer>(traceFile_);
    watcher_ = std::make_unique<trickbox::headless::GameWatcher>(*trace_);
    return true;
}

// A second call changes nothing, so the saved platform is not overwritten with the virtual one.
void RecordedSession::install() {
    if (installed_) return;
    installed_ = true;
    auto clock = std::make_unique<engine::VirtualClock>();
    clock_ = clock.get();
    saved_.replaceClock(std::move(clock));
    saved_.replaceDevice(std::make_unique<engine::VirtualDevice>(engine::Language::Chinese));
}

void RecordedSession::uninstall() {
    if (!installed_) return;
    installed_ = false;
    // The watcher goes first, while the platform it was used with is still in place.
    watcher_.reset();
    saved_.restore();
    // restore() takes the virtual clock away, so the pointer must not be used after it.
    clock_ = nullptr;
}

// Fixes the starting conditions and gives the same ones to the recording and to the live game:
// time of day, random seed and store contents.
void RecordedSession::begin(int widthPx, int heightPx, bool noHost) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    SessionRecorder::Start start;
    start.widthPx = widthPx;
    start.heightPx = heightPx;
    // The remainder keeps the seed between 0 and 2147483646, so it fits a 32-bit long.
    start.seed = static_cast<long>(t % 2147483647);
    start.hours = local.tm_hour;
    start.minutes = local.tm_min;
    start.seconds = local.tm_sec;
    // Must be read before the game starts and writes to the store, or the replay would begin from
    // later contents.
    start.store = engine::platform::keyValueStore().entries();
    start.noHost = noHost;
    if (clock_) clock_->setTimeOfDay(start.hours, start.minutes, start.seconds);
    engine::random48::seed(start.seed);
    recorder_.start(start);
}

// Events the game reports while a frame runs (a win, a loss) carry that
// frame's moment, as in the runner: the moment moves before the frame.
void RecordedSession::moment() {
    if (trace_ && clock_) trace_->setMoment(frames_, clock_->monotonicSeconds());
}

void RecordedSession::poll() {
    if (watcher_) watcher_->poll();
}

void RecordedSession::launched() {
    // Tells the watcher of the new launch before it polls, so the fresh state is not compared with
    // the one before.
    if (watcher_) watcher_->relaunched();
    moment();
    poll();
}

void RecordedSession::touches(TouchPhase phase, int n, const std::intptr_t ids[], const float xs[], const float ys[]) {
    std::vector<engine::Vec2> points;
    // The recording keeps GL coordinates, while the game below gets the original view pixels. The
    // conversion comes before the game can react to the touch.
    for (int i = 0; i < n; ++i) points.push_back(engine::Director::instance().viewToGL({xs[i], ys[i]}));
    recorder_.touches(phase, n, ids, points.data());
    switch (phase) {
    case TouchPhase::Began: trickbox::onTouchesBegin(n, ids, xs, ys); break;
    case TouchPhase::Moved: trickbox::onTouchesMove(n, ids, xs, ys); break;
    case TouchPhase::Ended: trickbox::onTouchesEnd(n, ids, xs, ys); break;
    case TouchPhase::Cancelled: trickbox::onTouchesCancel(n, ids, xs, ys); break;
    }
    poll();
}

void RecordedSession::sample(double x, double y, double z) {
    recorder_.sample(x, y, z);
    trickbox::onAcceleration(x, y, z, now());
    poll();
}

void RecordedSession::key(bool back) {
    recorder_.key(back);
    if (back)
        trickbox::onBackKey();
    else
        trickbox::onMenuKey();
    poll();
}

void RecordedSession::resize(int widthPx, int heightPx) {
    recorder_.resize(widthPx, heightPx);
    trickbox::onSurfaceResized(widthPx, heightPx);
    poll();
}

void RecordedSession::surface(int widthPx, int heightPx) {
    recorder_.surface(widthPx, heightPx);
    trickbox::onSurfaceCreated(widthPx, heightPx);
    poll();
}

// Records nothing yet: the length of the pause is known only on return, and toForeground() writes
// it.
void RecordedSession::toBackground() {
    trickbox::onPause();
    poll();
}

void RecordedSession::toForeground(double secondsAway) {
    recorder_.background(secondsAway);
    // The clock moves before the game resumes, so the game finds the time away already passed.
    if (clock_) clock_->advance(secondsAway);
    moment();
    trickbox::onResume();
    poll();
}

void RecordedSession::frame() {
    if (clock_) clock_->advance(kFrame);
    ++frames_;
    moment();
    trickbox::onDrawFrame();
    poll();
    // Recorded last, so input that arrived before this frame stands ahead of it in the replay.
    recorder_.frame();
}

// Gives 0 when no virtual clock is installed.
double RecordedSession::now() const { return clock_ ? clock_->monotonicSeconds() : 0; }

// Writes the scene and numbers the session ended with, so they must be read before the game shuts
// down.
void RecordedSession::finish() {
    using trickbox::headless::Number;
    using trickbox::headless::readNumber;
    SessionRecorder::End end;
    end.scene = trickbox::headless::GameWatcher::sceneName();
    end.current = readNumber(Number::Current, nullptr);
    end.frontier = readNumber(Number::Frontier, nullptr);
    end.coins = readNumber(Number::Coins, nullptr);
    end.points = readNumber(Number::Points, nullptr);
    end.deaths = readNumber(Number::Deaths, nullptr);
    recorder_.finish(end);
    if (traceFile_.is_open()) traceFile_.flush();
}

} // namespace desktop
