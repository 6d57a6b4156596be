// Scroll view: which touches it takes, how the container follows a drag, the
// tap that must not move anything, coasting and animated offsets (and how
// unscheduleAll stops them), bouncing back and clipping.
#include "EngineFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"
#include "engine/render/DrawList.h"
#include "engine/scene/ScrollView.h"

#include <cstring>
#include <functional>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;
using enginetest::Finger;

namespace {

// Moves simulated fingers over a ScrollView and checks its offset, its state flags and what the
// delegate hears. The fixture nests the view in a holder node, so tests can hide an ancestor or
// draw just that subtree. Finger events act at once, while coasting, animated offsets and bouncing
// advance only with step(), so many tests check the offset both before and after stepping. Several
// table tests call TearDown and SetUp for each case to start from an untouched view.
struct ScrollCounter : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    int scrolls = 0;
};

// A standard (multi-touch) handler at priority 0: it sees what nobody swallowed.
class SetProbe : public Layer {
public:
    static SetProbe* make() {
        auto* p = new SetProbe();
        p->init();
        p->autorelease();
        return p;
    }
    // Adds up touches, not calls, since one set may carry several.
    void multiTouchBegan(const TouchSet& set) override { seen += static_cast<int>(set.size()); }
    int seen = 0;
};

// Comparing bytes also catches what a float comparison accepts, such as 0.0 turning into -0.0.
bool sameBits(Vec2 x, Vec2 y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// A 400 × 300 view at (100, 100): on screen x 100–500, y 100–400. Its
// container is a window-sized (1340 × 640) layer.
class ScrollViewTest : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        holder = Node::create();
        scene->addChild(holder);
        view = ScrollView::create({400, 300});
        view->setPosition(100, 100);
        view->setDirection(ScrollDirection::Horizontal);
        view->setDelegate(&counter);
        holder->addChild(view);
    }
    // Down at (300, 250), `moves` events of `each`, all in one frame.
    Finger drag(Vec2 each, int moves) {
        Finger f(1, {300, 250});
        f.down();
        for (int i = 0; i < moves; ++i) f.moveBy(each);
        return f;
    }

    Node* holder = nullptr;
    ScrollView* view = nullptr;
    // SetUp does not zero this, so tests that compare counts across cases reset it themselves.
    ScrollCounter counter;
};

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongItsAxesWithoutClamping) {
    // 30 × (−100, 10) is (−3000, 300); the component across the allowed direction is dropped.
    struct Case {
        ScrollDirection direction;
        Vec2 expected;
    };
    // 30 moves of (−100, 10): far past the container's 1340-point width.
    for (const Case& c : {Case{ScrollDirection::Horizontal, {-3000, 0}}, Case{ScrollDirection::Vertical, {0, 300}},
                          Case{ScrollDirection::Both, {-3000, 300}}}) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        view->setContentOffset({0, 0});
        // Reset after the offset is set, so a notification from that call is not counted among the
        // 30.
        counter.scrolls = 0;
        view->setDirection(c.direction);
        Finger f = drag({-100, 10}, 30);
        EXPECT_TRUE(view->isDragging());
        EXPECT_EQ(view->getContentOffset(), c.expected);
        EXPECT_EQ(counter.scrolls, 30);
        f.up();
        EXPECT_FALSE(view->isDragging());
        EXPECT_EQ(view->getContentOffset(), c.expected); // coasting only starts with the next frames
        // Stops the coasting left by this release before the next direction is tried.
        view->unscheduleAll();
    }
}

TEST_F(ScrollViewTest, ATouchThatDoesNotDragLeavesTheOffsetBitIdentical) {
    // `moves` are steps, not positions: the jitter case goes to +3, then back to −1.9, then sends
    // a move of zero length.
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        bool cancel;
    };
    const std::vector<Case> cases = {
        {"tap", {}, false},
        {"jitter below the threshold", {{3, 0}, {-4.9f, 0}, {0, 0}}, false},
        {"movement across the axis only", {{0, 80}}, false},
        {"cancelled tap", {}, true},
    };
    // Neither value is exact in binary, so recomputing the offset could change its last bits. It
    // also lies beyond −940 (400 − 1340), where the container's right edge meets the view's, so
    // clamping would show.
    const Vec2 odd{-1340.3f, 0.1f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setContentOffset(odd);
        counter.scrolls = 0;
        Finger f(1, {300, 250});
        f.down();
        for (Vec2 d : c.moves) f.moveBy(d);
        if (c.cancel)
            f.cancel();
        else
            f.up();
        EXPECT_TRUE(sameBits(view->getContentOffset(), odd));
        EXPECT_EQ(counter.scrolls, 0);
        EXPECT_FALSE(view->isDecelerating());
        step(10);
        EXPECT_TRUE(sameBits(view->getContentOffset(), odd));
    }
}

TEST_F(ScrollViewTest, ClaimsOnlyInsideTheVisibleViewAndDoesNotSwallow) {
    // The edge belongs to the view: (100, 100) is claimed while x = 99 and y = 401 are not.
    // Scaling by 2 about the centre (300, 250) stretches the view to x −100 to 700, which takes in
    // 650.
    struct Case {
        const char* name;
        // Receives the fixture because the view is rebuilt after this table is made; going through
        // `t.view` finds the current one.
        std::function<void(ScrollViewTest&)> arrange;
        Vec2 point;
        bool claims;
    };
    const std::vector<Case> cases = {
        {"inside", [](ScrollViewTest&) {}, {300, 250}, true},
        {"on the lower-left corner", [](ScrollViewTest&) {}, {100, 100}, true},
        {"left of the view", [](ScrollViewTest&) {}, {99, 250}, false},
        {"above the view", [](ScrollViewTest&) {}, {300, 401}, false},
        {"hidden view", [](ScrollViewTest& t) { t.view->setVisible(false); }, {300, 250}, false},
        {"hidden ancestor", [](ScrollViewTest& t) { t.holder->setVisible(false); }, {300, 250}, false},
        {"scaled view covers more", [](ScrollViewTest& t) { t.view->setScale(2); }, {650, 250}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        SetProbe* probe = SetProbe::make();
        scene->addChild(probe);
        probe->addMultiTouchHandler(0);
        Finger f(1, c.point);
        f.down();
        EXPECT_EQ(view->isTouchTracked(), c.claims);
        // The probe must see the touch whether or not the view claimed it.
        EXPECT_EQ(probe->seen, 1);
        if (c.claims) {
            Finger second(2, {310, 260});
            second.down();
            // The second finger starts inside the view and moves far enough to drag, so only the
            // tracking of the first one keeps the offset at 0.
            second.moveBy({-200, 0});
            EXPECT_EQ(view->getContentOffset(), (Vec2{0, 0})); // one touch at a time
            second.up();
        }
        f.up();
    }
}

TEST_F(ScrollViewTest, AReleaseCoastsOnUntilUnscheduleAllOrANewTouch) {
    struct Case {
        const char* name;
        std::function<void(ScrollViewTest&)> afterRelease;
        bool coasts;
    };
    const std::vector<Case> cases = {
        {"left alone", [](ScrollViewTest&) {}, true},
        {"unscheduleAll on the view", [](ScrollViewTest& t) { t.view->unscheduleAll(); }, false},
        {"a new touch",
         [](ScrollViewTest& t) {
             // Never lifted, so the coasting has to end from the press alone.
             Finger(2, {300, 250}).down();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Finger f = drag({-20, 0}, 10);
        f.up();
        ASSERT_TRUE(view->isDecelerating());
        const Vec2 released = view->getContentOffset();
        ASSERT_EQ(released, (Vec2{-200, 0}));
        c.afterRelease(*this);
        // Two seconds are enough for the coasting to finish, so the offset read next is a resting
        // one.
        step(120);
        Vec2 rest = view->getContentOffset();
        EXPECT_FALSE(view->isDecelerating());
        if (c.coasts) {
            // Further left, by less than the 20 / (1 − 0.85) points a last move of 20 allows.
            EXPECT_LT(rest.x, released.x - 20);
            // 20 / 0.15 is about 133.3, rounded up to 134.
            EXPECT_GT(rest.x, released.x - 134);
            EXPECT_EQ(rest.y, 0);
        } else {
            EXPECT_EQ(rest, released);
        }
    }
}

TEST_F(ScrollViewTest, ACancelledOrForgottenTouchEndsTheDrag) {
    Finger f = drag({-20, 0}, 10);
    // After a real drag a cancel acts like a release: the view lets go of the touch and still
    // coasts.
    f.cancel();
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchTracked());
    EXPECT_TRUE(view->isDecelerating());
    Finger next(2, {300, 250});
    next.down();
    EXPECT_TRUE(view->isTouchTracked());
    // Switched off mid-touch: that touch never ends here, yet the view takes the next one.
    view->setTouchEnabled(false);
    next.up();
    view->setTouchEnabled(true);
    // Without this, movement left from the earlier drag could shift the offset that the third
    // touch is measured against.
    view->unscheduleAll();
    const Vec2 before = view->getContentOffset();
    Finger third(3, {300, 250});
    third.down();
    third.moveBy({-50, 0});
    // The first move counts in full; nothing is subtracted for the distance needed to recognise a
    // drag.
    EXPECT_EQ(view->getContentOffset(), before + Vec2(-50, 0));
    third.up();
}

TEST_F(ScrollViewTest, AFingerThatRestsBeforeLiftingDoesNotCoast) {
    Finger f = drag({-20, 0}, 10);
    // Frames without movement use up the speed of the drag, so the release has nothing to coast
    // with.
    step(3);
    f.up();
    EXPECT_FALSE(view->isDecelerating());
    step(10);
    EXPECT_EQ(view->getContentOffset(), (Vec2{-200, 0}));
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesExactlyWithATimerOfTheSameDuration) {
    // 0.192 s is 11.52 frames, so the end falls between two frames and the last step must land on
    // the target instead of passing it.
    const float seconds = 480.0f / 2500.0f;
    view->setContentOffsetInDuration({-480, 0}, seconds);
    EXPECT_TRUE(view->isAnimatingOffset());
    std::vector<Vec2> atTimer;
    // Fires once after a delay equal to the animation's duration. The offset must already be final
    // by then, so code that pairs the two can rely on it.
    view->scheduleCallback([&](float) { atTimer.push_back(view->getContentOffset()); }, "probe", 0, 0, seconds);
    step(30);
    ASSERT_EQ(atTimer.size(), 1u);
    EXPECT_EQ(atTimer[0], (Vec2{-480, 0}));
    EXPECT_FALSE(view->isAnimatingOffset());
    EXPECT_GT(counter.scrolls, 5); // every step told the delegate

    // Stopped by unscheduleAll, and by a direct offset change.
    view->setContentOffsetInDuration({0, 0}, 1);
    step(10);
    view->unscheduleAll();
    Vec2 halted = view->getContentOffset();
    // Ten of sixty frames have run, so the offset must be strictly between start and target, which
    // proves the animation was under way when stopped.
    EXPECT_LT(halted.x, 0);
    EXPECT_GT(halted.x, -480);
    step(60);
    EXPECT_EQ(view->getContentOffset(), halted);
    view->setContentOffsetInDuration({0, 0}, 1);
    step(10);
    // If the animation survived this call, its next step would overwrite −7.
    view->setContentOffset({-7, 0});
    step(60);
    EXPECT_EQ(view->getContentOffset(), (Vec2{-7, 0}));
}

TEST_F(ScrollViewTest, BounceableViewsEaseBackInsideTheirContentOthersStayPut) {
    for (bool bounce : {false, true}) {
        SCOPED_TRACE(bounce);
        TearDown();
        SetUp();
        view->setBounceable(bounce);
        Finger f = drag({40, 0}, 5); // the container's left edge 200 points inside the view
        // Still frames before the release keep coasting out of the result, so a view that does not
        // bounce must rest at exactly 5 × 40 = 200.
        step(2);
        f.up();
        step(30);
        EXPECT_EQ(view->getContentOffset(), (Vec2{bounce ? 0.0f : 200.0f, 0}));
    }
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheViewRectangle) {
    view->setScale(0.5f); // about the view's centre (300, 250)
    Node* content = Node::create();
    view->getContainer()->addChild(content);
    DrawList list;
    director().visitInto(list, holder);
    ASSERT_GE(list.size(), 2u);
    // The clip is the first command and its removal the last, so whatever the container draws
    // falls between them.
    EXPECT_EQ(list.commands().front().kind, DrawKind::PushClip);
    // Half of 400 × 300 is 200 × 150; around (300, 250) that starts at (300 − 100, 250 − 75).
    EXPECT_EQ(list.commands().front().rect, (Rect{200, 175, 200, 150}));
    EXPECT_EQ(list.commands().back().kind, DrawKind::PopClip);

    view->setVisible(false);
    DrawList hidden;
    director().visitInto(hidden, holder);
    // A hidden view adds no clip pair either.
    EXPECT_EQ(hidden.size(), 0u);
}

TEST_F(ScrollViewTest, ReplacingTheContainerKeepsTheOffsetOnTheNewOne) {
    // Keeps the old container alive after the view drops it, so its parent can still be read.
    RefPtr<Node> old(view->getContainer());
    Node* pages = Node::create();
    // The new container's own position becomes the content offset, so it is set before the swap.
    pages->setPosition(-1340, 0);
    view->setContainer(pages);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(view->getContainer(), pages);
    EXPECT_EQ(view->getContentOffset(), (Vec2{-1340, 0}));
    view->setContainer(nullptr); // logged, nothing changes
    EXPECT_EQ(view->getContainer(), pages);
}

} // namespace
