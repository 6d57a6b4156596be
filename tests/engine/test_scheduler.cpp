// Timers, updates and their order inside one frame.
#include "EngineFixture.h"

#include "engine/base/RefPtr.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;

namespace {

// Runs the scheduler frame by frame and checks when callbacks fire, how often and in which order.
// Ticker's callbacks and the StepProbe action write to this one log, which makes their order
// within a frame comparable, while Ticker's counters answer how often each ran. The fixture
// empties the log and puts a new Ticker on stage before each test, since targets off stage do not
// tick. Most frame counts include one extra frame, because a timer's first tick only starts its
// clock.
std::vector<std::string> g_log;

class Ticker : public Node {
public:
    static Ticker* make() {
        auto* t = new Ticker();
        t->autorelease();
        return t;
    }
    void onA(float dt) { g_log.push_back("A"); lastDt = dt; ++a; }
    void onB(float) { g_log.push_back("B"); ++b; }
    // Changes the schedule from inside a running timer, the case the scheduler must survive while
    // it walks its timers.
    void onStopAll(float) { g_log.push_back("stop"); unscheduleAll(); }
    void onRemoveSelf(float) { g_log.push_back("remove"); removeFromParent(); }
    void update(float) override { g_log.push_back("update"); ++updates; }
    int a = 0, b = 0, updates = 0;
    float lastDt = 0;
};

// An action that logs the frame it is stepped on.
class StepProbe : public ActionInterval {
public:
    static StepProbe* make(double d) {
        auto* p = new StepProbe(d);
        p->autorelease();
        return p;
    }
    void update(double) override { g_log.push_back("action"); }

protected:
    explicit StepProbe(double d) : ActionInterval(d) {}
    Action* clone() const override { return new StepProbe(duration_); }
};

class SchedulerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_log.clear();
        t = Ticker::make();
        scene->addChild(t);
    }
    // Not an owner: the scene keeps the node alive, so this pointer dangles once the node has
    // removed itself.
    Ticker* t = nullptr;
};

TEST_F(SchedulerTest, FirstTickOnlyStartsTheClockThenFiresOnWholeFrames) {
    t->schedule(&Ticker::onA, 1.0f);
    step(60); // first tick starts the clock: 59 frames counted
    EXPECT_EQ(t->a, 0);
    step(1);
    EXPECT_EQ(t->a, 1);
    EXPECT_NEAR(t->lastDt, 1.0f, 1e-5);
    step(600);
    EXPECT_EQ(t->a, 11) << "a 1 s timer at 60 fps must not drift over ten seconds";
}

TEST_F(SchedulerTest, FiresAtMostOncePerFrameWithTheAccumulatedTime) {
    // The interval is shorter than a frame of 1/60 s, so several periods can pass in one frame.
    // They are merged into one call that reports the real elapsed time, not 0.01.
    t->schedule(&Ticker::onA, 0.01f);
    step(1);
    step(3);
    EXPECT_EQ(t->a, 3);
    EXPECT_NEAR(t->lastDt, 1.0f / 60, 1e-6);
    step(1, 0.5); // a long frame still fires once
    EXPECT_EQ(t->a, 4);
    EXPECT_NEAR(t->lastDt, 0.5f, 1e-6);
}

TEST_F(SchedulerTest, RepeatCountsAndDelay) {
    // `repeat` counts the extra runs, so the total is repeat + 1. The first run waits for the
    // delay, or for the interval if the delay is 0, plus the starting frame: 60 + 1, 3.6 × 60 + 1
    // = 217, and 30 + 1.
    struct Case {
        unsigned repeat;
        float delay;
        int framesToFirst;
        int runs;
    };
    for (Case c : {Case{20, 1.0f, 61, 21}, Case{6, 0.0f, 217, 7}, Case{0, 0.5f, 31, 1}}) {
        g_log.clear();
        t->a = 0;
        t->schedule(&Ticker::onA, 3.6f, c.repeat, c.delay);
        step(c.framesToFirst - 1);
        EXPECT_EQ(t->a, 0) << "repeat " << c.repeat;
        step(1);
        EXPECT_EQ(t->a, 1) << "repeat " << c.repeat;
        // 200 seconds is far beyond the longest case, 20 × 3.6 = 72 s after its first run, so a
        // timer that failed to end would overshoot.
        step(60 * 200);
        EXPECT_EQ(t->a, c.runs) << "repeat " << c.repeat;
        EXPECT_FALSE(t->isScheduled(&Ticker::onA));
    }
}

TEST_F(SchedulerTest, SchedulingAgainOnlyChangesTheInterval) {
    t->schedule(&Ticker::onA, 0.8f);
    step(40);
    t->schedule(&Ticker::onA, 0.1f); // elapsed (39 frames) is kept
    EXPECT_EQ(director().scheduler().timerCount(), 1u);
    step(1);
    EXPECT_EQ(t->a, 1);
    // Six frames are one full new interval of 0.1 s.
    step(6);
    EXPECT_EQ(t->a, 2);
}

TEST_F(SchedulerTest, ActionsThenUpdatesThenTimersInSchedulingOrder) {
    t->schedule(&Ticker::onB, 0.0f);
    t->schedule(&Ticker::onA, 0.0f);
    t->startUpdate();
    t->runAction(StepProbe::make(10));
    // This frame only starts the timers' clocks; the log is cleared so that the next frame shows
    // every kind of callback once.
    step(1);
    g_log.clear();
    step(1);
    // The action was added last yet runs first: kind decides before scheduling order, which only
    // ranks the timers among themselves.
    EXPECT_EQ(g_log, (std::vector<std::string>{"action", "update", "B", "A"}));
}

TEST_F(SchedulerTest, UnscheduleAllInsideACallbackStopsTheRestOfTheTickAndTheUpdate) {
    // Both timers fall due on frame 61, and the stopping one was scheduled first, so it runs while
    // the other is still pending.
    t->schedule(&Ticker::onStopAll, 1.0f);
    t->schedule(&Ticker::onA, 1.0f);
    t->startUpdate();
    step(61);
    EXPECT_EQ(t->a, 0) << "the later timer of the same node must not fire";
    int updates = t->updates;
    step(5);
    EXPECT_EQ(t->updates, updates) << "unscheduleAll removes the per-frame update";
    EXPECT_EQ(director().scheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, ANodeMayRemoveItselfFromItsTimer) {
    long before = Ref::liveCount();
    t->schedule(&Ticker::onRemoveSelf, 0.5f);
    // 0.5 s is 30 frames, plus the one that starts the clock.
    step(31);
    EXPECT_EQ(g_log, std::vector<std::string>{"remove"});
    EXPECT_EQ(Ref::liveCount(), before - 1) << "the removed node is freed once the call returns";
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(SchedulerTest, PausedOrOffStageTargetsDoNotTick) {
    RefPtr<Ticker> off = Ticker::make(); // held here while off stage
    off->schedule(&Ticker::onA, 0.0f);
    off->startUpdate();
    step(10);
    // The clock does not start off stage either, which the missing first tick after addChild
    // confirms.
    EXPECT_EQ(off->a + off->updates, 0);
    scene->addChild(off);
    step(3);
    EXPECT_EQ(off->updates, 3);
    EXPECT_EQ(off->a, 2) << "first tick after entering starts the clock";

    off->pauseNode();
    step(5);
    EXPECT_EQ(off->updates, 3);
    off->resumeNode();
    off->resumeNode(); // resuming an unpaused node changes nothing
    step(1);
    // A node registered twice by the second resume would have counted two updates in this frame.
    EXPECT_EQ(off->updates, 4);
}

TEST_F(SchedulerTest, UnschedulingWhatIsNotScheduledIsHarmless) {
    t->unschedule(&Ticker::onA);
    t->stopUpdate();
    t->unscheduleAll();
    step(2);
    EXPECT_EQ(director().scheduler().timerCount(), 0u);
}

} // namespace
