/*
 * Plays a replay script against the game without a window, on a virtual clock, and writes what
 * happens as a trace. runFile() reads the text, runText() parses it, and runScript() gives the
 * script a Runner of its own. The Runner swaps the platform's back ends for recording ones and
 * executes the commands in order, polling the watcher after input and frames so that state changes
 * are traced where they occur. Listeners on the back ends also fill the lists that the expect
 * commands look back on. At the end the former platform is put back.
 */
#include "hosts/desktop/Headless.h"

#include "hosts/desktop/GameWatcher.h"
#include "hosts/desktop/HeadlessGame.h"
#include "hosts/desktop/SavedPlatform.h"
#include "hosts/desktop/Trace.h"

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/NativeCalls.h"
#include "engine/render/sdl/FontLibrary.h"
#include "engine/render/sdl/TtfMeasuringBackend.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace trickbox::headless {
namespace {

using replay::Command;
using replay::Expect;
using replay::Op;

// The virtual clock moves by this much for each frame drawn, so 60 frames make one second of game
// time however long they really take.
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kStoreFile = "trickbox.store";

// A sideways shake: strong along x, alternating, little along y and z.
constexpr double kShakeX = 2.0;
constexpr double kShakeYZ = 0.3;

// Thrown by a command that cannot go on: the replay asked for something
// impossible in this build or state. Caught once, in run().
struct ReplayError {
    std::string message;
};

struct Verdict {
    bool held = false;
    std::string actual; // what was there instead, when it did not hold
};

// Quotes the items and cuts a long list: with the limit of 8, nine items give the first eight and
// then "… (9 in all)".
std::string joinList(const std::vector<std::string>& items, std::size_t limit = 8) {
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < limit; ++i) {
        if (i) out += ", ";
        out += "\"" + items[i] + "\"";
    }
    if (items.size() > limit) out += ", … (" + std::to_string(items.size()) + " in all)";
    return out;
}

// Builds a JSON array by hand because it goes into the trace through addRaw(); strings therefore
// have to pass through jsonString() for their quoting.
std::string nativeArgsJson(const std::vector<engine::NativeArg>& args) {
    std::string out = "[";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ',';
        if (auto s = std::get_if<std::string>(&args[i]))
            out += trace::jsonString(*s);
        else if (auto b = std::get_if<bool>(&args[i]))
            out += *b ? "true" : "false";
        else
            out += std::to_string(std::get<int>(args[i]));
    }
    return out + "]";
}

const char* phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

const char* targetName(replay::StartTarget t) {
    switch (t) {
    case replay::StartTarget::Level: return "level";
    case replay::StartTarget::Menu: return "menu";
    case replay::StartTarget::Selector: return "selector";
    case replay::StartTarget::About: return "about";
    case replay::StartTarget::Final: return "final";
    case replay::StartTarget::Promotion: return "promotion";
    }
    return "?";
}

std::string storeValueText(bool isBool, int value) {
    return isBool ? std::string("bool ") + (value ? "true" : "false") : "int " + std::to_string(value);
}

// Visible labels of a subtree, in drawing order of the children lists.
void collectTexts(engine::Node* node, std::vector<std::string>& out) {
    // A hidden node ends the walk here, so labels below it do not count as visible even when their
    // own flag is set.
    if (!node || !node->isVisible()) return;
    if (auto* label = dynamic_cast<engine::Label*>(node))
        out.push_back(label->getString());
    else if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(node))
        out.push_back(atlas->getString());
    for (engine::Node* child : node->children()) collectTexts(child, out);
    // A progress display draws its label in its own place, as far as it is revealed.
    if (auto* progress = dynamic_cast<engine::ProgressTimer*>(node); progress && progress->getPercentage() > 0)
        collectTexts(progress->sprite(), out);
    if (auto* item = dynamic_cast<engine::MenuItemLabel*>(node)) {
        engine::Node* label = item->label();
        const auto& kids = node->children();
        // The item's label may or may not be one of its children. If it is, the loop above has
        // already collected it, and collecting it again would list the text twice.
        if (label && std::find(kids.begin(), kids.end(), label) == kids.end()) collectTexts(label, out);
    }
}

class Runner {
public:
    // The watcher keeps a reference to `trace_`, so `trace_` has to be declared before `watcher_`:
    // members are built in declaration order and destroyed in reverse.
    Runner(const RunOptions& options, std::ostream& traceOut, std::ostream& errors)
        : options_(options), trace_(traceOut), errors_(errors), watcher_(trace_) {}

    int run(const replay::Script& script);

private:
    // --- set-up ------------------------------------------------------------
    void install();
    void uninstall();
    void installProcessBackends();
    void onAudio(const engine::AudioEvent& e);
    void onNativeCall(const engine::NativeCall& call);

    // --- commands ----------------------------------------------------------
    void execute(const std::vector<Command>& commands, std::size_t& index);
    // Runs `game`, a call into the game, between the observer's brackets.
    template <class Call> void call(GameCall kind, Call&& game) {
        int line = current_ ? current_->line : 0;
        if (options_.observer) options_.observer->before(kind, line);
        game();
        if (options_.observer) options_.observer->after(kind, line);
    }
    void ensureLaunched();
    void launch(bool implicit);
    void relaunch();
    void frame();
    void frames(long long n) {
        for (long long i = 0; i < n; ++i) frame();
    }
    struct FingerAt {
        int id;
        engine::Vec2 point;
    };
    void deliver(TouchPhase phase, const std::vector<FingerAt>& fingers);
    engine::Vec2 resolve(const replay::Point& p) const;
    void touchBatch(const std::vector<Command>& commands, std::size_t& index);
    void sample(double x, double y, double z);
    void start(const Command& c, const std::vector<Command>& commands, std::size_t& index);
    void seed(const Command& c);
    void expect(const Command& c);
    Verdict evaluate(const Command& c);

    // --- state -------------------------------------------------------------
    void poll();
    // Stamps the following events with the frame count and the clock's time. Before the clock is
    // installed the time is 0.
    void moment() { trace_.setMoment(frames_, clock_ ? clock_->monotonicSeconds() : 0); }
    engine::Scene* runningScene() const { return engine::Director::instance().runningScene(); }
    static engine::Node* topLayer() { return GameWatcher::topLayer(); }
    static std::string sceneName() { return GameWatcher::sceneName(); }
    // Depends on the writable folder, so the data folder must be set before the store is opened.
    std::string storePath() const { return engine::FileUtils::instance().writablePath() + kStoreFile; }
    [[noreturn]] void fail(const std::string& why) { throw ReplayError{why}; }

    // A copy, since the size command changes the width and height for this run.
    RunOptions options_;
    trace::Writer trace_;
    std::ostream& errors_;
    GameWatcher watcher_;
    // Points into the script's command list and gives errors and observers their line number. The
    // script therefore has to outlive the run, and the pointer is cleared before the final
    // shutdown.
    const Command* current_ = nullptr;

    // Installed backends (owned by the platform while installed) and what
    // was there before.
    engine::VirtualClock* clock_ = nullptr;
    // Set again by installProcessBackends() at every relaunch, as the engine it pointed to has
    // been replaced by then.
    engine::RecordingAudioEngine* audio_ = nullptr;
    // Records what is drawn and measures labels with the real fonts, so a hit
    // test on a label behaves as in the window.
    engine::TtfMeasuringBackend backend_;
    SavedPlatform saved_;
    bool installed_ = false;

    bool launched_ = false;
    std::uint64_t frames_ = 0;
    // The last known place of each finger that is down. A cancel command takes its point from
    // here.
    std::map<int, engine::Vec2> fingers_; // design points

    // What `expect` looks back on.
    std::vector<engine::NativeCall> hostCalls_;                 // found calls since launch
    std::vector<std::string> sounds_;                           // effects played since the last sound expect
    std::vector<std::pair<std::string, std::string>> messages_; // (text, title) since the last message expect

    // A failed expect is counted and the run goes on; the counts decide the exit status at the
    // end.
    int failed_ = 0;
    int expects_ = 0;
};

// --- set-up ----------------------------------------------------------------

void Runner::install() {
    // Set before the first replacement, so that a failure further down, such as a data folder that
    // cannot be used, still leads uninstall() to restore what was already replaced.
    installed_ = true;
    saved_.begin();
    // The log and the message box are redirected first, so that whatever the later steps log ends
    // up in the trace.
    saved_.replaceLog([this](std::string_view line) { trace_.emit("log", trace::Fields().add("line", line)); });
    saved_.replaceMessageBox([this](const std::string& text, const std::string& title) {
        trace_.emit("message", trace::Fields().add("text", text).add("title", title));
        messages_.emplace_back(text, title);
    });
    auto clock = std::make_unique<engine::VirtualClock>();
    // The platform takes ownership of the clock; this pointer is kept to advance it and is cleared
    // in uninstall().
    clock_ = clock.get();
    saved_.replaceClock(std::move(clock));
    saved_.replaceDevice(std::make_unique<engine::VirtualDevice>(engine::Language::Chinese));
    // A fixed seed gives every run the same random numbers, until a seed command or the game
    // itself sets another.
    engine::random48::seed(0);

    if (!options_.dataDir.empty() && !engine::FileUtils::instance().setWritablePath(options_.dataDir))
        fail("cannot use the data folder \"" + options_.dataDir + "\"");

    installProcessBackends();
}

// What a process starts with: the store read from its file, no sound state,
// no host history. Installed again at every relaunch.
void Runner::installProcessBackends() {
    auto store = std::make_unique<engine::FileKeyValueStore>(
        storePath(), options_.durableStore ? engine::FileUtils::Sync::Durable : engine::FileUtils::Sync::Unsynced);
    // The observer is attached before the store is installed, so writes are traced from the first
    // one on, the replay's own store commands included.
    store->setChangeObserver([this](const std::string& key, const engine::KeyValueStore::Entry& entry) {
        bool isBool = entry.type == engine::KeyValueStore::Entry::Type::Bool;
        trace::Fields f;
        f.add("key", key).add("type", isBool ? "bool" : "int");
        if (isBool)
            f.add("value", entry.value != 0);
        else
            f.add("value", entry.value);
        trace_.emit("store", f);
    });
    saved_.replaceStore(std::move(store));

    auto audio = std::make_unique<engine::RecordingAudioEngine>(false);
    audio_ = audio.get();
    audio->setListener([this](const engine::AudioEvent& e) { onAudio(e); });
    saved_.replaceAudio(std::move(audio));

    auto calls = std::make_unique<engine::RecordingNativeCalls>();
    // Without a host the calls are still recorded and traced, but as not found, so onNativeCall()
    // keeps them out of the list that expects search.
    calls->setFailLookups(options_.noHost);
    calls->setListener([this](const engine::NativeCall& call) { onNativeCall(call); });
    saved_.replaceCalls(std::move(calls));
}

void Runner::uninstall() {
    if (!installed_) return;
    // Muted first, because the shutdown below can still cause sounds, log lines or store writes,
    // and nothing should follow the trace's "end" event.
    trace_.setMuted(true);
    current_ = nullptr;
    // The game shuts down while the run's own back ends are still installed; restoring them first
    // would let its last calls reach the former platform.
    if (launched_) call(GameCall::Shutdown, [] { shutdown(); });
    launched_ = false;
    saved_.restore();
    clock_ = nullptr;
    audio_ = nullptr;
    installed_ = false;
}

void Runner::onAudio(const engine::AudioEvent& e) {
    // Splits the events in two by the operation's name: whatever contains "Music" is traced as
    // "music", the rest as "sound".
    bool music = e.op.find("Music") != std::string::npos;
    trace::Fields f;
    f.add("op", e.op);
    if (!e.file.empty()) f.add("file", e.file);
    if (e.id) f.add("id", e.id);
    if (e.op == "playEffect" || e.op == "playMusic") f.add("loop", e.loop);
    if (e.op.find("Volume") != std::string::npos) f.add("volume", static_cast<double>(e.volume));
    if (!e.applied) f.add("applied", false);
    trace_.emit(music ? "music" : "sound", f);
    // An effect that was refused or got no id is traced but not remembered, so it cannot satisfy a
    // sound expect.
    if (e.op == "playEffect" && e.applied && e.id > 0) sounds_.push_back(e.file);
}

void Runner::onNativeCall(const engine::NativeCall& call) {
    trace_.emit("host", trace::Fields()
                            .add("class", call.className)
                            .add("method", call.method)
                            .add("signature", call.signature)
                            .addRaw("args", nativeArgsJson(call.args))
                            .add("found", call.found));
    // The list is cleared at launch and not by an expect, so several host expects can look at the
    // same calls.
    if (call.found) hostCalls_.push_back(call);
}

// --- the run ---------------------------------------------------------------

int Runner::run(const replay::Script& script) {
    int status = kExitOk;
    try {
        // Written before install(), so a run that fails during set-up still has a beginning in its
        // trace.
        trace_.emit("begin", trace::Fields()
                                 .add("replay", options_.replayName)
                                 .add("width", options_.width)
                                 .add("height", options_.height)
                                 .add("host", !options_.noHost));
        // Fonts resolve anew for every run, so each run's trace carries the
        // same font lines whatever ran before it in this process.
        engine::FontLibrary::instance().clear();
        install();
        // There is no step in the loop header: execute() moves `i` itself, as one call may use up
        // several commands.
        for (std::size_t i = 0; i < script.commands.size();) execute(script.commands, i);
    } catch (const ReplayError& e) {
        int line = current_ ? current_->line : 0;
        trace_.emit("error", trace::Fields().add("line", line).add("message", e.message));
        errors_ << options_.replayName;
        if (line) errors_ << ":" << line;
        errors_ << ": " << e.message << "\n";
        status = kExitReplayError;
    }
    // A replay error outranks failed expects: the status changes here only when the script ran to
    // its end.
    if (status == kExitOk && failed_ > 0) {
        status = kExitExpectFailed;
        errors_ << options_.replayName << ": " << failed_ << " of " << expects_ << " expects failed\n";
    }
    // The end event must come before uninstall(), which mutes the trace.
    trace_.emit("end", trace::Fields().add("status", status).add("expects", expects_).add("failed", failed_));
    uninstall();
    return status;
}

// Runs the command at `index` and moves `index` past what was used. Touch commands go to
// touchBatch() first, because it has to see its own first command; the others are stepped over
// before they run.
void Runner::execute(const std::vector<Command>& commands, std::size_t& index) {
    const Command& c = commands[index];
    current_ = &c;
    switch (c.op) {
    case Op::Down:
    case Op::Move:
    case Op::Up:
    case Op::Cancel:
        ensureLaunched();
        touchBatch(commands, index);
        return; // the batch moved `index` past itself
    default: break;
    }
    // Moved on before the command runs, so start() finds the command after it at `index` and can
    // take a seed from there.
    ++index;

    switch (c.op) {
    case Op::Store: {
        // Before the start-up (the parser makes sure): written straight to
        // the file, as an earlier install would have left it.
        engine::KeyValueStore& store = engine::platform::keyValueStore();
        if (c.value.isBool)
            store.setBool(c.name, c.value.value != 0);
        else
            store.setInt(c.name, c.value.value);
        // The store expects read the file, and so does a relaunch, so the value has to be on disk
        // and not just in memory.
        if (!store.flush()) fail("cannot write the store file \"" + storePath() + "\"");
        break;
    }
    case Op::Launch:
        if (launched_) fail("the game is already running (use relaunch to start it again)");
        launch(false);
        break;
    case Op::Relaunch: relaunch(); break;
    case Op::Start:
        ensureLaunched();
        start(c, commands, index);
        break;
    case Op::Wait:
        ensureLaunched();
        frames(replay::framesFor(c.seconds));
        break;
    case Op::Frames:
        ensureLaunched();
        frames(c.number);
        break;
    // One frame passes between touch and release, so the game draws once with the finger down. No
    // frame follows the release; what it sets off shows when a later command runs frames.
    case Op::Tap: {
        ensureLaunched();
        engine::Vec2 p = resolve(c.at);
        deliver(TouchPhase::Began, {{0, p}});
        frame();
        deliver(TouchPhase::Ended, {{0, p}});
        break;
    }
    case Op::Drag: {
        ensureLaunched();
        engine::Vec2 a = resolve(c.at), b = resolve(c.to);
        // At least one step, so a drag of no length in time still moves once and the division
        // below is never by zero.
        long long n = std::max(1LL, replay::framesFor(c.seconds));
        deliver(TouchPhase::Began, {{c.finger, a}});
        for (long long k = 1; k <= n; ++k) {
            frame();
            // The fraction runs from 1/n to 1, since the starting point was already sent. With 4
            // frames from x 100 to 200 the moves go to 125, 150, 175 and 200, and the release
            // follows at 200.
            double t = static_cast<double>(k) / static_cast<double>(n);
            deliver(
                TouchPhase::Moved,
                {{c.finger, {static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t)}}});
        }
        deliver(TouchPhase::Ended, {{c.finger, b}});
        break;
    }
    case Op::Accel:
        ensureLaunched();
        // Without a duration one sample is sent and no frame is drawn. With one, each frame is
        // preceded by the same sample, so a second gives 60 of them.
        if (!c.hasSeconds) {
            trace_.emit("accel", trace::Fields().add("x", c.ax).add("y", c.ay).add("z", c.az));
            sample(c.ax, c.ay, c.az);
        } else {
            long long n = replay::framesFor(c.seconds);
            trace_.emit("accel", trace::Fields().add("x", c.ax).add("y", c.ay).add("z", c.az).add("frames", n));
            for (long long k = 0; k < n; ++k) {
                sample(c.ax, c.ay, c.az);
                frame();
            }
        }
        break;
    case Op::Shake: {
        ensureLaunched();
        long long n = replay::framesFor(c.seconds);
        trace_.emit("shake", trace::Fields().add("frames", n));
        for (long long k = 0; k < n; ++k) {
            // The sign flips with every frame: the samples are (2, -0.3, -0.3), then (-2, 0.3,
            // -0.3), and so on. The z part stays the same.
            double sign = k % 2 == 0 ? 1 : -1;
            sample(sign * kShakeX, -sign * kShakeYZ, -kShakeYZ);
            frame();
        }
        break;
    }
    case Op::Key:
        ensureLaunched();
        trace_.emit("key", trace::Fields().add("key", c.flag ? "back" : "menu"));
        call(GameCall::Input, [&] { c.flag ? backKey() : menuKey(); });
        poll();
        break;
    case Op::Background:
        ensureLaunched();
        trace_.emit("background", trace::Fields().add("seconds", c.seconds));
        call(GameCall::Input, [] { toBackground(); });
        poll();
        // Time passes in one jump without any frame being drawn, as for a game in the background.
        // The moment is stamped anew so that the "foreground" event carries the later time.
        clock_->advance(c.seconds);
        moment();
        trace_.emit("foreground");
        call(GameCall::Input, [] { toForeground(); });
        poll();
        break;
    // A host callback does not launch the game by itself, so a replay can deliver one before the
    // start-up. The poll at the end does nothing until the game is launched.
    case Op::Host: {
        trace::Fields f;
        f.add("method", c.name);
        if (replay::hostCallbackArg(c.name) == replay::HostArg::Bool)
            f.add("value", c.flag);
        else
            f.add("value", c.number);
        trace_.emit("callback", f);
        std::string why;
        bool done = false;
        call(GameCall::Input, [&] { done = hostCallback(c.name, c.number, &why); });
        // A callback that is not carried out ends the replay as an error with the reason given,
        // unlike an expect that does not hold.
        if (!done) fail("host " + c.name + ": " + why);
        poll();
        break;
    }
    case Op::Seed: seed(c); break;
    case Op::Clock: {
        clock_->setTimeOfDay(c.hours, c.minutes, c.secs);
        char hms[16];
        std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", c.hours, c.minutes, c.secs);
        trace_.emit("clock", trace::Fields().add("time", hms));
        break;
    }
    case Op::Surface:
        ensureLaunched();
        trace_.emit("surface", trace::Fields().add("width", c.width).add("height", c.height));
        call(GameCall::Input, [&] { surfaceCreated(c.width, c.height); });
        poll();
        break;
    case Op::Size:
        // Before the start-up (the parser makes sure): the surface it starts on.
        options_.width = c.width;
        options_.height = c.height;
        trace_.emit("size", trace::Fields().add("width", c.width).add("height", c.height));
        break;
    case Op::Resize:
        ensureLaunched();
        trace_.emit("resize", trace::Fields().add("width", c.width).add("height", c.height));
        surfaceResized(c.width, c.height);
        poll();
        break;
    case Op::Expect:
        ensureLaunched();
        expect(c);
        break;
    case Op::Down:
    case Op::Move:
    case Op::Up:
    case Op::Cancel: break; // handled above
    }
}

void Runner::ensureLaunched() {
    // Lets a replay leave out the launch command; the trace marks such a launch as implicit.
    if (!launched_) launch(true);
}

void Runner::launch(bool implicit) {
    hostCalls_.clear();
    engine::Director& director = engine::Director::instance();
    // The render backend, the time source and the search paths have to be in place before
    // surfaceCreated(), which starts the game with them.
    director.setRenderBackend(options_.renderBackend ? options_.renderBackend : &backend_);
    // Asks the platform for its clock on every call instead of keeping a pointer, so the director
    // follows whichever clock is installed.
    director.setTimeSource([] { return engine::platform::clock().monotonicSeconds(); });
    trace_.emit("launch", trace::Fields().add("implicit", implicit));
    configureSearchPaths(options_.assetsDir);

    call(GameCall::Launch, [this] { surfaceCreated(options_.width, options_.height); });
    // poll() does nothing while this is false, so it is set before the poll that reports the first
    // scene and numbers. The watcher forgets its old values first, so even unchanged ones are
    // reported again.
    launched_ = true;
    watcher_.relaunched();
    poll();
}

void Runner::relaunch() {
    if (launched_) {
        trace_.emit("relaunch");
        // The old game is shut down on the old store, so whatever it writes on the way out is in
        // the file before the new store reads it.
        call(GameCall::Shutdown, [] { shutdown(); });
        launched_ = false;
    }
    // Fingers still down are dropped without an "ended" event, as the game that knew them is gone.
    fingers_.clear();
    // A new process: the store is read back from its file (what was not
    // flushed is gone), sound and host start from nothing, and the random
    // generator starts where every run starts.
    engine::random48::seed(0);
    installProcessBackends();
    launch(false);
}

void Runner::frame() {
    // Clock, frame count and stamp move before the frame is drawn, so the game sees 1/60 of a
    // second gone by and its events carry the number of the frame they happen in. The first frame
    // is number 1.
    clock_->advance(kFrame);
    ++frames_;
    moment();
    call(GameCall::Frame, [] { drawFrame(); });
    poll();
}

// --- input -----------------------------------------------------------------

engine::Vec2 Runner::resolve(const replay::Point& p) const {
    // Uses the window size of this moment, so callers launch the game first, and the same point
    // can resolve differently after a resize.
    engine::Size window = engine::Director::instance().windowSize();
    return {static_cast<float>(p.x.resolve(window.width)), static_cast<float>(p.y.resolve(window.height))};
}

void Runner::deliver(TouchPhase phase, const std::vector<FingerAt>& fingers) {
    std::vector<std::intptr_t> ids;
    std::vector<float> xs, ys;
    std::string list = "[";
    for (const FingerAt& f : fingers) {
        // The game expects view pixels, as a device would send them, while the trace and
        // `fingers_` keep design points. A replay's touch lines therefore do not depend on the
        // surface's scale.
        engine::Vec2 pixel = engine::Director::instance().glToView(f.point);
        ids.push_back(f.id);
        xs.push_back(pixel.x);
        ys.push_back(pixel.y);
        if (list.size() > 1) list += ',';
        list += "{\"id\":" + std::to_string(f.id) + ",\"x\":" + trace::jsonNumber(f.point.x) +
                ",\"y\":" + trace::jsonNumber(f.point.y) + "}";
        // The map holds just the fingers that are down, so a later cancel of a lifted finger finds
        // no entry.
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved)
            fingers_[f.id] = f.point;
        else
            fingers_.erase(f.id);
    }
    list += "]";
    trace_.emit("touch", trace::Fields().add("phase", phaseName(phase)).addRaw("touches", list));
    call(GameCall::Input, [&] { touches(phase, static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data()); });
    poll();
}

// Touch commands of one kind on consecutive lines are one event, as fingers
// that move in the same frame arrive together; a finger named twice starts
// the next event.
void Runner::touchBatch(const std::vector<Command>& commands, std::size_t& index) {
    Op op = commands[index].op;
    std::vector<FingerAt> batch;
    while (index < commands.size() && commands[index].op == op) {
        const Command& c = commands[index];
        bool repeated = std::any_of(batch.begin(), batch.end(), [&](const FingerAt& f) { return f.id == c.finger; });
        // Lines "down 0, down 1, down 0" give one event with fingers 0 and 1 and a second with
        // finger 0. `index` stays on the repeated command, and the next execute() begins there.
        if (repeated) break;
        current_ = &c;
        engine::Vec2 p;
        if (op == Op::Cancel) {
            auto it = fingers_.find(c.finger);
            // A finger that is not down is cancelled at (0, 0).
            p = it != fingers_.end() ? it->second : engine::Vec2{};
        } else {
            p = resolve(c.at);
        }
        batch.push_back({c.finger, p});
        ++index;
    }
    TouchPhase phase = op == Op::Down   ? TouchPhase::Began
                       : op == Op::Move ? TouchPhase::Moved
                       : op == Op::Up   ? TouchPhase::Ended
                                        : TouchPhase::Cancelled;
    deliver(phase, batch);
}

void Runner::seed(const Command& c) {
    engine::random48::seed(static_cast<long>(c.number));
    trace_.emit("seed", trace::Fields().add("seed", c.number));
}

void Runner::sample(double x, double y, double z) {
    // The sample's time comes from the virtual clock, the same one the game reads, so gaps between
    // samples match the frames between them.
    double at = clock_->monotonicSeconds();
    call(GameCall::Input, [&] { acceleration(x, y, z, at); });
    poll();
}

// A `seed` directly after `start` runs between the two halves of a scene's
// start: after its initialiser (which seeds from the clock) and before it is
// built on entering the stage, so it reaches values drawn while building.
void Runner::start(const Command& c, const std::vector<Command>& commands, std::size_t& index) {
    std::string why;
    engine::Scene* scene = nullptr;
    call(GameCall::Start, [&] {
        // A scene maker from the options replaces the built-in one. It does not fill `why`, so its
        // failure gets the general message below.
        scene = options_.sceneMaker ? options_.sceneMaker(c.target, static_cast<int>(c.number))
                                    : makeScene(c.target, static_cast<int>(c.number), &why);
    });
    if (!scene)
        fail(std::string("start ") + targetName(c.target) + ": " + (why.empty() ? "the scene could not be made" : why));
    trace::Fields f;
    f.add("target", targetName(c.target));
    if (c.target == replay::StartTarget::Level) f.add("tag", c.number);
    trace_.emit("start", f);
    if (index < commands.size() && commands[index].op == Op::Seed) {
        current_ = &commands[index];
        // The increment uses up the seed command; without it the run loop would execute it a
        // second time and reset the generator after the scene was built.
        seed(commands[index++]);
    }
    call(GameCall::Start, [scene] { engine::Director::instance().replaceScene(scene); });
    // The switch happens at the next frame; after it the scene is on stage.
    frame();
}

// --- state -----------------------------------------------------------------

void Runner::poll() {
    if (launched_) watcher_.poll();
}

// --- expect ----------------------------------------------------------------

void Runner::expect(const Command& c) {
    // A verdict always carries the present state, but it is written out just for an expect that
    // failed. If evaluate() throws instead, the expect is not counted and the run ends.
    Verdict v = evaluate(c);
    ++expects_;
    // Skips the six letters of "expect" and the blanks after them: "expect coins 5" leaves "coins
    // 5". The source line has to begin with that word and have something after it.
    std::string what = c.source.substr(c.source.find_first_not_of(" \t", 6)); // after "expect"
    trace::Fields f;
    f.add("line", c.line).add("expect", what).add("ok", v.held);
    if (!v.held) {
        f.add("actual", v.actual);
        ++failed_;
        errors_ << options_.replayName << ":" << c.line << ": expect " << what << " failed: " << v.actual << "\n";
    }
    trace_.emit("expect", f);
}

Verdict Runner::evaluate(const Command& c) {
    std::string why;
    auto number = [&](Number n) -> Verdict {
        std::optional<int> value = readNumber(n, &why);
        // A number that cannot be read in the present state stops the replay as an error, since
        // there is nothing to compare.
        if (!value) fail(why);
        return {*value == c.number, std::string(numberName(n)) + " is " + std::to_string(*value)};
    };
    auto hostMatches = [&]() {
        std::vector<std::string> seen;
        long long count = 0;
        for (const engine::NativeCall& call : hostCalls_) {
            bool match = call.method == c.text;
            std::string shown = call.method;
            for (const engine::NativeArg& arg : call.args) {
                if (auto s = std::get_if<std::string>(&arg)) {
                    // A call matches by its method name or by any of its string arguments, and
                    // counts once however many of them match.
                    match = match || *s == c.text;
                    shown += " " + *s;
                }
            }
            count += match;
            seen.push_back(shown);
        }
        std::string actual =
            std::to_string(count) + " matching call" + (count == 1 ? "" : "s") +
            (seen.empty() ? "; the host received nothing since launch" : "; the host received: " + joinList(seen));
        if (options_.noHost) actual += " (running without a host: every lookup fails)";
        return std::make_pair(count, actual);
    };

    switch (c.expect) {
    case Expect::Scene: {
        std::string name = sceneName();
        return {name == c.name, "the scene is " + name};
    }
    case Expect::Won:
    case Expect::Lost:
    case Expect::Playing: {
        LevelState level = levelState(topLayer());
        if (!level.isLevel) return {false, "the running scene is " + sceneName() + ", not a level"};
        bool won = level.won;
        // The loss is tied to the scene it happened in: once another scene runs, for instance
        // after a retry, the level counts as playing again. A level that is won is not also
        // reported as lost.
        bool lost = !won && watcher_.lostScene() != nullptr && watcher_.lostScene() == runningScene();
        const char* state = won ? "won" : lost ? "lost" : "playing";
        bool held = c.expect == Expect::Won ? won : c.expect == Expect::Lost ? lost : !won && !lost;
        return {held, "level " + std::to_string(level.tag) + " is " + state};
    }
    case Expect::Coins: return number(Number::Coins);
    case Expect::Points: return number(Number::Points);
    case Expect::Deaths: return number(Number::Deaths);
    case Expect::Current: return number(Number::Current);
    case Expect::Frontier: return number(Number::Frontier);
    case Expect::Store: {
        std::string path = storePath();
        // Reads the file and not the store in memory, so a value the game has set but not flushed
        // does not count.
        auto text = engine::FileUtils::readPath(path);
        if (!text) return {false, "there is no store file \"" + path + "\""};
        auto entries = engine::FileKeyValueStore::decode(*text, &why);
        if (!entries) return {false, "the store file is damaged: " + why};
        auto it = entries->find(c.name);
        if (it == entries->end()) return {false, c.name + " is not in the store file"};
        bool isBool = it->second.type == engine::KeyValueStore::Entry::Type::Bool;
        // Type and value both have to agree: an int 1 does not satisfy an expect of bool true,
        // although both are stored as 1.
        bool held = isBool == c.value.isBool && it->second.value == c.value.value;
        return {held, c.name + " is " + storeValueText(isBool, it->second.value)};
    }
    case Expect::Host: {
        auto [count, actual] = hostMatches();
        return {count > 0, actual};
    }
    case Expect::NoHost: {
        auto [count, actual] = hostMatches();
        return {count == 0, actual};
    }
    case Expect::HostCount: {
        auto [count, actual] = hostMatches();
        return {count == c.number, actual};
    }
    case Expect::Sound:
    case Expect::NoSound: {
        bool played = std::find(sounds_.begin(), sounds_.end(), c.text) != sounds_.end();
        std::string actual = sounds_.empty() ? "no effect played" : "played: " + joinList(sounds_);
        // Cleared whichever way the check went, so each sound expect covers the time since the
        // last one. Of two effects played together, a second expect in a row finds neither; the
        // text for the failure is made before the clearing.
        sounds_.clear();
        return {c.expect == Expect::Sound ? played : !played, actual};
    }
    case Expect::Music:
    case Expect::MusicNone: {
        const std::string& track = audio_->currentTrack();
        bool playing = audio_->isMusicPlaying();
        std::string actual =
            track.empty() ? "no music" : "music \"" + track + "\" is " + (playing ? "playing" : "paused");
        // A paused track is not playing: it fails an expect for that track and satisfies the one
        // for no music.
        return {c.expect == Expect::MusicNone ? !playing : playing && track == c.text, actual};
    }
    case Expect::Message:
    case Expect::MessageAny:
    case Expect::NoMessage: {
        bool any = !messages_.empty();
        // The text or the title has to be equal as a whole; a part of it is not enough.
        bool match = std::any_of(messages_.begin(), messages_.end(),
                                 [&](const auto& m) { return m.first == c.text || m.second == c.text; });
        std::vector<std::string> shown;
        for (const auto& [text, title] : messages_) shown.push_back(title + ": " + text);
        std::string actual = any ? "message boxes: " + joinList(shown) : "no message box";
        // As with sounds, looking uses the list up, so the next message expect sees just the boxes
        // that come after this one.
        messages_.clear();
        bool held = c.expect == Expect::Message ? match : c.expect == Expect::MessageAny ? any : !any;
        return {held, actual};
    }
    case Expect::Flag:
    case Expect::Paused: {
        // The paused expect is a short form of the flag expect for "IsPause"; both stop the replay
        // when the flag cannot be read.
        std::string name = c.expect == Expect::Paused ? "IsPause" : c.name;
        std::optional<bool> value = readFlag(name, &why);
        if (!value) fail(why);
        return {*value == c.flag, name + " is " + (*value ? "true" : "false")};
    }
    case Expect::File: {
        std::string path = engine::FileUtils::instance().writablePath() + c.text;
        std::error_code ec;
        // The name is taken relative to the writable folder. A folder of that name does not count,
        // and a path that cannot be examined counts as absent.
        bool exists = std::filesystem::is_regular_file(path, ec);
        return {exists, "there is no file \"" + path + "\""};
    }
    case Expect::Text: {
        std::vector<std::string> texts;
        collectTexts(runningScene(), texts);
        // The wanted text must equal a whole label. A sentence split over two labels needs one
        // expect for each part.
        bool found = std::find(texts.begin(), texts.end(), c.text) != texts.end();
        return {found, texts.empty() ? "no visible label" : "visible labels: " + joinList(texts, 12)};
    }
    }
    return {false, "unknown expect"};
}

} // namespace

// Every script gets a fresh Runner, so counts, fingers and remembered events do not carry over
// from one run to the next.
int runScript(const replay::Script& script, const RunOptions& options, std::ostream& trace, std::ostream& errors) {
    Runner runner(options, trace, errors);
    return runner.run(script);
}

int runText(std::string_view text, const RunOptions& options, std::ostream& trace, std::ostream& errors) {
    replay::ParseResult parsed = replay::parseReplay(text);
    // The whole text is parsed before anything runs, so a mistake on the last line stops the
    // replay before its first command, and nothing is written to the trace.
    if (parsed.error) {
        errors << options.replayName << ":" << parsed.error->line << ": " << parsed.error->message << "\n";
        return kExitReplayError;
    }
    return runScript(parsed.script, options, trace, errors);
}

// Takes the options by value because it puts the path in as the replay's name, which then heads
// every error line.
int runFile(const std::string& path, RunOptions options, std::ostream& trace, std::ostream& errors) {
    options.replayName = path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        errors << path << ": there is no replay file of that name\n";
        return kExitReplayError;
    }
    // The size is checked before reading, so a file over the limit is not loaded into memory.
    if (std::filesystem::file_size(path, ec) > replay::kMaxReplayBytes) {
        errors << path << ": the replay is larger than " << replay::kMaxReplayBytes << " bytes\n";
        return kExitReplayError;
    }
    std::optional<std::string> text = engine::FileUtils::readPath(path);
    if (!text) {
        errors << path << ": cannot read the replay file\n";
        return kExitReplayError;
    }
    return runText(*text, options, trace, errors);
}

} // namespace trickbox::headless
