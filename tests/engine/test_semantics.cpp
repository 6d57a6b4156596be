// Rules the levels lean on that cut across the engine: what the director's
// pause stops and what it lets through, how a scene switch cleans up, nodes
// off stage or paused, the frame grid timers fire on, which fingers reach
// which handler, who gets the accelerometer, the wall clock against the
// paused director, the menu fade as drawn, and a capture from a button.
#include "EngineFixture.h"

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"
#include "engine/platform/Clock.h"
#include "engine/render/DrawList.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;

namespace {

// The Tracers append to this as calls reach them, so its order is the order of the calls. Where a
// test compares the whole list, it also proves that nothing else was logged, so such tests clear
// it first to drop the enter events of their own set-up.
std::vector<std::string> g_events;

// A layer that reports its life cycle, its ticks and every touch it is given.
class Tracer : public Layer {
public:
    // The name is set before init() so that whatever is logged carries it. autorelease() gives up
    // the reference that came from new, so a Tracer lives on only if a parent or a RefPtr takes
    // hold of it before the pool is drained.
    static Tracer* make(std::string name) {
        auto* t = new Tracer();
        t->name = std::move(name);
        t->init();
        t->autorelease();
        return t;
    }
    // Members are destroyed after this body has run, so name can still be read here. The entry
    // marks the moment the last reference went, which tells a freed layer from one that has merely
    // left the stage.
    ~Tracer() override { g_events.push_back(name + ".freed"); }

    // On the way in the base class goes first, while onExit() and cleanup() log before they call
    // it. So ".enter" means the base's work is done and ".exit" that it has yet to begin.
    void onEnter() override {
        Layer::onEnter();
        g_events.push_back(name + ".enter");
    }
    void onEnterFinished() override {
        Layer::onEnterFinished();
        g_events.push_back(name + ".entered");
    }
    void onExit() override {
        g_events.push_back(name + ".exit");
        Layer::onExit();
    }
    void cleanup() override {
        g_events.push_back(name + ".cleanup");
        Layer::cleanup();
    }
    void update(float) override { ++updates; }
    // Adds up dt in a double, so that more than a thousand small steps lose next to nothing, and
    // notes the frame number the test has set. A test that sets no frame can use only ticks and
    // elapsed.
    void tick(float dt) {
        ++ticks;
        elapsed += dt;
        fired.push_back(frame);
    }
    void idle(float) {}
    // Counts in ticks but leaves fired alone, so fired lists just the calls of tick(). The new
    // one-shot has to be scheduled after unscheduleAll(), which would otherwise wipe it out with
    // the rest, this running timer included.
    void stopAllAndRestart(float) {
        ++ticks;
        unscheduleAll();
        scheduleOnce(&Tracer::tick, 1.5f);
    }

    // Logs before running the hook, so anything the hook causes comes later in the list. The hook
    // may change registrations in the middle of the dispatch.
    bool touchBegan(Touch* t) override {
        g_events.push_back(name + ".began" + std::to_string(t->getId()));
        if (onBegan) onBegan();
        return claims;
    }
    void touchMoved(Touch* t) override { g_events.push_back(name + ".moved" + std::to_string(t->getId())); }
    void touchEnded(Touch* t) override { g_events.push_back(name + ".ended" + std::to_string(t->getId())); }
    void multiTouchBegan(const TouchSet& s) override { g_events.push_back(name + ".set" + ids(s)); }
    void multiTouchMoved(const TouchSet& s) override {
        g_events.push_back(name + ".setmoved" + ids(s));
        if (onSetMoved) onSetMoved();
    }
    void multiTouchEnded(const TouchSet& s) override { g_events.push_back(name + ".setended" + ids(s)); }
    void onAcceleration(const Acceleration&) override { g_events.push_back(name + ".sample"); }

    // Joins the ids without a separator: fingers 1 and 2 give "12". A lone "2" after ".set"
    // therefore shows that finger 1 was not in the set.
    static std::string ids(const TouchSet& s) {
        std::string out;
        for (const Touch* t : s) out += std::to_string(t->getId());
        return out;
    }

    std::string name;
    // The answer touchBegan() gives. A handler that returns false hears no more of that finger,
    // neither moves nor its end.
    bool claims = true;
    std::function<void()> onBegan, onSetMoved;
    int updates = 0, ticks = 0;
    double elapsed = 0;
    int frame = 0; // set by the test before each frame
    std::vector<int> fired;
};

// A finger handed straight to the director's dispatcher.
class Finger {
public:
    Finger(std::intptr_t id, Vec2 at) : touch_(Touch::create(id, at, at)) {}
    Touch* get() const { return touch_.get(); }
    void moveTo(Vec2 p) { touch_->moveTo(p, p); }

private:
    // One Touch object serves the finger from began to ended, so a handler that claimed it is
    // handed the same object again.
    RefPtr<Touch> touch_;
};

// Hands the fingers over as one event, in the order given. The handlers have run by the time it
// returns, so a test can look at g_events without stepping a frame.
void send(TouchPhase phase, std::initializer_list<const Finger*> fingers) {
    TouchSet set;
    for (const Finger* f : fingers) set.push_back(f->get());
    Director::instance().touchDispatcher().dispatch(phase, set);
}

// Presses and releases with no frame in between. The Touch belongs to the local Finger, so a
// handler must not keep a plain pointer to it beyond the tap.
void tap(Vec2 at) {
    Finger f(99, at);
    send(TouchPhase::Began, {&f});
    send(TouchPhase::Ended, {&f});
}

SpriteFrame* squareFrame() { return SpriteFrame::create(-1, Rect{0, 0, 40, 40}, false, Vec2{}, Size{40, 40}); }

// A menu filling the window with one 40 × 40 button centred on `at`.
Menu* menuWithButton(Vec2 at, MenuCallback callback, MenuItem** button = nullptr) {
    MenuItem* item = MenuItemSprite::create(Sprite::createWithFrame(squareFrame()), nullptr, std::move(callback));
    item->setPosition(at);
    // The caller only borrows this pointer. The menu holds the item, so it stays good as long as
    // the menu lives, and the menu in turn needs a parent to outlive the autorelease pool.
    if (button) *button = item;
    Menu* menu = Menu::createWithItems({item});
    menu->setPosition({0, 0}); // items in window coordinates
    return menu;
}

class SemanticsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_events.clear();
    }
    // A Tracer freed while the base class tears down still writes to g_events, so the list is
    // cleared after that and not before.
    void TearDown() override {
        EngineFixture::TearDown();
        g_events.clear();
    }
    // Tells only that an event happened, not when or how often. Tests that care about order
    // compare the whole list.
    static bool logged(const std::string& event) {
        return std::find(g_events.begin(), g_events.end(), event) != g_events.end();
    }
};

// --- the director's pause ------------------------------------------------------

TEST_F(SemanticsTest, PauseFreezesActionsWhileTheResumeButtonStillWorks) {
    Node* mover = Node::create();
    scene->addChild(mover);
    mover->runAction(MoveBy::create(1, {60, 0}));
    scene->addChild(menuWithButton({100, 100}, [](Ref*) { Director::instance().resume(); }));
    // The first step of an action only starts its clock, so 31 frames hold 30 moving ones: 30/60 s
    // of a 1 s move over 60 gives x = 30.
    step(31);
    ASSERT_FLOAT_EQ(mover->getPositionX(), 30);

    director().pause();
    // Two seconds of frames, twice the length of the whole move, so the mover would stand at 60 if
    // the pause let any real time through.
    step(120);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 30) << "actions stand still while paused";
    EXPECT_EQ(mover->runningActionCount(), 1u);

    tap({100, 100}); // the pause menu's resume button
    EXPECT_FALSE(director().isPaused());
    step(1);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 30) << "the first frame after resume has dt 0";
    step(30);
    // Compared exactly, unlike the halfway value: when its time is up the move must land on its
    // target, with no rounding left from the steps.
    EXPECT_EQ(mover->getPositionX(), 60.0f);
    EXPECT_EQ(mover->runningActionCount(), 0u);
}

// --- scene switching -----------------------------------------------------------

TEST_F(SemanticsTest, TheOutgoingSceneIsCleanedUpBeforeTheIncomingOneEnters) {
    Scene* first = Scene::create();
    first->addChild(Tracer::make("a"));
    director().replaceScene(first);
    // This frame makes first the running scene and lets the references from its creation lapse.
    // The next switch can then free it at once, which the expected "a.freed" relies on.
    step(1);
    g_events.clear();

    Scene* second = Scene::create();
    second->addChild(Tracer::make("b"));
    director().replaceScene(second);
    step(1);
    // replaceScene() only notes the new scene; the switch comes with the next frame. b is already
    // built by then, yet a's destructor runs before b's onEnter(), so nothing a lets go of late
    // can undo what b sets up on entering.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.exit", "a.cleanup", "a.freed", "b.enter", "b.entered"}));
}

// Both calls come before a frame runs, so the second displaces the scene that was still pending.
// Nothing else holds that one, so it is freed without having been on stage.
TEST_F(SemanticsTest, ASecondReplaceBeforeTheSwitchWinsAndTheFirstNeverEnters) {
    Scene* dropped = Scene::create();
    dropped->addChild(Tracer::make("dropped"));
    Scene* chosen = Scene::create();
    chosen->addChild(Tracer::make("chosen"));
    director().replaceScene(dropped);
    director().replaceScene(chosen);
    step(1);
    EXPECT_EQ(director().runningScene(), chosen);
    EXPECT_TRUE(logged("chosen.enter"));
    EXPECT_FALSE(logged("dropped.enter"));
    EXPECT_TRUE(logged("dropped.freed"));
}

// --- nodes off stage -----------------------------------------------------------

TEST_F(SemanticsTest, ActionsOnANodeOffStageWaitUntilItEnters) {
    RefPtr<Node> later = Node::create(); // built in an initialiser, added afterwards
    later->runAction(MoveBy::create(0.5, {30, 0}));
    // Long enough for the 0.5 s move twice over. The RefPtr keeps the node alive through these
    // frames, as it has no parent yet.
    step(60);
    EXPECT_EQ(later->getPositionX(), 0.0f);
    EXPECT_EQ(later->runningActionCount(), 1u);
    scene->addChild(later);
    step(1);
    EXPECT_EQ(later->getPositionX(), 0.0f) << "its first step comes after it entered";
    step(30);
    EXPECT_EQ(later->getPositionX(), 30.0f);

    // A scene that is built but never run: its actions never step and go with it.
    const long before = Ref::liveCount();
    int calls = 0;
    {
        Scene* unused = Scene::create();
        Tracer* layer = Tracer::make("unused");
        unused->addChild(layer);
        // The call stands first in the sequence, so even a single step would raise calls. With the
        // delay in front, a few stray steps could pass unnoticed.
        layer->runAction(forever(seq(call([&] { ++calls; }), delay(0.1))));
    }
    step(30);
    EXPECT_EQ(calls, 0);
    // Neither the director nor a RefPtr holds the scene, so it goes when the pool is drained and
    // takes the layer and the waiting action with it. An action that kept its node alive would
    // leave the count higher.
    EXPECT_EQ(Ref::liveCount(), before);
    EXPECT_EQ(director().actionManager().totalCount(), 0u);
}

// --- removal -------------------------------------------------------------------

TEST_F(SemanticsTest, CleanUpStopsTheWholeSubtreeUpdateIncluded) {
    // The RefPtr keeps parent, and through it child, alive after the removal. Without it the
    // checks on child below would read freed memory.
    RefPtr<Tracer> parent = Tracer::make("parent");
    Tracer* child = Tracer::make("child");
    parent->addChild(child);
    scene->addChild(parent);
    // An update, a timer and an action all sit on the child and not on the node that is removed,
    // so the checks show that the clean-up reaches down the tree.
    child->startUpdate();
    child->schedule(&Tracer::tick, 0.0f);
    child->runAction(forever(RotateBy::create(1, 360)));
    step(2);
    parent->removeFromParent(true);
    EXPECT_EQ(child->runningActionCount(), 0u);
    EXPECT_FALSE(director().scheduler().hasUpdate(child));
    EXPECT_FALSE(child->isScheduled(&Tracer::tick));
    scene->addChild(parent);
    const int updates = child->updates;
    step(3);
    EXPECT_EQ(child->updates, updates) << "nothing comes back when it is added again";
}

TEST_F(SemanticsTest, AReparentWithoutCleanUpFromACallBackKeepsActionsTimersAndTheWorldPosition) {
    Node* bus = Node::create();
    bus->setPosition(200, 100);
    Node* board = Node::create();
    board->setPosition(600, 300);
    scene->addChild(bus);
    scene->addChild(board);
    Tracer* rider = Tracer::make("rider");
    rider->setPosition(10, 20);
    bus->addChild(rider);
    rider->schedule(&Tracer::tick, 0.0f);
    rider->runAction(MoveBy::create(1, {60, 0}));
    bus->runAction(seq(delay(0.5), callN([rider, board](Node* self) {
                           // removeFromParent() gives up the parent's reference, which may be the
                           // last one. keep bridges the gap until board takes the rider.
                           RefPtr<Node> keep(rider);
                           Vec2 world = self->toWorldSpace(rider->getPosition());
                           // Passing false leaves the move and the timer running; true would end
                           // both here, as in the test above. The world position has to be read
                           // before this, while the rider still hangs under bus.
                           rider->removeFromParent(false);
                           board->addChild(rider);
                           // The same point seen from the new parent. With bus at (200, 100) and
                           // board at (600, 300), a local (40, 20) is (240, 120) in the window and
                           // becomes (-360, -180).
                           rider->setPosition(board->toNodeSpace(world));
                       })));
    step(31);
    ASSERT_EQ(rider->parent(), board);
    EXPECT_EQ(rider->runningActionCount(), 1u);
    step(40);
    EXPECT_EQ(rider->runningActionCount(), 0u);
    // MoveBy adds to wherever the node is instead of heading for a fixed point, so the change of
    // coordinates does not disturb it. The rider ends at (-330, -180) on board, which is (270,
    // 120) in the window.
    Vec2 world = rider->toWorldSpace({});
    EXPECT_NEAR(world.x, 270, 1e-3) << "the move finished on the new parent";
    EXPECT_NEAR(world.y, 120, 1e-3);
    EXPECT_EQ(rider->ticks, 70) << "one tick a frame, the clock start aside";
}

// --- timers --------------------------------------------------------------------

TEST_F(SemanticsTest, TimersFireOnAFixedGridOfFrames) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int first; // frame of the first fire; the schedule happens before frame 1
        int gap;   // frames between fires
        int runs;  // fires within `frames`
        int frames;
    };
    // At 60 frames a second, gap is the interval times 60. first is the delay, or the interval if
    // there is none, times 60, plus one frame that starts the clock: 1 s gives 61. N repeats make
    // N + 1 fires, hence 21 for 20. For an endless timer runs is what fits: (1200 - 121) / 48 is
    // 22.5, so 23 fires, the last on frame 1177.
    const Case cases[] = {
        {"3 s, 20 repeats, first after 1 s", 3.0f, 20, 1.0f, 61, 180, 21, 4000},
        {"0.4 s, 20 repeats, first after 0.5 s", 0.4f, 20, 0.5f, 31, 24, 21, 1000},
        {"0.8 s forever, first after 2 s", 0.8f, kRepeatForever, 2.0f, 121, 48, 23, 1200},
        {"3.6 s, 6 repeats, no delay", 3.6f, 6, 0.0f, 217, 216, 7, 2000},
        {"8 s forever", 8.0f, kRepeatForever, 0.0f, 481, 480, 3, 1500},
        {"1/60 s: every frame", 1.0f / 60, kRepeatForever, 0.0f, 2, 1, 1199, 1200},
        {"0.01 s: still once a frame", 0.01f, kRepeatForever, 0.0f, 2, 1, 1199, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tracer* t = Tracer::make("timer");
        scene->addChild(t);
        t->schedule(&Tracer::tick, c.interval, c.repeat, c.delay);
        for (int f = 1; f <= c.frames; ++f) {
            t->frame = f;
            step(1);
        }
        // This has to be fatal, because the loop below indexes fired up to runs - 1.
        ASSERT_EQ(t->fired.size(), static_cast<std::size_t>(c.runs));
        for (int k = 0; k < c.runs; ++k) ASSERT_EQ(t->fired[k], c.first + k * c.gap) << "fire " << k;
        // Without this the timers of earlier cases would keep running through the later ones.
        t->removeFromParent();
    }

    // A countdown that subtracts its dt keeps real time: 20 s are used up on the 1201st frame.
    Tracer* countdown = Tracer::make("countdown");
    scene->addChild(countdown);
    countdown->schedule(&Tracer::tick, 1.0f / 60);
    step(1201);
    EXPECT_NEAR(countdown->elapsed, 20.0, 1e-4);
}

TEST_F(SemanticsTest, UnscheduleAllTouchesOnlyItsNodeAndACallBackMayStartAfresh) {
    Tracer* level = Tracer::make("level");
    Tracer* other = Tracer::make("other");
    scene->addChild(level);
    scene->addChild(other);
    level->schedule(&Tracer::stopAllAndRestart, 1.0f); // first in the timer order
    level->schedule(&Tracer::tick, 1.0f);
    other->schedule(&Tracer::tick, 1.0f);
    other->startUpdate();
    for (int f = 1; f <= 200; ++f) {
        level->frame = other->frame = f;
        step(1);
    }
    // level: the restart at frame 61 kills its own second timer, and the
    // one-shot scheduled in the call-back starts its clock on frame 62.
    EXPECT_EQ(level->fired, std::vector<int>{152});
    EXPECT_EQ(level->ticks, 2);
    EXPECT_EQ(other->fired, (std::vector<int>{61, 121, 181}));
    // An update has no clock to start, so it is called from frame 1 on, while a 1 s timer waits
    // until frame 61.
    EXPECT_EQ(other->updates, 200);
}

// --- pausing one node ----------------------------------------------------------

TEST_F(SemanticsTest, PausingANodeHoldsOnlyItsOwnActionsAndTheyStillCount) {
    Tracer* ship = Tracer::make("ship");
    Tracer* flag = Tracer::make("flag");
    ship->addChild(flag);
    scene->addChild(ship);
    ship->runAction(MoveBy::create(1, {60, 0}));
    flag->runAction(MoveBy::create(1, {0, 60}));
    ship->startUpdate();
    flag->startUpdate();
    // Starts the clock of both moves and gives each layer one update. The 30 frames that follow
    // then show directly: 30 units and 31 updates for flag, nothing new for ship.
    step(1);

    ship->pauseNode();
    ship->runAction(FadeOut::create(0.5)); // added while paused: waits too
    step(30);
    EXPECT_EQ(ship->getPositionX(), 0.0f);
    EXPECT_EQ(ship->getOpacity(), 255);
    EXPECT_EQ(ship->updates, 1);
    EXPECT_EQ(ship->runningActionCount(), 2u) << "paused actions still count as running";
    EXPECT_FLOAT_EQ(flag->getPositionY(), 30) << "children are not paused with their parent";
    EXPECT_EQ(flag->updates, 31);

    ship->resumeNode();
    // No frame is lost here, unlike after the director's resume. The move took its first step
    // before the pause, so 60 frames are its whole second.
    step(60);
    EXPECT_EQ(ship->getPositionX(), 60.0f) << "the paused time does not count";
    EXPECT_EQ(ship->getOpacity(), 0);
    EXPECT_EQ(ship->runningActionCount(), 0u);
}

// --- starting things from call-backs -------------------------------------------

// Whatever a call-back starts gets its first step on the next frame, whether
// or not the other node already runs something.
TEST_F(SemanticsTest, WorkStartedFromACallBackBeginsOnTheNextFrameOnAnyNode) {
    Tracer* busy = Tracer::make("busy");
    Tracer* idle = Tracer::make("idle");
    Tracer* cue = Tracer::make("cue");
    scene->addChild(cue);
    scene->addChild(busy);
    scene->addChild(idle);
    // The cue is first in both the action and the timer order.
    cue->runAction(seq(delay(0.1), call([&] {
                                busy->runAction(MoveBy::create(0.5, {30, 0}));
                                idle->runAction(MoveBy::create(0.5, {30, 0}));
                            })));
    cue->scheduleCallback(
        [&](float) {
            busy->scheduleOnce(&Tracer::tick, 0.5f);
            idle->scheduleOnce(&Tracer::tick, 0.5f);
            // Makes the call-back run once. Left in place it would schedule the two one-shots
            // again every 0.1 s.
            cue->unscheduleCallback("start");
        },
        "start", 0.1f);
    // busy already runs an action and a timer, so both passes reach it after the cue.
    busy->runAction(forever(delay(1)));
    // This timer never comes due within the 60 frames, and its target does nothing, so it gives
    // busy a place in the timer order without touching fired.
    busy->schedule(&Tracer::idle, 100.0f);
    int apart = 0; // the first frame the two moves differ on
    for (int f = 1; f <= 60; ++f) {
        busy->frame = idle->frame = f;
        step(1);
        // Frames count from 1, so 0 stands for "never apart". A head start of one step shows only
        // while the moves run; once both have ended at 30 it would be gone, so each frame is
        // compared.
        if (!apart && busy->getPositionX() != idle->getPositionX()) apart = f;
    }
    EXPECT_EQ(apart, 0);
    EXPECT_EQ(busy->getPositionX(), 30.0f);
    EXPECT_EQ(busy->fired, idle->fired);
    EXPECT_EQ(idle->fired.size(), 1u);
}

// --- touches -------------------------------------------------------------------

TEST_F(SemanticsTest, ASwallowedFingerLeavesTheSetTheOthersStay) {
    int pressed = 0;
    scene->addChild(menuWithButton({100, 100}, [&](Ref*) { ++pressed; }));
    Tracer* level = Tracer::make("level");
    scene->addChild(level);
    // Passing false claims a finger without swallowing it, so finger 2 also stays in the set. That
    // is why level logs it twice in each phase, first from the single handler and then from the
    // set handler.
    level->addSingleTouchHandler(0, false);
    level->addMultiTouchHandler(0);

    g_events.clear();
    Finger onButton(1, {100, 100}), elsewhere(2, {700, 300});
    send(TouchPhase::Began, {&onButton, &elsewhere});
    // Still on the button, which spans 80 to 120, so letting go counts as a press.
    onButton.moveTo({105, 100});
    elsewhere.moveTo({720, 300});
    send(TouchPhase::Moved, {&onButton, &elsewhere});
    send(TouchPhase::Ended, {&onButton, &elsewhere});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"level.began2", "level.set2", "level.moved2", "level.setmoved2",
                                                  "level.ended2", "level.setended2"}));
}

TEST_F(SemanticsTest, OneTargetedHandlerFollowsEachOfSeveralFingers) {
    // Keeps the Touch pointers instead of logging ids, so the test can check that a finger comes
    // back as the very same object.
    struct Holder : Tracer {
        bool touchBegan(Touch* t) override {
            down.push_back(t);
            return true;
        }
        void touchMoved(Touch* t) override { moved.push_back(t); }
        void touchEnded(Touch* t) override { ended.push_back(t); }
        std::vector<Touch*> down, moved, ended;
    };
    // make() would build a plain Tracer, so its steps are repeated here for the subclass.
    auto* h = new Holder();
    h->init();
    h->autorelease();
    scene->addChild(h);
    h->addSingleTouchHandler(0, false);

    // Three buttons held at once, each finger in its own event (pixels, y down).
    View view;
    const std::intptr_t ids[] = {1, 2, 3};
    const float xs[] = {100, 300, 500}, ys[] = {600, 600, 600};
    for (int i = 0; i < 3; ++i) view.touchesBegan(1, &ids[i], &xs[i], &ys[i]);
    ASSERT_EQ(h->down.size(), 3u);
    const float x2 = 340, y2 = 560;
    view.touchesMoved(1, &ids[1], &x2, &y2);
    view.touchesEnded(1, &ids[0], &xs[0], &ys[0]);
    EXPECT_EQ(h->moved, std::vector<Touch*>{h->down[1]});
    // down[0] is only compared as an address and not read, since its finger has already ended.
    EXPECT_EQ(h->ended, std::vector<Touch*>{h->down[0]});
    // View turns pixels counted from the top into window coordinates counted from the bottom: 560
    // becomes 80, and the earlier 600 becomes 40.
    EXPECT_EQ(h->down[1]->location(), (Vec2{340, 80}));
    EXPECT_EQ(h->down[1]->previousLocation(), (Vec2{300, 40}));
    EXPECT_EQ(h->down[2]->previousLocation(), (Vec2{500, 40})) << "a finger keeps its own previous location";
    // Fingers 2 and 3 are still down at this point and are ended before view goes out of scope.
    view.cancelAllTouches();
}

TEST_F(SemanticsTest, HiddenLayersStillReceiveTouches) {
    for (bool hideParent : {false, true}) {
        SCOPED_TRACE(hideParent ? "hidden parent" : "hidden layer");
        g_events.clear();
        Node* holder = Node::create();
        scene->addChild(holder);
        Tracer* level = Tracer::make("level");
        holder->addChild(level);
        level->addSingleTouchHandler(0, false);
        level->setTouchEnabled(true); // the standard registration as well
        (hideParent ? holder : static_cast<Node*>(level))->setVisible(false);
        g_events.clear();
        tap({300, 300});
        EXPECT_EQ(g_events, (std::vector<std::string>{"level.began99", "level.set99", "level.ended99",
                                                      "level.setended99"}));
        // Takes the level's handlers off with it. Otherwise the second round's tap would be logged
        // by both layers under the same name.
        holder->removeFromParent();
    }
}

TEST_F(SemanticsTest, RegistrationChangesInsideADispatchWaitForTheNextEvent) {
    // A handler that registers another one behind itself while a touch is
    // being handed out: the newcomer sees the next touch, not this one.
    Tracer* early = Tracer::make("early");
    Tracer* joiner = Tracer::make("joiner");
    scene->addChild(early);
    scene->addChild(joiner);
    // Neither claims its finger, so each tap leaves one began per handler and no ended.
    early->claims = joiner->claims = false;
    // Lower numbers are served first. With early at -10 and joiner at 0, joiner would still be
    // reached in the same pass if its registration took effect at once.
    early->addSingleTouchHandler(-10, false);
    g_events.clear();
    bool joined = false;
    early->onBegan = [&] {
        if (joined) return;
        joined = true;
        joiner->addSingleTouchHandler(0, false);
    };
    tap({10, 10});
    tap({10, 10});
    EXPECT_EQ(g_events, (std::vector<std::string>{"early.began99", "early.began99", "joiner.began99"}));

    // A layer holding both kinds of registration switches touch off from its
    // own set handler: neither kind hears of that finger again.
    joiner->removeTouchHandlers();
    Tracer* cake = Tracer::make("cake");
    scene->addChild(cake);
    cake->setTouchEnabled(true);
    cake->addSingleTouchHandler(0, false);
    // The single handler has had this move by the time the set handler runs, hence "moved1" before
    // "setmoved1". Switching touch off also drops the handler added by addSingleTouchHandler(), so
    // the second move and the end go unheard.
    cake->onSetMoved = [cake] { cake->setTouchEnabled(false); };
    g_events.clear();
    Finger f(1, {300, 300});
    send(TouchPhase::Began, {&f});
    f.moveTo({360, 300});
    send(TouchPhase::Moved, {&f});
    f.moveTo({420, 300});
    send(TouchPhase::Moved, {&f});
    send(TouchPhase::Ended, {&f});
    EXPECT_EQ(g_events, (std::vector<std::string>{"early.began1", "cake.began1", "cake.set1", "cake.moved1",
                                                  "cake.setmoved1"}));
}

TEST_F(SemanticsTest, TheAccelerometerHasOneReceiverTheLastToSwitchItOn) {
    Tracer* first = Tracer::make("first");
    Tracer* second = Tracer::make("second");
    scene->addChild(first);
    scene->addChild(second);
    first->setAccelerometerEnabled(true);
    second->setAccelerometerEnabled(true);
    // Four samples go out and three arrive: two at second, none once it has left the stage, and
    // the last at first, which has switched itself on again.
    const Acceleration flat{0, 0, -1, 0};
    director().accelerometer().dispatch(flat);
    first->setAccelerometerEnabled(false); // does not take it from the second
    director().accelerometer().dispatch(flat);
    second->removeFromParent(); // leaving the stage gives it up
    director().accelerometer().dispatch(flat);
    first->setAccelerometerEnabled(true);
    director().accelerometer().dispatch(flat);
    std::vector<std::string> samples;
    for (const std::string& e : g_events)
        if (e.ends_with(".sample")) samples.push_back(e);
    EXPECT_EQ(samples, (std::vector<std::string>{"second.sample", "second.sample", "first.sample"}));
}

// --- the wall clock ------------------------------------------------------------

TEST_F(SemanticsTest, TheWallClockRunsOnWhileTheDirectorIsPaused) {
    auto owned = std::make_unique<VirtualClock>();
    // The platform owns the clock after setClock(); this pointer is only for advancing it and must
    // not be used once the previous clock is back.
    VirtualClock* clock = owned.get();
    std::unique_ptr<Clock> previous = platform::setClock(std::move(owned));
    director().setTimeSource([] { return platform::clock().monotonicSeconds(); });
    // Draws one frame on the new time source, so that the change of source is over before gameTime
    // is read.
    director().drawFrame();

    const TimeOfDay start = platform::clock().timeOfDay();
    auto elapsedMs = [&] {
        TimeOfDay now = platform::clock().timeOfDay();
        // Seconds and microseconds are subtracted apart, and the second part may be negative: from
        // 5.9 s to 7.1 s it is 2000 - 800 = 1200 ms.
        return double(now.seconds - start.seconds) * 1000.0 + double(now.microseconds - start.microseconds) / 1000.0;
    };
    const double gameTime = director().totalTime();
    director().pause();
    for (int f = 0; f < 480; ++f) {
        clock->advance(1.0 / 60);
        director().drawFrame();
    }
    EXPECT_LE(elapsedMs(), 8000.0) << "480 frames are 8 s, not a hair more";
    EXPECT_GT(elapsedMs(), 7999.9);
    // One more frame brings about 8016.7 ms, so an 8 s limit is passed on frame 481 and not
    // before.
    clock->advance(1.0 / 60);
    director().drawFrame();
    EXPECT_GT(elapsedMs(), 8000.0);
    EXPECT_EQ(director().totalTime(), gameTime) << "game time stood still meanwhile";

    director().resume();
    platform::setClock(std::move(previous));
    director().setTimeSource([] { return platform::clock().monotonicSeconds(); });
}

// --- what is drawn -------------------------------------------------------------

TEST_F(SemanticsTest, AFadingMenuFadesItsButtonsButASpriteKeepsItsChildrenOpaque) {
    MenuItem* button = nullptr;
    Menu* keypad = menuWithButton({100, 100}, nullptr, &button);
    scene->addChild(keypad);
    Sprite* face = Sprite::createWithFrame(squareFrame());
    Sprite* nose = Sprite::createWithFrame(squareFrame());
    face->addChild(nose);
    scene->addChild(face);
    keypad->runAction(FadeOut::create(1.0));
    face->runAction(FadeOut::create(1.0));
    // Draws the scene into a list of its own, without stepping a frame, and returns the alpha of
    // the node's first command. -1 means the node drew nothing, which keeps it apart from one
    // drawn with alpha 0.
    auto alphaOf = [&](const Node* node) {
        DrawList list;
        director().visitInto(list, scene);
        for (const DrawCommand& c : list.commands())
            if (c.node == node) return static_cast<int>(c.color.a);
        return -1;
    };
    // The cast holds because menuWithButton() builds its item with MenuItemSprite::create(). The
    // item's image is what appears in the draw list, so that is the node to look for.
    const Node* key = static_cast<MenuItemSprite*>(button)->normalImage();
    step(31);
    // Half of the fade leaves 127.5, which is cut to 127.
    EXPECT_EQ(alphaOf(key), 127);
    step(30);
    EXPECT_EQ(alphaOf(key), 0);
    EXPECT_EQ(alphaOf(face), 0);
    EXPECT_EQ(alphaOf(nose), 255);
}

// --- capture from a button -----------------------------------------------------

TEST_F(SemanticsTest, AButtonMayCaptureTheRunningSceneAndSaveIt) {
    // mkdtemp() writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/trickbox-semantics-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string savedWritable = FileUtils::instance().writablePath();
    ASSERT_TRUE(FileUtils::instance().setWritablePath(dir.string()));

    bool saved = false;
    std::size_t captured = 0;
    scene->addChild(menuWithButton({100, 100}, [&](Ref*) {
        // This runs inside tap(), between two frames, so the visit must leave nothing behind that
        // changes the next frame's draw list.
        Size win = Director::instance().windowSize();
        RenderTexture* target = RenderTexture::create(int(win.width), int(win.height));
        target->begin();
        target->visit(Director::instance().runningScene());
        target->end();
        captured = target->capture().size();
        saved = target->saveToFile("share.png");
    }));
    // Draws a frame first, so that lastDrawList() has something to compare the capture with.
    step(1);
    const std::size_t drawnBefore = director().lastDrawList().commands().size();
    ASSERT_GT(drawnBefore, 0u);
    tap({100, 100});
    EXPECT_TRUE(saved);
    EXPECT_EQ(captured, drawnBefore) << "the capture is what the screen shows";
    EXPECT_TRUE(std::filesystem::exists(dir / "share.png"));
    step(1);
    EXPECT_EQ(director().lastDrawList().commands().size(), drawnBefore) << "the next frame draws as before";

    // FileUtils is shared with the other tests, so it gets its old path back before the directory
    // is deleted.
    FileUtils::instance().setWritablePath(savedWritable);
    std::filesystem::remove_all(dir);
}

} // namespace
