// Touch dispatch: priorities, swallowing, claims, standard sets, changes
// during a dispatch; keys and accelerometer while paused.
#include "EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;

namespace {

// One log shared by all receivers, so its order shows who was called before whom across different
// layers. SetUp() clears it, since it outlives each test.
std::vector<std::string> g_calls;

// Writes each callback to g_calls as its name plus a suffix, and answers touchBegan() with a fixed
// claim. Standard sets are logged for began and moved alone, so an ended or cancelled set leaves
// no entry.
class Receiver : public Layer {
public:
    // The returned receiver is autoreleased and the caller owns no reference; adding it to a scene
    // is what keeps it beyond the pool.
    static Receiver* make(std::string name, bool claims) {
        auto* r = new Receiver();
        r->init();
        r->name = std::move(name);
        r->claims = claims;
        r->autorelease();
        return r;
    }
    // The call is logged before the hook runs, so the log stays in call order whatever the hook
    // does. The claim is read after the hook, so a hook that removes this receiver relies on the
    // dispatcher keeping it alive.
    bool touchBegan(Touch*) override {
        g_calls.push_back(name + ".began");
        if (onBegan) onBegan();
        return claims;
    }
    void touchMoved(Touch*) override { g_calls.push_back(name + ".moved"); }
    void touchEnded(Touch*) override { g_calls.push_back(name + ".ended"); }
    void touchCancelled(Touch*) override { g_calls.push_back(name + ".cancelled"); }
    // The suffix is the number of touches in the set: two fingers in one event give "set2", while
    // two separate events would give "set1" twice.
    void multiTouchBegan(const TouchSet& s) override { g_calls.push_back(name + ".set" + std::to_string(s.size())); }
    void multiTouchMoved(const TouchSet& s) override { g_calls.push_back(name + ".setmoved" + std::to_string(s.size())); }
    void onBackKey() override { g_calls.push_back(name + ".back"); }
    // Scales y by ten and cuts it to a whole number, so a sample of 0.8 logs as "accel8".
    void onAcceleration(const Acceleration& a) override { g_calls.push_back(name + ".accel" + std::to_string(int(a.y * 10))); }
    std::string name;
    bool claims = false;
    std::function<void()> onBegan;
};

class TouchTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_calls.clear();
    }
    // Puts the receiver in the scene before registering it. Handlers of equal priority are told
    // apart by how recently they were registered, so the order of add() calls matters to the
    // tests.
    Receiver* add(const std::string& name, bool claims, int priority, bool swallows) {
        Receiver* r = Receiver::make(name, claims);
        scene->addChild(r);
        r->addSingleTouchHandler(priority, swallows);
        return r;
    }
    // Sends one event holding all the given ids at the same point. The ids identify fingers
    // between events: a later phase must reuse the id from Began to continue that touch.
    static void touch(TouchPhase phase, std::vector<std::intptr_t> ids, float x = 100, float y = 100) {
        std::vector<float> xs(ids.size(), x), ys(ids.size(), y);
        View& v = *directorView();
        int n = static_cast<int>(ids.size());
        switch (phase) {
        case TouchPhase::Began: v.touchesBegan(n, ids.data(), xs.data(), ys.data()); break;
        case TouchPhase::Moved: v.touchesMoved(n, ids.data(), xs.data(), ys.data()); break;
        case TouchPhase::Ended: v.touchesEnded(n, ids.data(), xs.data(), ys.data()); break;
        case TouchPhase::Cancelled: v.touchesCancelled(n, ids.data(), xs.data(), ys.data()); break;
        }
    }
    // Installs a view on first use in a test and returns the director's current one. Frame and
    // design are both 1340 × 640, so a pixel equals a point and just y is turned over. The view is
    // static, so it outlives the tests and anything in it carries over.
    static View* directorView() {
        static View view;
        view.setDesignResolution(1340, 640, ResolutionPolicy::FixedHeight);
        view.setFrameSize(1340, 640);
        if (!Director::instance().view()) Director::instance().setView(&view);
        return Director::instance().view();
    }
    void TearDown() override {
        // Open touches live in the static view, so they are cancelled first, before the fixture is
        // torn down and the view detached. Otherwise a finger left down by one test would still be
        // down in the next.
        directorView()->cancelAllTouches();
        EngineFixture::TearDown();
        Director::instance().setView(nullptr);
    }
};

// Lower numbers are asked first. "pause" and "dialog" share −129 and "pause" was registered later,
// so it leads. The swallowing handlers don't claim, so the touch still reaches "level".
TEST_F(TouchTest, AscendingPriorityAndTheMostRecentFirstAtEqualPriority) {
    add("level", false, 0, false);
    add("dialog", false, -129, true);
    add("menu", false, -128, true);
    add("pause", false, -129, true);
    touch(TouchPhase::Began, {1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pause.began", "dialog.began", "menu.began", "level.began"}));
}

// "menu" is asked first at −128, claims and swallows. "level" would claim too and also takes
// standard sets, yet it gets neither the beginning nor any later phase.
TEST_F(TouchTest, ASwallowingClaimHidesTheTouchFromLaterAndStandardHandlers) {
    Receiver* level = add("level", true, 0, false);
    level->addMultiTouchHandler(0);
    add("menu", true, -128, true);
    touch(TouchPhase::Began, {1});
    touch(TouchPhase::Moved, {1});
    touch(TouchPhase::Ended, {1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"menu.began", "menu.moved", "menu.ended"}));
}

// At equal priority "b" is newer and is asked first, but declines, so later phases go to "a". As
// "a" doesn't swallow, its standard handler gets the touch too, after the single-touch one.
TEST_F(TouchTest, OnlyTheClaimerGetsTheRestAndNonSwallowersPassTheTouchOn) {
    Receiver* levelA = add("a", true, 0, false);
    add("b", false, 0, false);
    levelA->addMultiTouchHandler(0);
    touch(TouchPhase::Began, {1});
    touch(TouchPhase::Moved, {1});
    touch(TouchPhase::Cancelled, {1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.began", "a.began", "a.set1", "a.moved", "a.setmoved1",
                                                 "a.cancelled"}));
}

TEST_F(TouchTest, TwoFingersInOneEventReachStandardHandlersAsOneSet) {
    Receiver* r = Receiver::make("std", false);
    scene->addChild(r);
    r->addMultiTouchHandler(0);
    touch(TouchPhase::Began, {1, 2});
    // The second event names one of the two fingers, so the set holds that finger alone and not
    // every touch that is down.
    touch(TouchPhase::Moved, {2});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"std.set2", "std.setmoved1"}));
}

TEST_F(TouchTest, TouchObjectsKeepIdentityAndLocations) {
    struct Keeper : public Receiver {
        // Keeps the pointer from the beginning so that the move can check it gets the very same
        // object, which handlers rely on to recognise a finger.
        bool touchBegan(Touch* t) override { first = t; return true; }
        void touchMoved(Touch* t) override { same = t == first; previous = t->previousLocation(); start = t->startLocation(); }
        Touch* first = nullptr;
        bool same = false;
        Vec2 previous, start;
    };
    // Built by hand because make() creates a plain Receiver; init, autorelease and adding to the
    // scene follow the same order.
    auto* k = new Keeper();
    k->init();
    k->autorelease();
    scene->addChild(k);
    k->addSingleTouchHandler(0, false);
    std::intptr_t id = 7;
    float x = 10, y = 600; // pixels, y down
    directorView()->touchesBegan(1, &id, &x, &y);
    x = 20;
    directorView()->touchesMoved(1, &id, &x, &y);
    x = 30;
    directorView()->touchesMoved(1, &id, &x, &y);
    EXPECT_TRUE(k->same);
    // With a height of 640, pixel y 600 becomes 640 − 600 = 40. After moves to 20 and 30 the
    // previous point is 20, while the start stays at 10.
    EXPECT_EQ(k->previous, (Vec2{20, 40}));
    EXPECT_EQ(k->start, (Vec2{10, 40}));
}

// Every event moves the touch, also to the point it already has: a drag that
// ends where its last move left it still reports that move as its previous
// point (a 60-point drag must not read as a tap).
TEST_F(TouchTest, AnEndAtTheLastMovedPointStillReportsThatMoveAsPrevious) {
    struct Watcher : public Receiver {
        bool touchBegan(Touch*) override { return true; }
        void touchEnded(Touch* t) override {
            previous = t->previousLocation();
            current = t->location();
            start = t->startLocation();
        }
        Vec2 previous, current, start;
    };
    auto* w = new Watcher();
    w->init();
    w->autorelease();
    scene->addChild(w);
    w->addSingleTouchHandler(0, false);
    std::intptr_t id = 3;
    float x = 100, y = 600; // pixels, y down: design (100, 40)
    directorView()->touchesBegan(1, &id, &x, &y);
    x = 160;
    directorView()->touchesMoved(1, &id, &x, &y);
    // Same point as the move before it. The move left previous at 100 and current at 160; the end
    // shifts 160 into previous. Were an unchanged point skipped, previous would still read 100.
    directorView()->touchesEnded(1, &id, &x, &y);
    EXPECT_EQ(w->start, (Vec2{100, 40}));
    EXPECT_EQ(w->previous, (Vec2{160, 40}));
    EXPECT_EQ(w->current, (Vec2{160, 40}));
}

// A layer that leaves the scene from its own key or accelerometer handler
// (its parent held the last reference) must live until the handler returns.
TEST_F(TouchTest, KeyAndAccelerometerReceiversSurviveRemovingThemselves) {
    // Reports through pointers to the test's locals, since its own fields can't be read once it is
    // destroyed. Both pointers must be set before the layer can be removed or freed.
    struct Leaver : public Layer {
        ~Leaver() override { *gone = true; }
        void onBackKey() override { leave(); }
        void onMenuKey() override { leave(); }
        void onAcceleration(const Acceleration&) override { leave(); }
        // Reads its own members after the removal, so this works just as long as something besides
        // the parent holds the layer during the call.
        void leave() {
            removeFromParent(true);
            *aliveAfterRemoval = !*gone; // still inside the handler
        }
        bool* gone = nullptr;
        bool* aliveAfterRemoval = nullptr;
    };
    const std::pair<const char*, std::function<void()>> inputs[] = {
        {"back", [] { Director::instance().keyDispatcher().dispatchBack(); }},
        {"menu", [] { Director::instance().keyDispatcher().dispatchMenu(); }},
        {"sample",
         [] {
             Director::instance().accelerometer().dispatch({0, 0.8, -0.5, 0});
         }},
    };
    for (const auto& [name, deliver] : inputs) {
        SCOPED_TRACE(name);
        // Fresh flags and a fresh layer for each row, because each delivery destroys the layer it
        // is sent to.
        bool gone = false, aliveAfterRemoval = false;
        auto* l = new Leaver();
        l->init();
        l->gone = &gone;
        l->aliveAfterRemoval = &aliveAfterRemoval;
        scene->addChild(l);
        l->release(); // the scene holds the only reference
        l->setKeysEnabled(true);
        l->setAccelerometerEnabled(true);
        deliver();
        // The two checks bound the lifetime from both sides: not freed inside the handler, and not
        // kept by the dispatcher after it.
        EXPECT_TRUE(aliveAfterRemoval);
        EXPECT_TRUE(gone) << "freed once the handler returned";
    }
}

// Registrations are changed from inside touchBegan(): one handler removes itself and another is
// added at a priority that would come earlier. The running dispatch goes on with the handlers it
// started with.
TEST_F(TouchTest, HandlerChangesDuringADispatchWaitForItsEnd) {
    Receiver* late = Receiver::make("late", true);
    scene->addChild(late);
    Receiver* first = add("first", true, -10, false);
    // Captures by reference, so both pointers must stay in scope while touches are delivered.
    first->onBegan = [&] {
        first->removeTouchHandlers(); // removes itself while being called
        first->removeFromParent();    // and leaves the scene: kept alive until the dispatch ends
        late->addSingleTouchHandler(-20, false);
    };
    add("second", false, 0, false);
    touch(TouchPhase::Began, {1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.began", "second.began"}));
    g_calls.clear();
    // "first" claimed the touch but is gone, "second" declined it, and "late" never saw it begin,
    // so there is nobody to tell.
    touch(TouchPhase::Ended, {1});
    EXPECT_TRUE(g_calls.empty()) << "a removed handler's claims reach nobody";
    touch(TouchPhase::Began, {2});
    // By now −20 is in effect and "late" comes first. It doesn't swallow, so "second" is called as
    // well and just the front of the log is checked.
    EXPECT_EQ(g_calls.front(), "late.began");
}

// The layer is registered twice, once by the switch and once directly. Switching touch off has to
// remove the direct registration too.
TEST_F(TouchTest, SwitchingTouchOffRemovesEveryRegistration) {
    Receiver* r = Receiver::make("r", true);
    r->setTouchEnabled(true);
    scene->addChild(r);
    r->addSingleTouchHandler(0, false);
    r->setTouchEnabled(false);
    touch(TouchPhase::Began, {1});
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(TouchTest, TouchesKeysAndSamplesArriveWhileThePauseHolds) {
    Receiver* r = add("r", true, 0, false);
    r->setKeysEnabled(true);
    r->setAccelerometerEnabled(true);
    director().pause();
    touch(TouchPhase::Began, {1});
    director().keyDispatcher().dispatchBack();
    director().accelerometer().dispatch({0, 0.8, -0.5, 0});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.began", "r.back", "r.accel8"}));
    // Switching samples off works at once during the pause, so the log stays at three entries.
    r->setAccelerometerEnabled(false);
    director().accelerometer().dispatch({0, 0.8, -0.5, 0});
    EXPECT_EQ(g_calls.size(), 3u);
    // Keys are still enabled on the layer; leaving the scene is what ends their delivery.
    r->removeFromParent();
    director().keyDispatcher().dispatchBack();
    EXPECT_EQ(g_calls.size(), 3u) << "an exited layer no longer gets keys";
}

} // namespace
