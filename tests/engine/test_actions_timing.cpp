// Timing of actions through the real director: the first step, exact ends,
// sequence and spawn boundaries, repeats, call-backs that disturb their own
// target, copies and easing over composites.
#include "EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using enginetest::kFrame;

// Adds a frame counter to the shared fixture, so that a call-back can report the frame it ran in.
// The counter advances through frames() alone; stepping the director directly from a test would
// leave frame() behind.
class ActionTiming : public enginetest::EngineFixture {
protected:
    // The node belongs to the scene, so the returned pointer is good while the node stays
    // attached. A test that removes the node and still reads it has to retain it first.
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    // Steps `n` frames of `dt`; frame() numbers them from 1 (call-backs see
    // the number of the frame they run in).
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, because call-backs run inside step() and must read the
            // number of the frame in progress: the first one sees 1, not 0.
            ++frame_;
            step(1, dt);
        }
    }
    int frame() const { return frame_; }

    // Keeps running through all the cases of a test, which is why looping tests note the frame of
    // the first step and compare differences.
    int frame_ = 0;
};

// Records every update and stop it receives.
class Probe : public ActionInterval {
public:
    // The probe goes to the autorelease pool, so a test that reads it after its run has ended must
    // hold it in a RefPtr.
    static Probe* create(double d) {
        auto* p = new Probe(d);
        p->autorelease();
        return p;
    }
    void update(double t) override { updates.push_back(t); }
    void stop() override {
        ++stops;
        // The base still does its own stop, so a probe behaves like a plain interval action apart
        // from the recording.
        ActionInterval::stop();
    }
    // Progress values in the order received. They stay unrounded, so tests can demand exactly 0
    // and exactly 1 at the ends.
    std::vector<double> updates;
    int stops = 0;

protected:
    explicit Probe(double d) : ActionInterval(d) {}
    // Takes over the duration but not the records: a clone starts with no updates and no stops.
    // Unlike create(), it returns the object without autoreleasing it.
    Action* clone() const override { return new Probe(duration_); }
};

// The first step delivers progress 0 and uses up no time, so a run takes one frame more than its
// length: 1.0 s is 60 frames plus the first, 61. A zero duration has nothing to spread and
// finishes in that first step.
TEST_F(ActionTiming, FirstStepIsUpdateZeroAndTheLastIsExactlyOne) {
    struct Case {
        double duration;
        std::size_t steps; // frames until done, the first step included
    };
    for (Case c : {Case{0.0, 1}, Case{1.0, 61}, Case{0.5, 31}, Case{kFrame, 2}}) {
        SCOPED_TRACE(c.duration);
        Node* n = addNode();
        RefPtr<Probe> p = Probe::create(c.duration); // outlives its run
        n->runAction(p);
        EXPECT_TRUE(p->updates.empty()) << "runAction only starts";
        // Halts one frame before the expected end to show that the action is still there. For the
        // zero duration this is frames(0), so the count of 1 comes from runAction itself.
        frames(static_cast<int>(c.steps) - 1);
        EXPECT_EQ(n->runningActionCount(), 1u);
        frames(1);
        EXPECT_EQ(n->runningActionCount(), 0u) << "removed in the pass of its final update";
        ASSERT_EQ(p->updates.size(), c.steps);
        // With a single step the first update is also the last, so it must be 1; a start at 0
        // would need a second frame.
        EXPECT_EQ(p->updates.front(), c.steps == 1 ? 1.0 : 0.0);
        // Compared exactly: the final update has to be 1.0 itself and not a sum of frame times
        // that falls a hair beside it.
        EXPECT_EQ(p->updates.back(), 1.0);
        EXPECT_EQ(p->stops, 1);
    }
}

// Time counts from the first step, which is frame 1. So 'b' is due 0.5 s or 30 frames later, at
// 31, and 'c' another 60 frames on, at 91. A call takes no time and adds no frame of its own.
TEST_F(ActionTiming, SequenceCallsFireOnTheFrameTheirTimeIsReached) {
    Node* n = addNode();
    std::vector<std::pair<char, int>> fired;
    // The letter is copied into the call-back because it is a parameter of mark(), long gone when
    // the call fires. The list and the fixture outlive the sequence and are taken by reference.
    auto mark = [&](char c) { return call([&fired, this, c] { fired.emplace_back(c, frame()); }); };
    n->runAction(seq(mark('a'), delay(0.5), mark('b'), delay(1.0), mark('c')));
    frames(1); // the first step: frame 1
    // Runs far past frame 91, so a call that fired twice would show up as an extra entry.
    frames(200);
    std::vector<std::pair<char, int>> expected{{'a', 1}, {'b', 31}, {'c', 91}};
    EXPECT_EQ(fired, expected);
}

TEST_F(ActionTiming, DelayThenCallFiresOnTheNinetiethFrameAfterTheFirstStep) {
    // 1.5 s in 1/60 s frames adds up to a hair under 1.5; the boundary must
    // still be met on frame 90, whether it ends the sequence or not.
    struct Case {
        const char* name;
        // Builds the sequence when its case begins. One made together with the table would sit
        // unstarted in the autorelease pool while the earlier case runs its frames, and the pool
        // drains every frame.
        std::function<Sequence*(CallFunc*)> make;
    };
    const Case cases[] = {
        {"delay, call", [](CallFunc* c) { return seq(delay(1.5), c); }},
        {"delay, call, delay", [](CallFunc* c) { return seq(delay(1.5), c, delay(1.0)); }},
        {"two delays, call, delay", [](CallFunc* c) { return seq(delay(0.5), delay(1.0), c, delay(0.3)); }},
        {"nested", [](CallFunc* c) { return seq(seq(delay(1.0), delay(0.5)), seq(c, delay(2))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        int firedAt = -1, count = 0;
        n->runAction(c.make(call([&] {
            firedAt = frame();
            ++count;
        })));
        frames(1);
        // Cases share one counter, so the frame of the first step is the zero point for the
        // distance checked below.
        const int first = frame();
        // 89 frames are about 1.483 s, still short of the boundary, so a call that fires early is
        // caught here.
        frames(89);
        EXPECT_EQ(count, 0);
        frames(1);
        EXPECT_EQ(firedAt - first, 90);
        // The longest case is the nested one with 3.5 s, or 210 frames after the first step. With
        // the 90 already run this makes 290, enough for every case to end and for a repeated call
        // to be noticed.
        frames(200);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(n->runningActionCount(), 0u);
    }
}

// The parts add up to 6 s: the probe, two moves and the second probe take one second each, and the
// final delay takes two. A single 4.5 s frame therefore crosses four boundaries and stops half a
// second into the delay.
TEST_F(ActionTiming, OneLongFrameCompletesEverySpannedComponentInOrder) {
    Node* n = addNode();
    std::vector<std::string> events;
    RefPtr<Probe> a = Probe::create(1);
    RefPtr<Probe> b = Probe::create(1);
    // Stores the node's position along with the name, so the log proves that each move was brought
    // to its end before the call behind it ran, not merely that the calls kept their order.
    auto note = [&](std::string what) {
        return call([&events, what, n] {
            events.push_back(what + " at " + std::to_string(int(n->getPositionX())) + "," +
                             std::to_string(int(n->getPositionY())));
        });
    };
    n->runAction(seq(a, note("one"), MoveBy::create(1, {10, 0}), note("two"), MoveBy::create(1, {0, 10}), b, delay(2),
                     note("three")));
    frames(1);
    frames(1, 4.5); // reaches into the final delay
    // The 0 comes from the normal first frame and the 1 from the long one; nothing is reported in
    // between.
    EXPECT_EQ(a->updates, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->updates, (std::vector<double>{1.0})) << "a component passed over in one frame still ends";
    EXPECT_EQ(b->stops, 1);
    // "three" is missing on purpose: it waits behind the final delay and is not due before 6 s.
    EXPECT_EQ(events, (std::vector<std::string>{"one at 0,0", "two at 10,0"}));
    EXPECT_EQ(n->getPosition(), Vec2(10, 10));
    // 4.5 s plus 1.5 s reaches the full 6 s, so the last call fires and the sequence ends in the
    // same frame.
    frames(1, 1.5);
    EXPECT_EQ(events.back(), "three at 10,10");
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(ActionTiming, SpawnRunsToItsLongestAndEndsShorterOnesAtTheirOwnTime) {
    Node* n = addNode();
    RefPtr<Probe> shortOne = Probe::create(0.5);
    int calledAt = -1;
    Spawn* both =
        Spawn::create({MoveBy::create(1, {60, 0}), shortOne, FadeOut::create(0.5), call([&] { calledAt = frame(); })});
    // A spawn lasts as long as its longest part, here the one-second move; the half-second parts
    // and the instant do not add to it.
    EXPECT_DOUBLE_EQ(both->duration(), 1.0);
    n->runAction(both);
    frames(1);
    EXPECT_EQ(calledAt, 1) << "instants fire on the first step";
    // 30 frames after the first step are 0.5 s, where the probe and the fade end while the move is
    // halfway through.
    frames(30);
    EXPECT_EQ(shortOne->updates.back(), 1.0);
    EXPECT_EQ(shortOne->stops, 1);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->runningActionCount(), 1u);
    frames(29);
    // 31 updates are the first step plus 30 frames. The spawn has run 29 frames more by now, and a
    // finished part must not get its final value again in them.
    EXPECT_EQ(shortOne->updates.size(), 31u) << "no updates after its own end";
    EXPECT_EQ(n->runningActionCount(), 1u);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 60.0f);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

// A run is 0.1 s, or 6 frames, and moves the node 3 points. A hundred in a row give rounding
// errors in the summed time plenty of chances to push a boundary into the next frame, which the
// checks after each run would expose.
TEST_F(ActionTiming, RepeatEndsExactlyWithEveryRunOnItsBoundary) {
    Node* n = addNode();
    int starts = 0;
    n->runAction(repeat(seq(call([&] { ++starts; }), MoveBy::create(0.1, {3, 0})), 100));
    frames(1);
    EXPECT_EQ(starts, 1);
    for (int run = 1; run <= 100; ++run) {
        frames(6);
        // Can be compared exactly, since whole numbers up to 300 are exact in a float. Any other
        // value means that a run was cut short or began late.
        ASSERT_EQ(n->getPositionX(), 3.0f * run) << "run " << run;
        // The finished run and the start of the next share a frame: after run 1 the count is
        // already 2. The hundredth has no successor, so the count stays at 100.
        ASSERT_EQ(starts, std::min(run + 1, 100)) << "the next run starts on the boundary frame";
    }
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(ActionTiming, RepeatForeverCarriesOvershootSoRunsDoNotDrift) {
    struct Case {
        double dt;
        int frames;
    };
    // 0.25 s runs: 1/60 frames hit the boundaries, 0.1 s frames overshoot them.
    for (Case c : {Case{kFrame, 600}, Case{0.1, 100}, Case{0.07, 143}}) {
        SCOPED_TRACE(c.dt);
        Node* n = addNode();
        int count = 0;
        std::vector<int> at;
        // The call opens each run, so it shows exactly when each run starts.
        n->runAction(forever(seq(call([&] {
                                     ++count;
                                     at.push_back(frame());
                                 }),
                                 delay(0.25))));
        frames(1);
        // The first step is taken with the normal frame length in every case. It consumes no time,
        // so it does not enter the total computed from c.frames and c.dt.
        const int first = frame();
        frames(c.frames, c.dt);
        // One start on the first step plus one per full 0.25 s: 600 frames of 1/60 s are 10 s,
        // giving 1 + 40 = 41. The small addend keeps a product that lands a hair below a whole
        // number from being truncated to one less.
        EXPECT_EQ(count, 1 + static_cast<int>(c.frames * c.dt / 0.25 + 1e-9));
        // Here 0.25 s is exactly 15 frames, so every start has a known frame. The other step
        // lengths overshoot their boundaries by varying amounts, and for them the total is what
        // shows the absence of drift.
        if (c.dt == kFrame) {
            ASSERT_EQ(at.size(), 41u);
            for (std::size_t k = 0; k < at.size(); ++k) EXPECT_EQ(at[k] - first, 15 * int(k)) << k;
        }
        EXPECT_EQ(n->runningActionCount(), 1u);
        // A forever action does not finish by itself, and its call-back refers to count and at,
        // which go away with this iteration. It has to be gone before the next case steps the
        // director.
        n->removeFromParent();
    }
}

// What a call-back does to its own target, and whether the rest of the
// sequence (a later call) still runs.
TEST_F(ActionTiming, CallBacksMayDisturbTheirOwnTargetSafely) {
    enum class Act { StopAll, RemoveCleanup, RemoveKeep, RunAnother, StopThisOne, ReplaceScene };
    struct Case {
        Act act;
        // Refers to the call directly behind the disturbing one, due at the same moment, so
        // nothing but the disturbance can keep it from firing.
        bool laterCallFires;
    };
    // Removing without clean-up or replacing the scene does not stop the
    // sequence in the middle of its step: the call due at the same time runs.
    for (Case c : {Case{Act::StopAll, false}, Case{Act::RemoveCleanup, false}, Case{Act::RemoveKeep, true},
                   Case{Act::RunAnother, true}, Case{Act::StopThisOne, false}, Case{Act::ReplaceScene, true}}) {
        SCOPED_TRACE(static_cast<int>(c.act));
        // Every case needs a new scene, since one of them replaces it and others detach the node.
        // These calls come on top of the ones the test framework makes, so the fixture's set-up
        // and tear-down have to bear repetition.
        SetUp();
        Node* n = addNode();
        // Keeps the node alive through the cases that detach it or drop its scene, because its
        // action count is read afterwards.
        n->retain();
        bool later = false, other = false;
        Action* running = nullptr;
        // The call-back captures running by reference: it is assigned when runAction returns, well
        // before the call fires at 0.1 s. The trailing delay leaves the sequence unfinished after
        // both calls, so a paused one can be told from one that has ended.
        running = n->runAction(seq(delay(0.1), callN([&](Node* self) {
                                       switch (c.act) {
                                       case Act::StopAll: self->stopAllActions(); break;
                                       case Act::RemoveCleanup: self->removeFromParent(true); break;
                                       case Act::RemoveKeep: self->removeFromParent(false); break;
                                       case Act::RunAnother: self->runAction(call([&] { other = true; })); break;
                                       case Act::StopThisOne: self->stopAction(running); break;
                                       case Act::ReplaceScene:
                                           Director::instance().replaceScene(Scene::create());
                                           break;
                                       }
                                   }),
                                   call([&] { later = true; }), delay(0.1)));
        // The sequence lasts 0.2 s, or 13 frames with the first step. After 30 it has ended unless
        // it was stopped or paused.
        frames(30);
        EXPECT_EQ(later, c.laterCallFires);
        if (c.act == Act::RunAnother) {
            EXPECT_TRUE(other);
        }
        if (c.act == Act::RemoveKeep) {
            EXPECT_EQ(n->runningActionCount(), 1u) << "without clean-up the sequence survives, paused";
            scene->addChild(n);
            // The pause came at 0.1 s of 0.2 s, so the 6 frames of the last delay are all that is
            // left; time spent off the scene did not count.
            frames(6);
            EXPECT_EQ(n->runningActionCount(), 0u) << "and finishes its last delay once added again";
        } else {
            EXPECT_EQ(n->runningActionCount(), 0u);
        }
        if (c.act == Act::ReplaceScene) {
            EXPECT_NE(Director::instance().runningScene(), scene);
        }
        n->release();
        TearDown();
    }
}

// Calls its hook when stopped.
class StopHook : public ActionInterval {
public:
    static StopHook* create(std::function<void()> hook) {
        auto* h = new StopHook(std::move(hook));
        h->autorelease();
        return h;
    }
    void stop() override {
        // Stops first and calls the hook afterwards, so whatever the hook starts or checks finds
        // this action already stopped.
        ActionInterval::stop();
        if (hook_) hook_();
    }

protected:
    // Ten seconds are far more than the test runs, so the hook is set off by an explicit stop and
    // not by the action reaching its end.
    explicit StopHook(std::function<void()> hook) : ActionInterval(10), hook_(std::move(hook)) {}
    Action* clone() const override { return new StopHook(hook_); }

private:
    std::function<void()> hook_;
};

TEST_F(ActionTiming, StartingActionsOnManyNewNodesMidPassLeavesThePassIntact) {
    // Enough new targets that the manager's bookkeeping must grow while the
    // pass (or a stop) is still working through it.
    constexpr int kNew = 200;
    std::vector<Probe*> started;
    auto startMany = [&] {
        // runAction returns the action it was given, so the cast back to Probe holds. The raw
        // pointers stay usable because the one-second probes are still running whenever the test
        // reads them.
        for (int i = 0; i < kNew; ++i) started.push_back(static_cast<Probe*>(addNode()->runAction(Probe::create(1))));
    };
    Node* first = addNode();
    Node* second = addNode();
    // The call fires inside the pass, after the first node has been reached and before the second,
    // so 200 targets are added with part of the pass still to come.
    first->runAction(call(startMany));
    Probe* after = static_cast<Probe*>(second->runAction(Probe::create(1)));
    frames(1);
    ASSERT_EQ(started.size(), static_cast<std::size_t>(kNew));
    EXPECT_EQ(after->updates, (std::vector<double>{0})) << "the target after the call-back is still stepped";
    EXPECT_TRUE(started.front()->updates.empty() && started.back()->updates.empty()) << "the new ones wait a frame";
    frames(1);
    EXPECT_EQ(started.back()->updates, (std::vector<double>{0}));

    // Stopping every action of a node whose actions start others when stopped.
    Node* hooked = addNode();
    int stops = 0;
    // Here the additions come while stopAllActions is still going through the node's own actions,
    // outside any frame pass. The second hook must still be reached after the first has added 200
    // targets.
    hooked->runAction(StopHook::create([&] { ++stops, startMany(); }));
    hooked->runAction(StopHook::create([&] { ++stops, startMany(); }));
    hooked->stopAllActions();
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(hooked->runningActionCount(), 0u);
    // 200 from the call-back in the pass and 200 from each of the two hooks, 600 together.
    EXPECT_EQ(started.size(), static_cast<std::size_t>(3 * kNew));
    frames(2);
    // These were started between frames, so none had to sit out a running pass: both frames
    // reached them.
    EXPECT_EQ(started.back()->updates.size(), 2u);
}

// Every node logs its id once a frame, so the log of one frame is the order in which the manager
// visits its targets. The test then takes targets from the middle and the front and checks that
// the rest keep their relative order while newcomers go to the end.
TEST_F(ActionTiming, TargetsStepInTheOrderTheyGotTheirFirstActionThroughRemovals) {
    std::vector<Node*> nodes;
    std::vector<int> order;
    auto runLogger = [&](int id) {
        // The repeated action is an instant, and the repetition fires it once per frame instead of
        // looping within one. That makes each frame's log a plain list of the live targets.
        nodes[static_cast<std::size_t>(id)]->runAction(forever(call([&order, id] { order.push_back(id); })));
    };
    auto add = [&] {
        nodes.push_back(addNode());
        // Ids are indexes into nodes, so entries are not erased when a node goes; otherwise all
        // later ids would shift.
        runLogger(static_cast<int>(nodes.size()) - 1);
    };
    auto frameOrder = [&] {
        order.clear();
        frames(1);
        return order;
    };
    for (int i = 0; i < 10; ++i) add();
    frames(1);
    EXPECT_EQ(frameOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    nodes[1]->removeFromParent();
    // Unlike node 1 this one stays in the scene and merely loses its actions, so it can be given a
    // new one further down.
    nodes[2]->stopAllActions();
    add(); // 10
    EXPECT_EQ(frameOrder(), (std::vector<int>{0, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Takes away six of the nine targets at once, leaving a short list with a long gap in front of
    // it.
    for (int id : {0, 3, 4, 5, 6, 7}) nodes[static_cast<std::size_t>(id)]->removeFromParent();
    add(); // 11
    EXPECT_EQ(frameOrder(), (std::vector<int>{8, 9, 10, 11}));

    // A node that lost all its actions and gets a new one goes last.
    nodes[8]->stopAllActions();
    // Node 8 was stopped and restarted without a frame in between, yet it gives up its place and
    // goes behind 11. Node 2, idle for several frames, follows because it was started after it.
    runLogger(8);
    runLogger(2);
    EXPECT_EQ(frameOrder(), (std::vector<int>{9, 10, 11, 8, 2}));
    nodes[10]->stopAllActions();
    // Read before the next frame, so the counts have to be right between passes too, for a
    // survivor as well as for the node just stopped.
    EXPECT_EQ(nodes[9]->runningActionCount(), 1u);
    EXPECT_EQ(nodes[10]->runningActionCount(), 0u);
    EXPECT_EQ(frameOrder(), (std::vector<int>{9, 11, 8, 2}));
}

TEST_F(ActionTiming, RemoveSelfEndsTheSequenceAndFreesTheNode) {
    Node* n = addNode();
    // Taken when the node exists but its actions do not. A later count below this one therefore
    // needs the node itself to be freed; losing only the sequence would bring it back to the same
    // number.
    const long before = Ref::liveCount();
    bool after = false;
    n->runAction(seq(delay(0.1), RemoveSelf::create(), call([&] { after = true; })));
    // The removal is due 6 frames after the first step, on frame 7, and the rest lets pending
    // releases happen. The node must not be touched from here on.
    frames(10);
    EXPECT_EQ(scene->childCount(), 0u);
    EXPECT_FALSE(after);
    EXPECT_LT(Ref::liveCount(), before) << "the node and its sequence are gone";
}

// Both runs share the call-back but neither progress nor captured start values, so copying a
// sequence that is under way yields one that begins at its beginning.
TEST_F(ActionTiming, CopyIsAFreshTwinWithItsOwnComponents) {
    Node* a = addNode();
    Node* b = addNode();
    b->setPosition(100, 0);
    int calls = 0;
    Sequence* script = seq(MoveBy::create(0.5, {30, 0}), call([&] { ++calls; }), MoveTo::create(0.5, {0, 50}));
    a->runAction(script);
    frames(20);
    // The original is 19 frames into its first move at this point, and none of that carries over
    // to the copy.
    b->runAction(script->copy());
    // The first step plus 30 frames bring the copy to the end of its first move: 100 + 30 = 130.
    // The original's own start at 0 plays no part.
    frames(31);
    EXPECT_EQ(b->getPositionX(), 130.0f) << "the copy starts from b's own state";
    // The original has now run 20 + 31 + 10 = 61 frames, the first step plus its full second. The
    // copy needs the further frames because it began 20 later.
    frames(10);
    EXPECT_EQ(a->getPosition(), Vec2(0, 50));
    frames(30);
    EXPECT_EQ(b->getPosition(), Vec2(0, 50));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(a->runningActionCount() + b->runningActionCount(), 0u);
}

TEST_F(ActionTiming, AnActionAlreadyRunningIsNotStartedOnASecondTarget) {
    Node* a = addNode();
    Node* b = addNode();
    Action* move = a->runAction(MoveBy::create(1, {10, 0}));
    // The second start is refused without disturbing the first: the action stays with its target,
    // and the other node gets nothing to run.
    b->runAction(move);
    EXPECT_EQ(b->runningActionCount(), 0u);
    frames(61);
    EXPECT_EQ(a->getPositionX(), 10.0f);
    EXPECT_EQ(b->getPositionX(), 0.0f);
}

// Back and elastic curves leave the range 0 to 1 on their way, so the wrapped spawn and sequence
// receive progress that overshoots and turns back. They still have to begin at the node's own
// state and land exactly on the end.
TEST_F(ActionTiming, EasesOverCompositesStartAtZeroAndEndExactly) {
    Node* spin = addNode();
    spin->runAction(EaseOut::create(Repeat::create(RotateTo::create(1, 7140), 1), 10));
    Node* fly = addNode();
    fly->runAction(EaseBackOut::create(Spawn::create({MoveTo::create(1, {200, 100}), ScaleTo::create(0.5, 2)})));
    Node* pulse = addNode();
    // The period 0 is not used as given; it selects the curve's default.
    pulse->runAction(EaseElasticInOut::create(seq(MoveBy::create(0.5, {40, 0}), MoveBy::create(0.5, {0, 40})), 0));
    frames(1);
    EXPECT_EQ(spin->getRotation(), 0.0f);
    EXPECT_EQ(fly->getPosition(), Vec2(0, 0));
    EXPECT_EQ(pulse->getPosition(), Vec2(0, 0));
    frames(30);
    // Halfway through, the curve gives 0.5 to the power 1/10, about 0.933, and 0.933 of 6780
    // degrees is roughly 6326.
    EXPECT_GT(spin->getRotation(), 6000.0f) << "ease-out rate 10 spins most of the way early";
    frames(30);
    // From 0 to 7140 the turn is more than 180 degrees, so one full turn is taken off, once: 7140
    // − 360 = 6780.
    EXPECT_EQ(spin->getRotation(), 6780.0f);
    EXPECT_EQ(fly->getPosition(), Vec2(200, 100));
    EXPECT_EQ(fly->getScale(), 2.0f);
    EXPECT_EQ(pulse->getPosition(), Vec2(40, 40));
    EXPECT_EQ(spin->runningActionCount() + fly->runningActionCount() + pulse->runningActionCount(), 0u);
}

TEST_F(ActionTiming, BadCompositionInputIsLoggedAndHarmless) {
    // Has to exist before the faulty calls, since it is asked about messages logged while they
    // run.
    LogCapture logs;
    Node* n = addNode();
    Sequence* s = seq(static_cast<FiniteTimeAction*>(nullptr), MoveBy::create(0.5, {5, 0}), CallFunc::create({}));
    ASSERT_NE(s, nullptr);
    // The null entry and the call without a function are both left out, and the move between them
    // remains as a working sequence.
    EXPECT_EQ(s->size(), 1u);
    EXPECT_TRUE(logs.contains("null"));
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    // The wrapper's duration is the inner one divided by the speed, so a speed of 0 would have no
    // finite length; creation yields null instead.
    EXPECT_EQ(Speed::create(MoveBy::create(1, {}), 0), nullptr);
    EXPECT_EQ(n->runAction(nullptr), nullptr);
    n->runAction(s);
    frames(40);
    EXPECT_EQ(n->getPositionX(), 5.0f);
}

// At speed 2 the one-second move takes 0.5 s, or 31 frames with the first step. After 16 frames,
// 0.25 s have passed, which is half of the move: 30 points.
TEST_F(ActionTiming, SpeedScalesTheStepsOfItsAction) {
    Node* n = addNode();
    Speed* fast = Speed::create(MoveBy::create(1, {60, 0}), 2);
    EXPECT_DOUBLE_EQ(fast->duration(), 0.5);
    n->runAction(fast);
    frames(16);
    // Halfway the value comes from summed frame times and gets a rounding tolerance; the end is
    // checked without one.
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);
    frames(15);
    EXPECT_EQ(n->getPositionX(), 60.0f);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

} // namespace
