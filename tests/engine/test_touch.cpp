// Touch dispatch: priorities, swallowing, claims, standard sets, changes
// during a dispatch; keys and accelerometer while paused.
#include "EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;

namespace {

std::vector<std::string> g_calls;

class Receiver : public Layer {
public:
    static Receiver* make(std::string name, bool claims) {
        auto* r = new Receiver();
        r->init();
        r->name = std::move(name);
        r->claims = claims;
        r->autorelease();
        return r;
    }
    bool touchBegan(Touch*) override {
        g_calls.push_back(name + ".began");
        if (onBegan) onBegan();
        return claims;
    }
    void touchMoved(Touch*) override { g_calls.push_back(name + ".moved"); }
    void touchEnded(Touch*) override { g_calls.push_back(name + ".ended"); }
    void touchCancelled(Touch*) override { g_calls.push_back(name + ".cancelled"); }
    void multiTouchBegan(const TouchSet& s) override { g_calls.push_back(name + ".set" + std::to_string(s.size())); }
    void multiTouchMoved(const TouchSet& s) override { g_calls.push_back(name + ".setmoved" + std::to_string(s.size())); }
    void onBackKey() override { g_calls.push_back(name + ".back"); }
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
    Receiver* add(const std::string& name, bool claims, int priority, bool swallows) {
        Receiver* r = Receiver::make(name, claims);
        scene->addChild(r);
        r->addSingleTouchHandler(priority, swallows);
        return r;
    }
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
    static View* directorView() {
        static View view;
        view.setDesignResolution(1340, 640, ResolutionPolicy::FixedHeight);
        view.setFrameSize(1340, 640);
        if (!Director::instance().view()) Director::instance().setView(&view);
        return Director::instance().view();
    }
    void TearDown() override {
        directorView()->cancelAllTouches();
        EngineFixture::TearDown();
        Director::instance().setView(nullptr);
    }
};

TEST_F(TouchTest, AscendingPriorityAndTheMostRecentFirstAtEqualPriority) {
    add("level", false, 0, false);
    add("dialog", false, -129, true);
    add("menu", false, -128, true);
    add("pause", false, -129, true);
    touch(TouchPhase::Began, {1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pause.began", "dialog.began", "menu.began", "level.began"}));
}

TEST_F(TouchTest, ASwallowingClaimHidesTheTouchFromLaterAndStandardHandlers) {
    Receiver* level = add("level", true, 0, false);
    level->addMultiTouchHandler(0);
    add("menu", true, -128, true);
    touch(TouchPhase::Began, {1});
    touch(TouchPhase::Moved, {1});
    touch(TouchPhase::Ended, {1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"menu.began", "menu.moved", "menu.ended"}));
}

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
    touch(TouchPhase::Moved, {2});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"std.set2", "std.setmoved1"}));
}

TEST_F(TouchTest, TouchObjectsKeepIdentityAndLocations) {
    struct Keeper : public Receiver {
        bool touchBegan(Touch* t) override { first = t; return true; }
        void touchMoved(Touch* t) override { same = t == first; previous = t->previousLocation(); start = t->startLocation(); }
        Touch* first = nullptr;
        bool same = false;
        Vec2 previous, start;
    };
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
    EXPECT_EQ(k->previous, (Vec2{20, 40}));
    EXPECT_EQ(k->start, (Vec2{10, 40}));
}

TEST_F(TouchTest, HandlerChangesDuringADispatchWaitForItsEnd) {
    Receiver* late = Receiver::make("late", true);
    scene->addChild(late);
    Receiver* first = add("first", true, -10, false);
    first->onBegan = [&] {
        first->removeTouchHandlers(); // removes itself while being called
        first->removeFromParent();    // and leaves the scene: kept alive until the dispatch ends
        late->addSingleTouchHandler(-20, false);
    };
    add("second", false, 0, false);
    touch(TouchPhase::Began, {1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.began", "second.began"}));
    g_calls.clear();
    touch(TouchPhase::Ended, {1});
    EXPECT_TRUE(g_calls.empty()) << "a removed handler's claims reach nobody";
    touch(TouchPhase::Began, {2});
    EXPECT_EQ(g_calls.front(), "late.began");
}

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
    r->setAccelerometerEnabled(false);
    director().accelerometer().dispatch({0, 0.8, -0.5, 0});
    EXPECT_EQ(g_calls.size(), 3u);
    r->removeFromParent();
    director().keyDispatcher().dispatchBack();
    EXPECT_EQ(g_calls.size(), 3u) << "an exited layer no longer gets keys";
}

} // namespace
