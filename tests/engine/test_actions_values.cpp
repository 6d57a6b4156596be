// What each action does to its node: additive positions, rotations, scales,
// fades, tints, blinking, frame animations, progress, orbit and grid effects,
// reverses and the easing curves.
#include "EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace engine;

namespace {

using enginetest::kFrame;
// Kept in double, like the progress values, so the expected sines and cosines are as precise as
// the results they are compared with.
constexpr double kPi = std::numbers::pi;

// Adds shorthands and no state of its own: the tests here look at a node after a known number of
// frames, so no counter is needed.
class ActionValues : public enginetest::EngineFixture {
protected:
    // Hands back the node with its own type, so a sprite or label can be created, attached and
    // kept in one expression. The scene holds it from then on.
    template <class T = Node> T* add(T* node) {
        scene->addChild(node);
        return node;
    }
    Node* addNode() { return add(Node::create()); }
    void frames(int n, double dt = kFrame) { step(n, dt); }
};

// --- positions ---------------------------------------------------------------

TEST_F(ActionValues, PositionActionsAddUpWithEachOtherAndWithGameCode) {
    // Two moves run on one node at the same time. The end (100, 40) is reached only if each adds
    // its change since the last step; writing absolute positions would let the later one wipe out
    // the other.
    Node* two = addNode();
    two->runAction(MoveBy::create(1, {100, 0}));
    two->runAction(MoveBy::create(0.5, {0, 40}));

    // A jump in place while the node is moved 1 point per frame by game code.
    Node* sailing = addNode();
    // The arc carries the node 250 points and the loop below adds 1 in each of 60 frames, so it
    // must come out at 310.
    sailing->runAction(JumpBy::create(1, {250, 0}, 220, 1));

    // MoveTo fixes its displacement at start: a shift during the move carries
    // through to the end.
    Node* shifted = addNode();
    shifted->setPosition(10, 10);
    // The displacement is 110 − 10 = 100 across and nothing upwards. The 5 points added during the
    // move are kept, so the node ends at (110, 15) and not on the target given here.
    shifted->runAction(MoveTo::create(1, {110, 10}));

    frames(1);
    // Highest point seen after any frame. The single jump peaks halfway, at frame 30 of 60, so
    // sampling once a frame is enough to find it.
    float top = 0;
    for (int i = 0; i < 60; ++i) {
        // Written between steps, so the jump meets a position it did not set and has to build on
        // it.
        sailing->setPositionX(sailing->getPositionX() + 1);
        if (i == 10) shifted->setPosition(shifted->getPosition() + Vec2(0, 5));
        frames(1);
        top = std::max(top, sailing->getPositionY());
    }
    EXPECT_EQ(two->getPosition(), Vec2(100, 40));
    EXPECT_FLOAT_EQ(sailing->getPositionX(), 310.0f);
    EXPECT_NEAR(sailing->getPositionY(), 0.0f, 1e-4);
    EXPECT_NEAR(top, 220.0f, 0.1f);
    EXPECT_EQ(shifted->getPosition(), Vec2(110, 15));
}

TEST_F(ActionValues, PositionActionsLandExactlyOnTheirEnds) {
    struct Case {
        const char* name;
        Vec2 start;
        FiniteTimeAction* action;
        Vec2 end;
    };
    // Neither number is exact in binary, so adding up small steps from here would tend to miss the
    // end by a rounding error. That makes the exact comparison below a real test.
    const Vec2 odd{0.1f, 0.7f};
    // All run side by side, started before the first frame drains the pool.
    const Case cases[] = {
        {"MoveTo", odd, MoveTo::create(0.7, {333.3f, -12.9f}), {333.3f, -12.9f}},
        {"MoveBy", {5, 5}, MoveBy::create(0.3, {-20, 35}), {-15, 40}},
        {"JumpTo", odd, JumpTo::create(1, {0.3f, 271.1f}, 100, 4), {0.3f, 271.1f}},
        {"JumpBy in place", {40, 50}, JumpBy::create(2, {0, 0}, 50, 6), {40, 50}},
        {"BezierBy", {10, 10}, BezierBy::create(1.2, {{-25, 12}, {0, 20}, {-135, -260}}), {-125, -250}},
        {"BezierTo", {10, 10}, BezierTo::create(1, {{50, 80}, {90, 80}, {120, 0}}), {120, 0}},
        {"CatmullRomTo",
         {500, 500},
         CatmullRomTo::create(0.8, {{0, 0}, {10, 40}, {30, 20}, {70.5f, 0.25f}}),
         {70.5f, 0.25f}},
        {"CatmullRomBy", {100, 100}, CatmullRomBy::create(1, {{0, 0}, {10, 40}, {30, -20}}), {130, 80}},
    };
    std::vector<Node*> nodes;
    for (const Case& c : cases) {
        Node* n = addNode();
        n->setPosition(c.start);
        n->runAction(c.action);
        nodes.push_back(n);
    }
    // The slowest case takes 2 s, or 121 frames with the first step. The rest shows that a
    // finished action leaves its node where it put it.
    frames(200);
    // Nodes were added in the order of the table, so the same index leads to the case.
    for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->getPosition(), cases[i].end) << cases[i].name;
}

TEST_F(ActionValues, CatmullRomToStartsOnItsFirstPointAndPassesEveryPoint) {
    Node* n = addNode();
    // Far from the path on purpose: the curve does not start from the node's position, and the
    // first step moves the node onto the first point.
    n->setPosition(500, 500);
    std::vector<Vec2> points{{0, 0}, {60, 0}, {60, 60}, {0, 60}, {0, 120}};
    n->runAction(CatmullRomTo::create(1, points));
    frames(1);
    EXPECT_EQ(n->getPosition(), points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        // 4 segments share one second, so 15 frames cross one of them and land on the next point.
        // The shared tolerance allows for rounding in the curve and in the summed positions.
        frames(15); // each of the 4 segments takes a quarter second
        EXPECT_NEAR(n->getPositionX(), points[i].x, 1e-3) << i;
        EXPECT_NEAR(n->getPositionY(), points[i].y, 1e-3) << i;
    }
}

// --- rotation and scale ------------------------------------------------------

TEST_F(ActionValues, RotateToNormalisesTheStartAndCorrectsOnce) {
    struct Case {
        float start, target, end;
    };
    // The start is reduced modulo 360, and a difference beyond 180 degrees is then corrected by a
    // single turn. From 350 to 10 the difference −340 becomes +20, so the end is 370; from 725 the
    // start becomes 5, and 1995 − 360 leads to 1640.
    const Case cases[] = {
        {90.5f, 180, 180},   {135, 180, 180}, {180, 180, 180},
        {200.25f, 180, 180}, {270, 180, 180}, {450.75f, 180, 180}, // 90.75 after the modulo
        {-90, 180, -180},                                          // the sign is kept: -90 → -180 is the short way
        {0, 7140, 6780},                                           // big targets still spin many turns
        {350, 10, 370},                                            // across zero the short way
        {725, 2000, 1640},                                         // 5 + (1995 − 360)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Node* n = addNode();
        n->setRotation(c.start);
        n->runAction(RotateTo::create(0.5, c.target));
        frames(31);
        // The end is measured from the reduced start, so a node at 450.75 finishes at 180 and not
        // one turn higher.
        EXPECT_EQ(n->getRotation(), c.end);
    }
    // Each round turns 45 forward and 15 back, a net 30. Four rounds from 30 give 150, which also
    // shows that a repeated sequence goes on from where the last round left the node.
    Node* by = addNode();
    by->setRotation(30);
    by->runAction(Repeat::create(Sequence::create({RotateBy::create(0.1f, 45), RotateBy::create(0.1f, -15)}), 4));
    // Four rounds of 0.2 s are about 48 frames after the first step, so 60 leave some to spare.
    frames(60);
    EXPECT_EQ(by->getRotation(), 150.0f);
}

// Three lengths run together: a zero duration is complete after the first step, the half second
// after 31 frames and the full second after 61. Each is checked as it comes due, while the longer
// ones are still on their way.
TEST_F(ActionValues, ScalesGoPerAxisAndZeroDurationCompletesAtOnce) {
    Node* to = addNode();
    to->setScaleX(8);
    to->setScaleY(2);
    // Gives the axes separate targets, so x shrinks from 8 to 1 while y goes from 2 to 0.3. A
    // single value for both could not show that the axes are independent.
    to->runAction(ScaleTo::create(1, 1, 0.3f));
    Node* by = addNode();
    by->setScale(0.7f);
    by->runAction(ScaleBy::create(0.5, 0.6f));
    Node* now = addNode();
    now->runAction(ScaleTo::create(0, 0.9f));
    frames(1);
    EXPECT_EQ(now->getScaleX(), 0.9f);
    EXPECT_EQ(now->runningActionCount(), 0u);
    // The first step has progress 0, so an action with a length leaves its node as it was.
    EXPECT_EQ(to->getScaleX(), 8.0f);
    frames(30);
    // Halfway between 8 and 1.
    EXPECT_FLOAT_EQ(to->getScaleX(), 4.5f);
    // The factor applies to the scale the node had at the start, and the same float product is
    // expected, not the factor itself.
    EXPECT_EQ(by->getScaleX(), 0.7f * 0.6f);
    frames(30);
    EXPECT_EQ(to->getScaleX(), 1.0f);
    EXPECT_EQ(to->getScaleY(), 0.3f);
}

// --- fades, tints, blink -----------------------------------------------------

TEST_F(ActionValues, FadesIgnoreOrUseTheStartOpacityAsDocumented) {
    Node* in = addNode();
    // Has no influence on the fade: the first step sets 0, so the node drops from 100 before it
    // brightens.
    in->setOpacity(100);
    in->runAction(FadeIn::create(1));
    Node* to = addNode();
    to->setOpacity(255);
    to->runAction(FadeTo::create(1, 150));
    frames(1);
    EXPECT_EQ(in->getOpacity(), 0) << "FadeIn is 255·t whatever the start";
    EXPECT_EQ(to->getOpacity(), 255);
    // At half time the two values are 127.5 and 255 − 105 · 0.5 = 202.5. The fraction is cut off
    // and not rounded, hence 127 and 202.
    frames(30);
    EXPECT_EQ(in->getOpacity(), 127) << "truncated";
    EXPECT_EQ(to->getOpacity(), 202);
    frames(30);
    EXPECT_EQ(in->getOpacity(), 255);
    EXPECT_EQ(to->getOpacity(), 150);

    // A fade-out restarted every frame keeps the node at full opacity.
    Node* panel = addNode();
    // Each new fade gets just its first step, at progress 0, before the next pass stops it. A code
    // path that restarts a fade every frame therefore holds the node opaque.
    for (int i = 0; i < 20; ++i) {
        panel->stopAllActions();
        panel->runAction(FadeOut::create(0.5));
        frames(1);
        ASSERT_EQ(panel->getOpacity(), 255);
    }
    // The last fade of the loop was left running and has had its first step, so 30 more frames
    // finish its half second.
    frames(30);
    EXPECT_EQ(panel->getOpacity(), 0);
}

// The tint starts from the colour the node has when the action begins. At 7/60 the channels are
// 176.67, 111.67 and 29.75, and each loses its fraction, the falling one as well as the rising
// ones.
TEST_F(ActionValues, TintToGoesFromTheCurrentColour) {
    Node* n = addNode();
    n->setColor({200, 100, 0});
    n->runAction(TintTo::create(1, 0, 200, 255));
    frames(1);
    EXPECT_EQ(n->getColor(), (Color3B{200, 100, 0}));
    frames(7);
    EXPECT_EQ(n->getColor(), (Color3B{176, 111, 29})) << "truncated, t = 7/60";
    frames(53);
    EXPECT_EQ(n->getColor(), (Color3B{0, 200, 255}));
}

TEST_F(ActionValues, BlinkTogglesAndRestoresTheVisibilityItStartedWith) {
    Node* shown = addNode();
    shown->runAction(Blink::create(1, 4));
    Node* hidden = addNode();
    // Begins invisible, so the end must bring back that state; an action that simply showed its
    // node at the end would fail here.
    hidden->setVisible(false);
    hidden->runAction(Blink::create(1, 4));
    Node* stopped = addNode();
    Action* early = stopped->runAction(Blink::create(6, 10));

    frames(1);
    int toggles = 0;
    // Read after the first step, which has already put the node into the first half of its first
    // blink. Changes are counted from there on.
    bool last = shown->isVisible();
    // 59 frames stop just before the end, so the restoring of the old visibility is not counted.
    // Four blinks have eight halves and so seven changes between them.
    for (int i = 0; i < 59; ++i) {
        frames(1);
        if (shown->isVisible() != last) ++toggles;
        last = shown->isVisible();
        // Interrupts this blink 21 frames after its first step, a small part of its 6 s, so it
        // does not get to its own end.
        if (i == 20) stopped->stopAction(early);
    }
    EXPECT_EQ(toggles, 7) << "4 visible halves: off→on→off … before the end";
    frames(1);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(stopped->isVisible()) << "a stopped blink restores too";
    EXPECT_EQ(shown->runningActionCount(), 0u);
}

// --- frame animation ---------------------------------------------------------

TEST_F(ActionValues, AnimateShowsEachFrameOnTimeAndKeepsTheLast) {
    // Plain pointers, good as long as the animations below hold the frames. They serve to compare
    // which picture is shown.
    std::vector<SpriteFrame*> pics;
    for (int i = 0; i < 3; ++i)
        pics.push_back(SpriteFrame::create(-1, {float(i) * 10, 0, 10, 10}, false, {}, {10, 10}));
    // The test keeps its own references: the pool drains every frame.
    RefPtr<SpriteFrame> original = SpriteFrame::create(-1, {0, 0, 5, 5}, false, {}, {5, 5});
    RefPtr<Animation> anim = Animation::create(pics, 0.1, 2);
    RefPtr<Animation> once = Animation::create(pics, 0.1);
    // The duration check that follows depends on this being skipped: 3 pictures of 0.1 s in 2
    // rounds make 0.6 s, and a counted fourth would raise it to 0.8 s.
    anim->addSpriteFrame(nullptr); // logged and skipped
    Sprite* s = add(Sprite::createWithFrame(original));
    EXPECT_DOUBLE_EQ(Animate::create(anim)->duration(), 0.6);

    s->runAction(Animate::create(anim));
    // A picture is noted when it changes, so the list shows the order without repeats. The jump
    // from the third picture back to the first marks the start of the second round.
    std::vector<SpriteFrame*> seen;
    frames(1);
    seen.push_back(s->spriteFrame());
    // 0.6 s are 36 frames after the first step, so the action has just ended when the loop does.
    for (int i = 0; i < 36; ++i) {
        frames(1);
        if (s->spriteFrame() != seen.back()) seen.push_back(s->spriteFrame());
    }
    const std::vector<SpriteFrame*> expected{pics[0], pics[1], pics[2], pics[0], pics[1], pics[2]};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(s->runningActionCount(), 0u);
    EXPECT_EQ(s->spriteFrame(), pics[2]) << "the last frame stays";

    // Frame i appears on the frame its start time is reached: 0.1 s = 6 frames.
    Sprite* timed = add(Sprite::createWithFrame(original));
    timed->runAction(Animate::create(once));
    // The first step and 5 more frames are 5/60 s, just short of the second picture's start at 0.1
    // s. One frame more reaches it.
    frames(6);
    EXPECT_EQ(timed->spriteFrame(), pics[0]);
    frames(1);
    EXPECT_EQ(timed->spriteFrame(), pics[1]);

    LogCapture logs;
    Node* plain = addNode();
    // A plain node has no picture to set. The action may run, but it logs the mismatch.
    plain->runAction(Animate::create(anim));
    frames(40);
    EXPECT_TRUE(logs.contains("Animate needs a sprite"));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

// --- progress, orbit, grids --------------------------------------------------

TEST_F(ActionValues, ProgressActionsDriveTheDisplaysPercentage) {
    ProgressTimer* bar = add(ProgressTimer::create(Label::create("x", "fzktjt.ttf", 20)));
    ASSERT_NE(bar, nullptr);
    bar->setPercentage(20);
    // The second action states its own start value, 100, which is also where the first one ends,
    // so the bar does not jump at the boundary.
    bar->runAction(seq(ProgressTo::create(0.5, 100), ProgressFromTo::create(1, 100, 0)));
    // 15 frames after the first step are half of the 0.5 s: 20 + 80 · 0.5 = 60.
    frames(16);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 60);
    frames(15);
    EXPECT_EQ(bar->getPercentage(), 100.0f);
    // The second action began on the boundary frame, so its full second is 60 more frames, with
    // none added for a first step.
    frames(60);
    EXPECT_EQ(bar->getPercentage(), 0.0f);
}

TEST_F(ActionValues, OrbitNarrowsTheNodeAndEndsFrontal) {
    Node* card = addNode();
    card->setScaleX(-1.5f); // a mirrored card keeps its mirroring
    // A quarter turn over 0.3 s, or 18 frames. The node's width follows the cosine of the angle
    // turned so far, multiplied by the scale it started with, sign included.
    card->runAction(OrbitCamera::create(0.3, 1, 0, 0, 90, 90, 0));
    frames(1);
    EXPECT_FLOAT_EQ(card->getScaleX(), -1.5f);
    frames(9);
    EXPECT_NEAR(card->getScaleX(), -1.5f * std::cos(kPi / 4), 1e-5);
    // 9 + 8 = 17 of 18 frames make 85 degrees, or 17π/36, with the node almost edge-on.
    frames(8);
    EXPECT_NEAR(card->getScaleX(), -1.5f * std::cos(kPi * 17 / 36), 1e-5);
    // The full quarter turn would leave the node with no width. The final step puts the starting
    // scale back instead, so the node does not vanish once the action is over.
    frames(1);
    EXPECT_EQ(card->getScaleX(), -1.5f);
    EXPECT_EQ(card->runningActionCount(), 0u);
}

TEST_F(ActionValues, GridEffectsProgressAndStayWithoutTouchingTheTransform) {
    Node* page = addNode();
    page->setPosition(30, 40);
    page->setContentSize({100, 50});
    // Taken before the effect starts and compared after it, to show that the effect is a record on
    // the node and leaves its position and size alone.
    const Rect box = page->boundingBox();
    page->runAction(PageTurn3D::create(1, {15, 10}));
    Node* tiles = addNode();
    tiles->runAction(ShuffleTiles::create(1.2, {60, 30}, 100));
    // 30 frames after the first step are half of the page turn's second.
    frames(31);
    EXPECT_EQ(page->gridEffect().kind, GridEffect::Kind::PageTurn);
    EXPECT_EQ(page->gridEffect().columns, 15);
    EXPECT_EQ(page->gridEffect().rows, 10);
    EXPECT_FLOAT_EQ(page->gridEffect().progress, 0.5f);
    // Makes 91 frames in all, past the 61 of the page turn and the 73 of the 1.2 s shuffle.
    frames(60);
    EXPECT_EQ(page->gridEffect().progress, 1.0f);
    EXPECT_EQ(page->boundingBox(), box);
    const GridEffect& g = tiles->gridEffect();
    EXPECT_EQ(g.kind, GridEffect::Kind::TileShuffle);
    EXPECT_EQ(g.seed, 100u);
    // The action is gone by now, yet its effect stays on the node at full progress.
    EXPECT_EQ(g.progress, 1.0f);
    EXPECT_EQ(tiles->runningActionCount(), 0u);
}

// --- instants and reverses ---------------------------------------------------

TEST_F(ActionValues, InstantsChangeTheirNodeOnTheFirstStep) {
    Sprite* s = add(Sprite::create());
    s->setVisible(false);
    // All four are instants, so the spawn has no length and one step must carry out the lot.
    s->runAction(Spawn::create({Show::create(), Place::create({7, 8}), FlipX::create(true), FlipY::create(true)}));
    Label* l = add(Label::create("a", "fzktjt.ttf", 20));
    // Instants in a sequence do not wait a frame for each other: the flip and the toggle both
    // happen in the first step. It also shows that FlipX accepts a label.
    l->runAction(seq(FlipX::create(true), ToggleVisibility::create()));
    frames(1);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->getPosition(), Vec2(7, 8));
    EXPECT_TRUE(s->isFlipX());
    EXPECT_TRUE(s->isFlipY());
    EXPECT_TRUE(l->isFlipX());
    EXPECT_FALSE(l->isVisible());

    LogCapture logs;
    Node* plain = addNode();
    plain->runAction(FlipX::create(true));
    frames(1);
    EXPECT_TRUE(logs.contains("FlipX needs a sprite or a label"));
}

TEST_F(ActionValues, ReversesUndoTheirAction) {
    Node* n = addNode();
    n->setPosition(10, 20);
    n->setScale(2);
    MoveBy* move = MoveBy::create(0.5, {100, -20});
    // Lasts 1.7 s in total. The reverse keeps the delay as well, so both have the same duration.
    Sequence* out = seq(move, RotateBy::create(0.5, 90), ScaleBy::create(0.5, 2), delay(0.2));
    Sequence* back = out->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->duration(), out->duration());
    // The first two cancel out, and the reversed move is then applied once more by itself: (10,
    // 20) − (100, −20) = (−90, 40). A way back that was skipped or run twice would give a
    // different end.
    n->runAction(seq(out, back, move->reverse()));
    // 1.7 + 1.7 + 0.5 = 3.9 s, which is 234 frames after the first step.
    frames(1 + 234);
    EXPECT_EQ(n->getPosition(), Vec2(-90, 40));
    EXPECT_EQ(n->getRotation(), 0.0f);
    EXPECT_EQ(n->getScale(), 2.0f);
    EXPECT_EQ(n->runningActionCount(), 0u);
    // A part without a reverse makes the whole sequence irreversible; the result is null and not a
    // sequence with that part left out, so callers have to check it.
    EXPECT_EQ(seq(MoveTo::create(1, {}))->reverse(), nullptr) << "MoveTo has no reverse";
}

// --- easing curves -----------------------------------------------------------

TEST(Easing, CurvesEndExactlyAndHaveTheirShape) {
    // Makes a new action on each call, so no two eases wrap the same one.
    auto inner = [] { return MoveBy::create(1, {1, 0}); };
    struct Case {
        const char* name;
        // Unowned pointers: the actions live in the autorelease pool, which is not drained before
        // the end of this test because no frame runs.
        ActionEase* ease;
        // The ends are the same for all curves, so one point between them is what tells one from
        // another.
        double at, expected; // one inner point of the curve
    };
    const Case cases[] = {
        {"in 2", EaseIn::create(inner(), 2), 0.5, 0.25},
        {"in 0.49", EaseIn::create(inner(), 0.49), 0.5, std::pow(0.5, 0.49)},
        {"out 10", EaseOut::create(inner(), 10), 0.5, std::pow(0.5, 0.1)},
        {"sine in", EaseSineIn::create(inner()), 0.5, 1 - std::cos(kPi / 4)},
        {"sine out", EaseSineOut::create(inner()), 0.5, std::sin(kPi / 4)},
        {"sine in-out", EaseSineInOut::create(inner()), 0.25, (1 - std::cos(kPi / 4)) / 2},
        {"back in", EaseBackIn::create(inner()), 0.5, 0.25 * (2.70158 * 0.5 - 1.70158)},
        {"back out", EaseBackOut::create(inner()), 0.5, 0.25 * (2.70158 * -0.5 + 1.70158) + 1},
        {"back in-out", EaseBackInOut::create(inner()), 0.5, 0.5},
        {"exponential in", EaseExponentialIn::create(inner()), 0.5, std::pow(2, -5)},
        {"exponential out", EaseExponentialOut::create(inner()), 0.5, 1 - std::pow(2, -5)},
        // In and out mirror each other; in-out passes the middle at 0.5.
        {"elastic in", EaseElasticIn::create(inner()), 0.3, 1 - easing::elasticOut(0.7, 0.3)},
        {"elastic out", EaseElasticOut::create(inner()), 0.6, 1 - easing::elasticIn(0.4, 0.3)},
        {"elastic in-out", EaseElasticInOut::create(inner(), 0.5), 0.5, 0.5},
        {"elastic in-out 10", EaseElasticInOut::create(inner(), 10), 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.ease, nullptr);
        // Checked without tolerance, because some formulas miss their ends: an exponential curve
        // that gives 2 to the power −5 at 0.5 would give 2 to the power −10 at 0, and the action
        // would start with a small jump.
        EXPECT_EQ(c.ease->eased(0), 0.0);
        EXPECT_EQ(c.ease->eased(1), 1.0);
        EXPECT_NEAR(c.ease->eased(c.at), c.expected, 1e-12);
        EXPECT_DOUBLE_EQ(c.ease->duration(), 1.0);
    }
    // At 0.2 the curve is 0.04 · (2.70158 · 0.2 − 1.70158), about −0.046, so actions under this
    // ease must cope with progress below 0.
    EXPECT_LT(EaseBackIn::create(inner())->eased(0.2), 0) << "back-in pulls back first";
    EXPECT_GT(EaseElasticOut::create(inner())->eased(0.1), 1) << "elastic overshoots";
    // A period of 0 is replaced by a default, which is longer for the in-out form than for the
    // one-sided ones.
    EXPECT_DOUBLE_EQ(EaseElasticInOut::create(inner(), 0)->period(), 0.45);
    EXPECT_DOUBLE_EQ(EaseElasticIn::create(inner(), 0)->period(), 0.3);
    AutoreleasePool::instance().drain(); // no director frame ran to do it
}

} // namespace
