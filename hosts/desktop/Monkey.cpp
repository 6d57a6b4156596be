/*
 * Drives the game headless with random input and checks its state as it goes. A run swaps the
 * platform services for virtual ones, then relaunches the game for each scene and draws random
 * events until that scene's frame budget is spent. Events reach the game through the headless
 * functions and move time by stepping the virtual clock, and observe() follows them to compare the
 * game's numbers, store and live objects with what it saw last. Broken invariants are collected as
 * text and printed after the platform is restored, and their count decides the exit status.
 */
#include "hosts/desktop/Monkey.h"

#include "hosts/desktop/HeadlessGame.h"
#include "hosts/desktop/SavedPlatform.h"

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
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
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Layer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace trickbox::monkey {
namespace {

using headless::Number;
using headless::TouchPhase;

// One step of the virtual clock; the frame counts elsewhere (60 a second, 3600 a minute) assume
// this same rate.
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kStoreFile = "trickbox.store";
constexpr std::size_t kHistory = 24; // events shown with a broken invariant
// Reports beyond this number are counted but their text is dropped, which bounds the memory and
// output of a run that keeps failing.
constexpr std::size_t kMaxReported = 20;

// Coin amounts the game's rules pay or charge (see Monkey.h).
constexpr int kCoinRules[] = {-20, -100, -110, 5, 3, 600, 100};
// Kept apart from kCoinRules because this amount is accepted as a rule of its own only when the
// frontier moved in the same observation.
constexpr int kWinCoins = 10;

// The file store, checked against its file after every save.
class CheckedStore : public engine::FileKeyValueStore {
public:
    using FileKeyValueStore::FileKeyValueStore;
    int saves() const { return saves_; }
    const std::string& problem() const { return problem_; }
    void clearProblem() { problem_.clear(); }

protected:
    // Runs the normal save first, then reads the file back and decodes it, so the comparison
    // covers both the encoding and the disk. A failed save returns early and is not counted. A
    // mismatch still returns true: the game goes on as after a normal save, and observe() picks
    // the text up from problem().
    bool write(const Entries& entries) override {
        if (!FileKeyValueStore::write(entries)) return false;
        ++saves_;
        auto text = engine::FileUtils::readPath(path());
        std::string why;
        auto onDisk = text ? decode(*text, &why) : std::nullopt;
        if (!onDisk)
            problem_ = "the store file does not read back after a save: " + (text ? why : "unreadable");
        else if (*onDisk != entries)
            problem_ = "the store file does not hold what was saved";
        return true;
    }

private:
    int saves_ = 0;
    std::string problem_;
};

// Frames and events counted together, used both per scene class and per run.
struct SceneStats {
    std::uint64_t frames = 0;
    std::uint64_t events = 0;
};

class Monkey {
public:
    Monkey(const Options& options, std::ostream& report) : options_(options), report_(report), random_(options.seed) {}
    int run();

private:
    // --- the process around the game ----------------------------------------
    void install();
    void uninstall();
    void launch();
    void shutdownGame();

    // --- events --------------------------------------------------------------
    void playScene(const headless::SceneTarget* target, std::uint64_t frames);
    void step();
    void frame();
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Sends one touch event with all its fingers, each a pair of id and point in GL coordinates.
    void deliver(TouchPhase phase, const std::vector<std::pair<int, engine::Vec2>>& fingers);
    void tap();
    void drag();
    void twoFingers();
    void tilt();
    void shake();
    void background();
    void hostCallback();
    void surfaceRestart();

    engine::Vec2 anywhere();
    engine::Vec2 target(bool menuItemsFirst);
    // Both ends are included, so picking an index needs size - 1 as the upper bound and a list
    // that is not empty.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    // Rounds to the nearest frame and gives at least one: 0.1 s becomes 6 frames, and 0.001 s
    // still becomes 1, so the loops and the division by n in the gestures hold.
    int secondsToFrames(double s) { return std::max(1, static_cast<int>(s * 60 + 0.5)); }
    void note(std::string event);

    // --- invariants ----------------------------------------------------------
    void observe();
    void violated(const std::string& what);
    std::string sceneName() const;
    bool coinChangeAllowed(long long change, bool frontierMoved) const;

    Options options_;
    std::ostream& report_;
    // Reseeded at the start of each scene. Every random choice of the monkey draws from it, so
    // adding, removing or reordering a draw changes what a given seed plays.
    std::mt19937_64 random_;

    // Not owned: saved_ is handed the clock and this pointer stays for advancing it.
    engine::VirtualClock* clock_ = nullptr;
    // Not owned either, and set anew at each launch, when a new store takes the old one's place.
    CheckedStore* store_ = nullptr;
    // The director is given its address, so it has to outlive the running game; uninstall() shuts
    // the game down before the members go.
    engine::TtfMeasuringBackend backend_;
    headless::SavedPlatform saved_;
    bool launched_ = false;

    std::vector<std::string> callbacks_;
    std::deque<std::string> history_;
    // Restarts at 0 for each scene, so a report's event number counts within its own run, while
    // totalEvents_ keeps counting.
    std::uint64_t eventNo_ = 0;
    std::uint64_t totalEvents_ = 0;
    std::uint64_t totalFrames_ = 0;
    std::uint64_t sceneChanges_ = 0;
    std::map<std::string, SceneStats> stats_;    // by the scene that was running
    std::vector<std::pair<std::string, SceneStats>> runs_; // by the scene each run started in
    std::vector<std::string> problems_;
    std::size_t problemCount_ = 0;
    std::string scene_ = "none"; // the scene the current run started in

    // What the last observation saw.
    long long coins_ = 0, points_ = 0, deaths_ = 0, frontier_ = 0;
    // Set just before the callback and cleared by the next observation, so a payment can excuse
    // one coin change and not a later one.
    std::optional<int> hostPaid_; // coins a host callback sent since the last observation
    // Only compared with the running scene, never dereferenced, since the old scene may be freed
    // by then.
    engine::Scene* lastScene_ = nullptr;
    // Not cleared between launches, so a scene entered in a later run is also measured against its
    // first entry in an earlier one.
    std::map<std::string, long> baselines_; // live objects just after entering each scene, by progress
    // The save count at the last comparison of keys with game state; -1 matches no real count, so
    // the first observation after a launch compares too.
    int lastSaves_ = -1;
};

// --- the process around the game --------------------------------------------

void Monkey::install() {
    // Has to come before the replacements below, which uninstall() undoes through restore().
    saved_.begin();
    saved_.replaceLog([](std::string_view) {});
    saved_.replaceMessageBox([](const std::string&, const std::string&) {});
    auto clock = std::make_unique<engine::VirtualClock>();
    clock_ = clock.get();
    saved_.replaceClock(std::move(clock));
    saved_.replaceDevice(std::make_unique<engine::VirtualDevice>(engine::Language::Chinese));
    saved_.replaceAudio(std::make_unique<engine::RecordingAudioEngine>(false));
    saved_.replaceCalls(std::make_unique<engine::RecordingNativeCalls>());
    // launch() builds the store's path from this folder, so it must be set before the first
    // launch.
    engine::FileUtils::instance().setWritablePath(options_.dataDir);
    engine::FontLibrary::instance().clear();
    callbacks_ = headless::hostCallbackNames();
}

// Shuts the game down while the virtual services are still in place, and only then gives the
// previous ones back.
void Monkey::uninstall() {
    shutdownGame();
    saved_.restore();
}

// A new process on the store the last one left: the store is read from its
// file, the game starts as at a launch.
void Monkey::launch() {
    // The old game ends on its own store, before a new one is read from the same file.
    shutdownGame();
    auto store = std::make_unique<CheckedStore>(engine::FileUtils::instance().writablePath() + kStoreFile);
    store_ = store.get();
    saved_.replaceStore(std::move(store));
    lastSaves_ = -1;

    engine::Director& director = engine::Director::instance();
    director.setRenderBackend(&backend_);
    // Gives the director the replaced clock, so game time moves only when the monkey advances it
    // and not with real time.
    director.setTimeSource([] { return engine::platform::clock().monotonicSeconds(); });
    headless::configureSearchPaths(options_.assetsDir);
    headless::surfaceCreated(options_.width, options_.height);
    // The first frame frees what the start-up built and did not keep, so the
    // first scene's count is taken as every later entry's is.
    clock_->advance(kFrame);
    headless::drawFrame();
    // observe() does nothing until this is set, so it must precede the call at the end.
    launched_ = true;
    // Forgetting the scene makes the observation below treat the launch scene as newly entered and
    // take or check its object count.
    lastScene_ = nullptr;
    // The numbers the game loaded become the starting point, so the first observation sees a coin
    // change of 0 and no step back.
    coins_ = *headless::readNumber(Number::Coins, nullptr);
    points_ = *headless::readNumber(Number::Points, nullptr);
    deaths_ = *headless::readNumber(Number::Deaths, nullptr);
    frontier_ = *headless::readNumber(Number::Frontier, nullptr);
    observe();
}

// Does nothing when no game runs, which covers the first launch and a second call. Afterwards
// observe() is silent until the next launch.
void Monkey::shutdownGame() {
    if (!launched_) return;
    headless::shutdown();
    launched_ = false;
}

// --- the run ------------------------------------------------------------------

int Monkey::run() {
    const auto started = std::chrono::steady_clock::now();
    // Minutes to frames at 60 a second, rounded: 1 minute is 3600 frames, 0.01 minute is 36.
    const auto budget = static_cast<std::uint64_t>(options_.minutes * 3600 + 0.5);
    install();
    try {
        if (options_.everyScene) {
            std::vector<headless::SceneTarget> scenes = headless::everyScene();
            // Indices start at 0: with 3 shards, shard 1 plays scenes 1, 4, 7 and so on, and the
            // shards together cover each scene once.
            for (std::size_t i = 0; i < scenes.size(); ++i)
                if (static_cast<int>(i % static_cast<std::size_t>(options_.shards)) == options_.shard)
                    playScene(&scenes[i], budget);
        } else if (options_.level) {
            headless::SceneTarget level{replay::StartTarget::Level, *options_.level,
                                        "level " + std::to_string(*options_.level)};
            playScene(&level, budget);
        } else {
            playScene(nullptr, budget);
        }
    } catch (const std::exception& e) {
        // An exception ends the whole run, not just the current scene. It is reported before
        // uninstall(), while the director can still name the running scene.
        violated(std::string("uncaught exception: ") + e.what());
    }
    // Outside the try block, so the platform is restored after an exception as well, and before
    // the report is written.
    uninstall();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    char line[256];
    report_ << "monkey seed " << options_.seed << ": " << totalEvents_ << " events, " << totalFrames_ << " frames ("
            << static_cast<double>(totalFrames_) / 3600 << " game minutes), " << sceneChanges_ << " scene changes, "
            << seconds << " s of real time\n";
    report_ << "game minutes per scene it was in (frames, events):\n";
    // The map sorts by scene name. Frames divided by 3600 give game minutes, so 5400 frames print
    // as 1.50.
    for (const auto& [name, s] : stats_) {
        std::snprintf(line, sizeof line, "  %-28s %8.2f min %9llu frames %7llu events\n", name.c_str(),
                      static_cast<double>(s.frames) / 3600, static_cast<unsigned long long>(s.frames),
                      static_cast<unsigned long long>(s.events));
        report_ << line;
    }
    // With a single run this table would only repeat the totals.
    if (runs_.size() > 1) {
        report_ << "per run, by the scene it started in (game minutes, events):\n";
        for (const auto& [name, s] : runs_) {
            std::snprintf(line, sizeof line, "  %-12s %7.2f min %7llu events\n", name.c_str(),
                          static_cast<double>(s.frames) / 3600, static_cast<unsigned long long>(s.events));
            report_ << line;
        }
    }
    for (const std::string& p : problems_) report_ << p;
    // With 23 broken invariants, 20 are printed above and this line says 3 more.
    if (problemCount_ > problems_.size())
        report_ << "… " << problemCount_ - problems_.size() << " more broken invariants not shown\n";
    report_ << (problemCount_ == 0 ? "no invariant broken\n"
                                   : std::to_string(problemCount_) + " broken invariant(s)\n");
    return problemCount_ == 0 ? 0 : 1;
}

// Plays one run: reseed, relaunch, open the scene if one is given, then draw events until the
// frames are used up. A null target stays in the scene the launch leads to. A scene that cannot be
// made is reported and its run skipped, and the caller goes on to the next.
void Monkey::playScene(const headless::SceneTarget* target, std::uint64_t frames) {
    scene_ = target ? target->name : "launch";
    runs_.push_back({scene_, {}});
    // Each scene's run is its own, whatever ran before it.
    random_.seed(static_cast<std::uint64_t>(options_.seed) * 1000003u + (target ? target->tag * 31u + 7u : 0u) +
                 (target ? static_cast<unsigned>(target->target) : 0u));
    // The game's own generator is seeded apart from the monkey's and before the launch, so the
    // start-up draws repeat too.
    engine::random48::seed(static_cast<long>(options_.seed));
    eventNo_ = 0;
    history_.clear();
    launch();
    if (target) {
        std::string why;
        engine::Scene* scene = headless::makeScene(target->target, target->tag, &why);
        if (!scene) {
            violated("cannot open " + target->name + ": " + why);
            return;
        }
        note("start " + target->name);
        engine::Director::instance().replaceScene(scene);
        // The replacement takes effect inside a frame, so one is drawn before any event aims at
        // the new scene's nodes.
        frame();
    }
    // Taken after the opening frame, which therefore does not use up budget. An event is never cut
    // short, so a run can pass this mark by the frames of its last event.
    const std::uint64_t end = totalFrames_ + frames;
    while (totalFrames_ < end) step();
    // Lift whatever is still down, so the next scene starts clean.
    if (engine::View* view = engine::Director::instance().view()) view->cancelAllTouches();
}

// Plays one event, counted for the scene it starts in even if it leads to another.
void Monkey::step() {
    ++eventNo_;
    ++totalEvents_;
    ++stats_[sceneName()].events;
    ++runs_.back().second.events;
    // Each weight is subtracted in turn and the first to go negative wins. A roll of 50 leaves 18
    // after the taps, 4 after the drags and -3 at two fingers. The weights below sum to 85, so
    // rolls 85 to 99 fall through to the wait.
    int roll = uniform(0, 99);
    if ((roll -= 32) < 0) return tap();
    if ((roll -= 14) < 0) return drag();
    if ((roll -= 7) < 0) return twoFingers();
    if ((roll -= 12) < 0) return tilt();
    if ((roll -= 4) < 0) return shake();
    if ((roll -= 5) < 0) {
        note("key back");
        headless::backKey();
        return observe();
    }
    if ((roll -= 3) < 0) {
        note("key menu");
        headless::menuKey();
        return observe();
    }
    if ((roll -= 3) < 0) return background();
    if ((roll -= 4) < 0) return hostCallback();
    if ((roll -= 1) < 0) return surfaceRestart();
    double seconds = uniform(0.1, 3.0);
    note("wait " + std::to_string(seconds));
    frames(secondsToFrames(seconds));
}

// Time moves before the game draws, so the frame sees its own moment. The frame is credited to the
// scene running before the draw, which may change it.
void Monkey::frame() {
    clock_->advance(kFrame);
    ++totalFrames_;
    ++stats_[sceneName()].frames;
    if (!runs_.empty()) ++runs_.back().second.frames;
    headless::drawFrame();
    observe();
}

void Monkey::note(std::string event) {
    // Numbered with the event it belongs to; once the list is over its limit the oldest entry
    // goes.
    history_.push_back(std::to_string(eventNo_) + ": " + std::move(event));
    if (history_.size() > kHistory) history_.pop_front();
}

// --- events ---------------------------------------------------------------------

engine::Vec2 Monkey::anywhere() {
    engine::Size win = engine::Director::instance().windowSize();
    // Braces evaluate from left to right, so x is always drawn before y and a seed gives the same
    // point with any compiler.
    return {static_cast<float>(uniform(0.0, win.width)), static_cast<float>(uniform(0.0, win.height))};
}

// The centre of a visible menu item (when asked first and there is one), of
// any visible node, or anywhere.
engine::Vec2 Monkey::target(bool menuItemsFirst) {
    std::vector<engine::Vec2> items, nodes;
    std::vector<engine::Node*> stack;
    const engine::Rect window{{0, 0}, engine::Director::instance().windowSize()};
    if (engine::Scene* scene = engine::Director::instance().runningScene()) stack.push_back(scene);
    while (!stack.empty()) {
        engine::Node* node = stack.back();
        stack.pop_back();
        // Skips the whole subtree, because the children of a hidden node are not pushed.
        if (!node->isVisible()) continue;
        engine::Size size = node->getContentSize();
        // A node too small to aim at gives no point, but its children are still visited below: a
        // plain container often has no size.
        if (size.width >= 2 && size.height >= 2) {
            engine::Vec2 centre = node->toWorldSpace({size.width / 2, size.height / 2});
            auto* item = dynamic_cast<engine::MenuItem*>(node);
            // Centres outside the window are dropped. A disabled menu item counts as an ordinary
            // node, so it still gets touched now and then.
            if (window.contains(centre)) (item && item->isEnabled() ? items : nodes).push_back(centre);
        }
        for (engine::Node* child : node->children()) stack.push_back(child);
    }
    if (menuItemsFirst && !items.empty()) return items[static_cast<std::size_t>(uniform(0, int(items.size()) - 1))];
    // Items join the other nodes here, so a pick among nodes can hit a menu item too.
    nodes.insert(nodes.end(), items.begin(), items.end());
    // Two times in three a node is picked, otherwise the point is anywhere; without nodes the
    // second draw is not made.
    if (!nodes.empty() && uniform(0, 2) > 0) return nodes[static_cast<std::size_t>(uniform(0, int(nodes.size()) - 1))];
    return anywhere();
}

void Monkey::deliver(TouchPhase phase, const std::vector<std::pair<int, engine::Vec2>>& fingers) {
    std::vector<std::intptr_t> ids;
    std::vector<float> xs, ys;
    for (const auto& [id, point] : fingers) {
        // Points are chosen in GL coordinates, while the host entry point takes view pixels as a
        // real touch screen would deliver them.
        engine::Vec2 pixel = engine::Director::instance().glToView(point);
        ids.push_back(id);
        xs.push_back(pixel.x);
        ys.push_back(pixel.y);
    }
    headless::touches(phase, static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    observe();
}

void Monkey::tap() {
    int kind = uniform(0, 3);
    // Kinds 0 and 1 aim at menu items, 2 at nodes and 3 anywhere.
    engine::Vec2 p = kind < 2 ? target(true) : kind == 2 ? target(false) : anywhere();
    note("tap " + std::to_string(p.x) + " " + std::to_string(p.y));
    deliver(TouchPhase::Began, {{0, p}});
    // Holds the finger down for a few frames, so the game also updates and draws between touch and
    // release.
    frames(uniform(1, 6));
    deliver(TouchPhase::Ended, {{0, p}});
}

void Monkey::drag() {
    engine::Vec2 a = uniform(0, 1) ? target(false) : anywhere();
    engine::Vec2 b = anywhere();
    int n = secondsToFrames(uniform(0.1, 1.0));
    bool cancel = uniform(0, 4) == 0;
    note("drag 0 " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " +
         std::to_string(b.y) + " " + std::to_string(n) + " frames" + (cancel ? ", cancelled" : ""));
    deliver(TouchPhase::Began, {{0, a}});
    for (int k = 1; k <= n; ++k) {
        frame();
        // Runs from 1/n to 1, so the last move is already at b and the finger lifts where it
        // stopped. From x 0 to 60 in 6 frames, the moves are at 10, 20 and so on to 60.
        float t = static_cast<float>(k) / static_cast<float>(n);
        deliver(TouchPhase::Moved, {{0, a + (b - a) * t}});
    }
    deliver(cancel ? TouchPhase::Cancelled : TouchPhase::Ended, {{0, b}});
}

void Monkey::twoFingers() {
    engine::Vec2 c = anywhere();
    engine::Vec2 spread{static_cast<float>(uniform(10.0, 300.0)), static_cast<float>(uniform(-100.0, 100.0))};
    int kind = uniform(0, 2); // pinch, spread, side by side
    // Drawn for every kind although one uses it, so the number of draws does not depend on the
    // kind.
    engine::Vec2 shift = anywhere() - c;
    int n = secondsToFrames(uniform(0.1, 1.0));
    note("two fingers at " + std::to_string(c.x) + " " + std::to_string(c.y) + " kind " + std::to_string(kind));
    // Finger positions at progress t from 0 to 1, mirrored about c. With a spread of 100 on x, a
    // pinch goes from 100 to 10 on either side and a spread from 100 to 200; side by side keeps
    // the distance and moves both. Nothing clamps the points to the window.
    auto at = [&](float t) {
        float f = kind == 0 ? 1 - 0.9f * t : kind == 1 ? 1 + t : 1;
        engine::Vec2 move = kind == 2 ? shift * t : engine::Vec2{};
        return std::vector<std::pair<int, engine::Vec2>>{{0, c - spread * f + move}, {1, c + spread * f + move}};
    };
    deliver(TouchPhase::Began, at(0));
    for (int k = 1; k <= n; ++k) {
        frame();
        deliver(TouchPhase::Moved, at(static_cast<float>(k) / static_cast<float>(n)));
    }
    deliver(TouchPhase::Ended, at(1));
}

void Monkey::tilt() {
    double x = uniform(-1.5, 1.5), y = uniform(-1.5, 1.5), z = uniform(-1.5, 1.5);
    int n = secondsToFrames(uniform(0.1, 2.0));
    note("accel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " for " +
         std::to_string(n) + " frames");
    for (int k = 0; k < n; ++k) {
        // One sample before each frame, stamped with virtual time, so the intervals between
        // samples match the frames.
        headless::acceleration(x, y, z, clock_->monotonicSeconds());
        observe();
        frame();
    }
}

void Monkey::shake() {
    int n = secondsToFrames(uniform(0.3, 1.0));
    note("shake for " + std::to_string(n) + " frames");
    for (int k = 0; k < n; ++k) {
        // x and y flip on each frame while z stays put, so successive samples differ by 4 on x.
        double sign = k % 2 == 0 ? 1 : -1;
        headless::acceleration(sign * 2.0, -sign * 0.3, -0.3, clock_->monotonicSeconds());
        observe();
        frame();
    }
}

void Monkey::background() {
    double seconds = uniform(0.0, 60.0);
    note("background " + std::to_string(seconds));
    headless::toBackground();
    observe();
    // The clock jumps without drawing, so time away uses none of the frame budget and the game
    // meets the whole gap at once on its return.
    clock_->advance(seconds);
    headless::toForeground();
    observe();
}

void Monkey::hostCallback() {
    static constexpr int kValues[] = {0, 1, -1, 10, INT_MAX, INT_MIN};
    const std::string& name = callbacks_[static_cast<std::size_t>(uniform(0, int(callbacks_.size()) - 1))];
    int value = kValues[uniform(0, int(std::size(kValues)) - 1)];
    note("host " + name + " " + std::to_string(value));
    // Must be set before the call, as the observation after it judges the coin change. Zero and
    // negative values excuse nothing.
    if (name == "addShareScore" && value > 0) hostPaid_ = value;
    std::string why;
    if (!headless::hostCallback(name, value, &why)) violated("host " + name + " refused: " + why);
    observe();
}

void Monkey::surfaceRestart() {
    note("surface restart");
    // Calls the same entry point as a launch, but on a game that is already running, with its
    // scene and numbers in place.
    headless::surfaceCreated(options_.width, options_.height);
    observe();
}

// --- invariants ---------------------------------------------------------------------

std::string Monkey::sceneName() const {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return "none";
    // Names the scene by its first child when it has one, which tells screens apart even where the
    // scene object itself is a plain container.
    if (!scene->children().empty()) return scene->children().front()->className();
    return scene->className();
}

// Accepts a change that is one known amount or the sum of two, as two rules can fall between two
// observations. A change of -95 passes as -100 and 5; 15 passes as 10 and 5 only when the frontier
// moved; 7 never does without a host payment.
bool Monkey::coinChangeAllowed(long long change, bool frontierMoved) const {
    if (change == 0) return true;
    std::vector<long long> amounts(std::begin(kCoinRules), std::end(kCoinRules));
    if (frontierMoved) amounts.push_back(kWinCoins);
    if (hostPaid_) amounts.push_back(*hostPaid_);
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        if (amounts[i] == change) return true;
        // Starts at i, not i + 1, so the same rule may apply twice: 3 and 3 make 6.
        for (std::size_t j = i; j < amounts.size(); ++j)
            if (amounts[i] + amounts[j] == change) return true;
    }
    return false;
}

// Compares the game with the previous observation, then makes the new values the base for the
// next. It is called after each input and each frame so that a broken rule is caught close to the
// event that caused it.
void Monkey::observe() {
    if (!launched_) return;
    const long long coins = *headless::readNumber(Number::Coins, nullptr);
    const long long points = *headless::readNumber(Number::Points, nullptr);
    const long long deaths = *headless::readNumber(Number::Deaths, nullptr);
    const long long frontier = *headless::readNumber(Number::Frontier, nullptr);

    if (frontier < frontier_)
        violated("the frontier went back from " + std::to_string(frontier_) + " to " + std::to_string(frontier));
    if (deaths < deaths_)
        violated("the deaths went back from " + std::to_string(deaths_) + " to " + std::to_string(deaths));
    // Reported when the value crosses zero, not again on each frame it stays negative.
    if (coins < 0 && coins_ >= 0) violated("the coins went below zero: " + std::to_string(coins));
    if (points < 0 && points_ >= 0) violated("the points went below zero: " + std::to_string(points));
    if (!coinChangeAllowed(coins - coins_, frontier > frontier_))
        violated("the coins changed by " + std::to_string(coins - coins_) + " (" + std::to_string(coins_) + " to " +
                 std::to_string(coins) + "), which no rule pays or charges");
    coins_ = coins;
    points_ = points;
    deaths_ = deaths;
    // Keeps the highest frontier seen, so a later return to an old level does not count as
    // progress that would allow the win coins.
    frontier_ = std::max(frontier_, frontier);
    hostPaid_.reset();

    if (!store_->problem().empty()) {
        violated(store_->problem());
        // Cleared once reported, so one bad save gives one report.
        store_->clearProblem();
    }
    // Compares only after a new save with nothing waiting to be written; with changes pending, the
    // check is put off and lastSaves_ stays as it is.
    if (store_->saves() != lastSaves_ && !store_->hasPendingChanges()) {
        lastSaves_ = store_->saves();
        const std::pair<const char*, Number> keys[] = {{"key_score", Number::Coins},
                                                       {"key_strategy_left", Number::Points},
                                                       {"key_deadCount", Number::Deaths},
                                                       {"key_current_level", Number::Current},
                                                       {"key_last_level", Number::Frontier}};
        for (const auto& [key, number] : keys) {
            // A key never written has no value to compare, as on a fresh store.
            if (!store_->has(key)) continue;
            int state = *headless::readNumber(number, nullptr);
            if (store_->getInt(key) != state)
                violated(std::string("after a save ") + key + " holds " + std::to_string(store_->getInt(key)) +
                         " but the game state is " + std::to_string(state));
        }
    }

    // A scene changes inside a frame, whose end frees the old scene and
    // everything autoreleased: right after that frame the count is settled.
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (scene != lastScene_) {
        lastScene_ = scene;
        ++sceneChanges_;
        note("now in " + sceneName());
        engine::View* view = engine::Director::instance().view();
        // Touches held down are subtracted because their number depends on the input at that
        // moment and not on the scene.
        long live = engine::Ref::liveCount() - static_cast<long>(view ? view->activeTouchCount() : 0);
        // What a scene builds depends on progress (the about scene's extra
        // button with level 48 current, the selector's locks up to the
        // frontier): the count is compared with an earlier entry in the same state.
        const std::string state = sceneName() + " at current " +
                                  std::to_string(*headless::readNumber(Number::Current, nullptr)) + ", frontier " +
                                  std::to_string(*headless::readNumber(Number::Frontier, nullptr));
        // emplace leaves an existing entry alone, so the first count stays the reference. If it
        // was 120, a later 123 is reported as not freed and 118 as freed too early.
        auto [it, first] = baselines_.emplace(state, live);
        if (!first && it->second != live)
            violated("entering " + state + " left " + std::to_string(live) + " live objects, " +
                     std::to_string(it->second) + " the first time: " +
                     (live > it->second ? "something was not freed" : "something freed twice or too early"));
    }
}

// Counts the problem first, so the total and the exit status stay right when the text is no longer
// kept. The text is built at once because history_ moves on with the next events.
void Monkey::violated(const std::string& what) {
    ++problemCount_;
    if (problems_.size() >= kMaxReported) return;
    std::string text = "BROKEN (seed " + std::to_string(options_.seed) + ", run " + scene_ + ", event " +
                       std::to_string(eventNo_) + ", in " + sceneName() + "): " + what + "\n  events before it:\n";
    for (const std::string& e : history_) text += "    " + e + "\n";
    problems_.push_back(std::move(text));
}

} // namespace

int run(const Options& options, std::ostream& report) {
    // A new object for each call, so counts and baselines start empty.
    Monkey monkey(options, report);
    return monkey.run();
}

} // namespace trickbox::monkey
