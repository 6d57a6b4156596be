// Scene replacement timing, enter/exit order, pause and the frame's dt.
#include "EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;

namespace {

// Log shared by the Tracers in call order. It is global, so it still holds events of layers that
// are gone; tests clear it to look at one stretch.
std::vector<std::string> g_events;

class Tracer : public Layer {
public:
    static Tracer* make(std::string name) {
        auto* t = new Tracer();
        // The name is set before anything can log. After autorelease the pool owns the layer, so
        // it lives on only if a parent or a retain takes it.
        t->name = std::move(name);
        t->init();
        t->autorelease();
        return t;
    }
    void onEnter() override {
        Layer::onEnter();
        // Logged after the base call, in which the children enter, so a child's ".enter" comes
        // before its parent's. The exit below is logged before the base call, so there the parent
        // comes first.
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
    void update(float dt) override {
        g_events.push_back(name + ".update");
        lastDt = dt;
    }
    void tick(float) { ++ticks; }
    std::string name;
    // Starts at -1 so that "update never ran" differs from a real dt of zero.
    float lastDt = -1;
    int ticks = 0;
};

Scene* sceneWith(Tracer* layer) {
    Scene* s = Scene::create();
    s->addChild(layer);
    return s;
}

class DirectorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Cleared after the fixture's own set-up, so nothing that happens there shows in a test.
        g_events.clear();
    }
};

TEST_F(DirectorTest, ReplaceWaitsForTheSwitchPointAndTheOldSceneLeavesFirst) {
    Tracer* a = Tracer::make("a");
    director().replaceScene(sceneWith(a));
    step(1);
    // Drops a's own enter events, so the list below holds the switch alone.
    g_events.clear();

    Tracer* b = Tracer::make("b");
    Scene* next = sceneWith(b);
    director().replaceScene(next);
    EXPECT_TRUE(g_events.empty()) << "nothing happens before the frame's switch point";
    EXPECT_NE(director().runningScene(), next);
    step(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.exit", "b.enter", "b.entered"}));
    EXPECT_EQ(director().runningScene(), next);
}

TEST_F(DirectorTest, AReplacedSceneIsFreed) {
    director().replaceScene(sceneWith(Tracer::make("a")));
    // Brings a in and lets the fixture's scene go before counting. The next replace then swaps one
    // scene and layer for another, so an equal count means a was freed.
    step(2);
    long before = Ref::liveCount();
    director().replaceScene(sceneWith(Tracer::make("b")));
    step(2);
    EXPECT_EQ(Ref::liveCount(), before) << "the old scene and its layer must be released";
}

TEST_F(DirectorTest, ASceneThatIsNeverRunIsFreedWithItsTimersAndNeverTicks) {
    long before = Ref::liveCount();
    {
        Tracer* t = Tracer::make("never");
        Scene* s = sceneWith(t);
        // Both timers belong to a layer that never enters. They must neither fire nor keep it
        // alive, and they must leave the scheduler with it.
        t->startUpdate();
        t->schedule(&Tracer::tick, 0.0f);
        (void)s;
    }
    step(3);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(Ref::liveCount(), before);
    EXPECT_EQ(director().scheduler().timerCount(), 0u);
}

TEST_F(DirectorTest, PauseFreezesTicksButNotSceneChangesAndTheFirstDtAfterResumeIsZero) {
    Tracer* a = Tracer::make("a");
    scene->addChild(a);
    a->startUpdate();
    a->schedule(&Tracer::tick, 0.0f);
    step(3);
    int ticks = a->ticks;
    director().pause();
    director().pause(); // a flag, not a counter
    g_events.clear();
    step(10);
    EXPECT_EQ(a->ticks, ticks);
    EXPECT_TRUE(g_events.empty());

    // One resume undoes both pauses.
    director().resume();
    step(1);
    EXPECT_EQ(a->lastDt, 0.0f) << "paused time never counts";
    step(1);
    EXPECT_NEAR(a->lastDt, 1.0f / 60, 1e-6);

    director().pause();
    Tracer* b = Tracer::make("b");
    director().replaceScene(sceneWith(b));
    step(1);
    EXPECT_EQ(director().runningScene(), b->parent()) << "a pending replace happens while paused";
}

TEST_F(DirectorTest, StopAnimationStopsFramesAndTimeAwayDoesNotCount) {
    double now = 100;
    // The lambda reads now by reference, so changing the variable moves the director's clock.
    director().setTimeSource([&] { return now; });
    Tracer* a = Tracer::make("a");
    scene->addChild(a);
    a->startUpdate();
    director().drawFrame();
    now += 1.0 / 60;
    director().drawFrame();
    EXPECT_NEAR(a->lastDt, 1.0f / 60, 1e-5);
    director().stopAnimation();
    now += 30;
    std::uint64_t frames = director().frameCount();
    director().drawFrame();
    EXPECT_EQ(director().frameCount(), frames);
    director().startAnimation();
    director().drawFrame();
    // The 30 seconds spent stopped are dropped: the first frame after the restart gets 0, not 30.
    EXPECT_EQ(a->lastDt, 0.0f);
}

TEST_F(DirectorTest, ChildrenEnterInsideTheBaseOnEnterAndLateChildrenEnterAtOnce) {
    class Parent : public Layer {
    public:
        void onEnter() override {
            Layer::onEnter();
            childEnteredFirst = children().front()->isRunning();
            Node* late = Node::create();
            addChild(late);
            lateIsRunning = late->isRunning();
        }
        bool childEnteredFirst = false, lateIsRunning = false;
    };
    auto* p = new Parent();
    p->init();
    p->autorelease();
    p->addChild(Node::create());
    // The scene is already running, so p enters inside this call and no step is needed.
    scene->addChild(p);
    EXPECT_TRUE(p->childEnteredFirst);
    EXPECT_TRUE(p->lateIsRunning);
}

TEST_F(DirectorTest, RemovalWithAndWithoutCleanup) {
    Tracer* a = Tracer::make("a");
    scene->addChild(a);
    a->schedule(&Tracer::tick, 0.0f);
    step(3);
    // Keeps the layer alive while it has no parent.
    a->retain();
    a->removeFromParent(false);
    EXPECT_FALSE(a->isRunning());
    scene->addChild(a);
    step(2);
    // Five frames were stepped in all and one of them gives no tick, hence 4.
    EXPECT_EQ(a->ticks, 4) << "schedules survive a removal without clean-up";
    a->removeFromParent(true);
    scene->addChild(a);
    step(2);
    EXPECT_EQ(a->ticks, 4) << "clean-up stops them";
    a->release();
}

TEST_F(DirectorTest, AnExitedParentDoesNotExitItsChildrenTwice) {
    Tracer* outer = Tracer::make("outer");
    Tracer* inner = Tracer::make("inner");
    outer->addChild(inner);
    scene->addChild(outer);
    g_events.clear();
    outer->retain();
    outer->removeFromParent();
    // The inner layer already left the stage with outer, so this removal adds no second exit.
    inner->removeFromParent();
    EXPECT_EQ(g_events, (std::vector<std::string>{"outer.exit", "inner.exit"}));
    outer->release();
}

} // namespace
