// Level 38, the jump: the trap geometry the joke rests on (no running jump
// gets past the first trap, one does once it is pulled away), the jump
// lengths, crouching and pulling, and fingers that let go while the level
// cannot see them.
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/levels/Level_8.h"
#include "test_framework_fixture.h"

using engine::Vec2;

namespace {

class JumpTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"jump.txt"});
        start();
    }
    void start() {
        run(LevelControler::shareControler()->getSceneByTag(38));
        C = centre();
        W = engine::Director::instance().windowSize();
        // In the order the level places them: the traps are the last two sprites.
        const auto& sprites = level()->getActors()->children();
        ASSERT_GE(sprites.size(), 3u);
        hero = dynamic_cast<engine::Sprite*>(sprites[sprites.size() - 3]);
        leftTrap = dynamic_cast<engine::Sprite*>(sprites[sprites.size() - 2]);
        rightTrap = dynamic_cast<engine::Sprite*>(sprites.back());
    }

    int state() const { return static_cast<int>(hero->getUserData()); }
    float heroX() const { return hero->getPositionX() - C.x; }
    Vec2 leftButton() const { return {263, 57}; }
    Vec2 rightButton() const { return {450, 57}; }
    Vec2 upButton() const { return {W.width - 200, 57}; }
    // Walks for `n` frames on the button at `button`.
    void walk(Vec2 button, int n) {
        down(0, button);
        frames(n);
        up(0, button);
        frames(1);
    }
    // Walking right and pressing up in the next frame: the running jump. Its
    // take-off is one step (5 points) on from where he stood.
    void runningJump() {
        down(0, rightButton());
        frames(1);
        tap(upButton(), 1);
        up(0, rightButton());
    }

    Vec2 C;
    engine::Size W;
    engine::Sprite* hero = nullptr;
    engine::Sprite* leftTrap = nullptr;
    engine::Sprite* rightTrap = nullptr;
};

constexpr int kStanding = 1, kCrouching = 7, kDragging = 8, kDead = 10;

} // namespace

TEST_F(JumpTest, NoRunningJumpGetsPastTheFirstTrapUntilItIsPulledAway) {
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(leftTrap->spriteFrame(), engine::SpriteFrameCache::instance().frame("traps_1.png"));
    // Every take-off from the start to the first trap ends on a trap.
    for (float x = -383; x <= -230; x += 3) {
        SCOPED_TRACE(x);
        start();
        hero->setPositionX(C.x + x);
        runningJump();
        frames(60);
        EXPECT_EQ(state(), kDead);
    }
    // With the first trap pulled 60 points to the left there is a take-off
    // that lands between the traps, and from there one that reaches the gold.
    int landed = 0;
    for (float x = -460; x <= -330; x += 3) {
        start();
        leftTrap->setPositionX(C.x - 160);
        hero->setPositionX(C.x + x);
        runningJump();
        frames(60);
        if (state() != kStanding) continue;
        ++landed;
        EXPECT_GT(heroX(), -160 + 120);
        EXPECT_LT(heroX(), 165 - 120);
    }
    EXPECT_GE(landed, 5) << "a take-off window of at least five points";
    start();
    leftTrap->setPositionX(C.x - 160);
    hero->setPositionX(C.x - 10);
    runningJump();
    frames(3 * 60); // the cheer takes 2.4 s
    EXPECT_NE(level()->getPGameWin(), nullptr);
}

// A running jump covers the trap's width + 120 to the right, 120 − width to
// the left (240 wide: 120 points back); in place it comes down where it rose.
TEST_F(JumpTest, JumpLengthsFollowTheTrapsWidth) {
    const float w = leftTrap->getContentSize().width;
    const struct {
        const char* what;
        Vec2 direction; // the button held, or {0, 0} for none
        float expected;
    } cases[] = {
        {"running right", rightButton(), w + 120},
        {"running left", leftButton(), 120 - w},
        {"in place", {0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        leftTrap->setPositionX(W.width + 500); // out of the way
        rightTrap->setPositionX(W.width + 500);
        hero->setPositionX(C.x - 100);
        if (c.direction != Vec2{0, 0}) down(0, c.direction);
        frames(1);
        const float takeOff = hero->getPositionX();
        tap(upButton(), 1);
        if (c.direction != Vec2{0, 0}) up(0, c.direction);
        frames(40);
        EXPECT_EQ(state(), kStanding);
        EXPECT_FLOAT_EQ(hero->getPositionX() - takeOff, c.expected);
        EXPECT_FLOAT_EQ(hero->getPositionY(), C.y - 110);
    }
}

TEST_F(JumpTest, CrouchingNeedsTheGrabZoneAndTheRightFacingAndPullingMovesTheTrap) {
    const float trapHome = leftTrap->getPositionX();
    const struct {
        const char* what;
        float x; // relative to the left trap
        bool facingLeft;
        bool crouches;
    } cases[] = {
        {"at the zone's far edge", -174, false, true},   {"at its near edge", -145, false, true},
        {"one point too far", -175, false, false},       {"one point too near", -144, false, false},
        {"in the zone, facing left", -160, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        hero->setPositionX(trapHome + c.x);
        hero->setFlipX(c.facingLeft);
        frames(1);
        tap(hero->getPosition());
        EXPECT_EQ(state() == kCrouching, c.crouches);
    }

    // Held left, hero and trap move 2 points a frame; let go, both stop.
    start();
    hero->setPositionX(trapHome - 160);
    frames(1);
    tap(hero->getPosition());
    ASSERT_EQ(state(), kCrouching);
    down(0, leftButton());
    frames(30);
    EXPECT_EQ(state(), kDragging);
    up(0, leftButton());
    EXPECT_EQ(state(), kCrouching);
    const float pulled = trapHome - leftTrap->getPositionX();
    EXPECT_NEAR(pulled, 60, 2);
    EXPECT_FLOAT_EQ(leftTrap->getPositionX() - hero->getPositionX(), 160);
    frames(30);
    EXPECT_FLOAT_EQ(trapHome - leftTrap->getPositionX(), pulled);
}

// A finger lifted while the pause menu is open, or taken away by the system,
// lets go of its button: it can be pressed again afterwards.
TEST_F(JumpTest, AButtonLetGoWhileTheLevelCannotSeeItWorksAgain) {
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "lifted while paused");
        start();
        down(0, rightButton());
        frames(2);
        if (cancelled) {
            cancel(0, rightButton());
        } else {
            level()->onBackKey();
            up(0, rightButton());
            level()->onBackKey();
            tap({C.x, C.y - 250}); // any lifted finger ends the walk
        }
        frames(1);
        ASSERT_EQ(state(), kStanding);
        const float x = hero->getPositionX();
        walk(rightButton(), 4);
        EXPECT_GT(hero->getPositionX(), x);
    }
}

TEST_F(JumpTest, TheCloudsScrollOnAfterADeath) {
    hero->setPositionX(leftTrap->getPositionX() - 120);
    frames(2);
    ASSERT_EQ(state(), kDead);
    engine::Node* cloud = level()->getActors()->children()[3]; // cloud_1, after the background, bubble and moon
    const float x = cloud->getPositionX();
    frames(30);
    EXPECT_FLOAT_EQ(cloud->getPositionX(), x - 30);
    EXPECT_EQ(level()->getIsGameOver(), false);
}
