// Level 18, the shooting task: where "next" puts the crosshair, which touches
// drag it, and what the shot looks like (blood on a person, a hole elsewhere).
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/levels/GameSceneKilledTask.h"
#include "test_framework_fixture.h"

using engine::Vec2;

namespace {

// Each test starts in a freshly run level 18 and drives it only through touches. Touch points are
// offsets from the window's centre or distances from its edges, with y growing upwards.
class KilledTaskTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"killed_task.txt"});
        // The level must be running before anything calls level() or sends a touch.
        run(LevelControler::shareControler()->getSceneByTag(18));
        C = centre();
        W = engine::Director::instance().windowSize();
    }

    // The crosshair is the batch's only sprite at z 3.
    engine::Sprite* crosshair() const {
        for (engine::Node* child : level()->getActors()->children())
            if (child->zOrder() == 3) return dynamic_cast<engine::Sprite*>(child);
        return nullptr;
    }
    void goThere() { tap(C + Vec2{-250, -209}); }
    // Measured from the right edge: C.x + W.width / 2 is that edge, so the tap lands 265 points
    // left of it at any window width.
    void next() { tap(C + Vec2{W.width / 2 - 265, -260}); }
    void back() { tap(C + Vec2{-290, -280}); }
    void fire() { tap(Vec2{W.width - 50, 50}); }
    // Moves in ten equal steps with a frame before each. The last step has factor 1, so the finger
    // is at `to` before it lifts.
    void drag(Vec2 from, Vec2 to) {
        down(0, from);
        for (int i = 1; i <= 10; ++i) {
            frames(1);
            move(0, from + (to - from) * (i / 10.0f));
        }
        up(0, to);
    }
    // Compares frame pointers, not names; a null sprite counts as not showing the frame.
    static bool shows(engine::Sprite* s, const char* frame) {
        return s && s->spriteFrame() == engine::SpriteFrameCache::instance().frame(frame);
    }

    Vec2 C;
    engine::Size W;
};

} // namespace

TEST_F(KilledTaskTest, NextStepsThroughTheNineSpotsAndWrapsToTheFirst) {
    const Vec2 spots[] = {{-40, -5},  {116, -25}, {223, 37}, {366, -66}, {-329, 23},
                          {-208, 73}, {-120, 8},  {-6, 54},  {-135, -88}};
    goThere();
    ASSERT_NE(crosshair(), nullptr);
    EXPECT_EQ(crosshair()->getPosition(), C + spots[0]);
    for (int press = 1; press <= 9; ++press) {
        // Press 1 leads to spots[1], press 8 to spots[8], and press 9 gives 9 % 9 = 0, the first
        // spot again.
        next();
        EXPECT_EQ(crosshair()->getPosition(), C + spots[press % 9]) << "press " << press;
    }
}

TEST_F(KilledTaskTest, OnlyAFingerOnTheCrosshairDragsItAndOnlyInTheStreet) {
    goThere();
    engine::Sprite* sight = crosshair();
    ASSERT_NE(sight, nullptr);
    const Vec2 start = sight->getPosition();
    // beside it (the crosshair is 90 wide): nothing moves
    drag(start + Vec2{60, 0}, start + Vec2{160, 0});
    // Half the width is 45, so a touch starting 60 to the side misses.
    EXPECT_EQ(sight->getPosition(), start);
    drag(start, start + Vec2{0, -100});
    EXPECT_EQ(sight->getPosition(), (start + Vec2{0, -100}));
    // back at the notice the crosshair stays on the man
    back();
    EXPECT_EQ(sight->getPosition(), (C + Vec2{-40, -5}));
    // This drag starts right on the crosshair, so only being at the notice can keep it still.
    drag(sight->getPosition(), sight->getPosition() + Vec2{100, 0});
    EXPECT_EQ(sight->getPosition(), (C + Vec2{-40, -5}));
}

TEST_F(KilledTaskTest, TheShotShowsBloodOnAPersonAndAHoleElsewhere) {
    struct Case {
        const char* what;
        Vec2 offset; // the crosshair dragged this far off its spot first
        bool back;
        const char* frame;
    } cases[] = {
        {"on the first passer-by", {0, 0}, false, "blood.png"},
        {"44 points beside him, still on him", {44, 0}, false, "blood.png"},
        {"off everyone", {0, -200}, false, "hole.png"},
        {"on the man at the notice", {0, 0}, true, "blood.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new level for each case drops the last shot and drag, so the crosshair has to be
        // looked up again below.
        run(LevelControler::shareControler()->getSceneByTag(18));
        goThere();
        engine::Sprite* sight = crosshair();
        ASSERT_NE(sight, nullptr);
        if (c.offset != Vec2{0, 0}) drag(sight->getPosition(), sight->getPosition() + c.offset);
        if (c.back) back();
        fire();
        frames(2);
        // The shot is drawn by the crosshair's own sprite, which changes its frame.
        EXPECT_TRUE(shows(sight, c.frame));
    }
}
