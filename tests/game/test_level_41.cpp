// Level 41, the water bottle: where a two-finger turn settles and what the
// check then decides, which finger movements turn the bottle, and grips that
// end however their touches end.
#include "game/levels/Level_9.h"
#include "test_framework_fixture.h"
#include "test_touch_sets.h"

#include <cmath>
#include <string>

using engine::Vec2;

namespace {

class WaterBottleTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"water.txt"});
        restart();
    }

    void restart() {
        fingers.clear();
        run(LevelControler::shareControler()->getSceneByTag(41));
        ASSERT_NE(dynamic_cast<Level_9*>(level()), nullptr);
        bottle_ = nullptr;
        engine::SpriteFrame* f = engine::SpriteFrameCache::instance().findFrame("bottle.png");
        for (engine::Node* child : level()->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->spriteFrame() == f) bottle_ = s;
        ASSERT_NE(bottle_, nullptr);
        audio->clearEvents();
    }

    // A point 70 from the bottle's middle, `degrees` counter-clockwise from the right.
    Vec2 onCircle(float degrees) const {
        const float a = degrees * 3.14159265f / 180;
        return bottle_->getPosition() + Vec2{70 * std::cos(a), 70 * std::sin(a)};
    }
    // Two fingers either side of the middle, the first on the left.
    void grip(float at = 0) { fingers.down({{0, onCircle(at + 180)}, {1, onCircle(at)}}); }
    // Both fingers round the middle, clockwise by `degrees`, 10 degrees an event.
    void turn(float degrees, float from = 0) {
        const int steps = static_cast<int>(std::ceil(std::abs(degrees) / 10));
        for (int k = 1; k <= steps; ++k) {
            const float at = from - degrees * static_cast<float>(k) / static_cast<float>(steps);
            fingers.move({{0, onCircle(at + 180)}, {1, onCircle(at)}});
            frames(1);
        }
    }
    static bool showsText(const std::string& text) {
        for (const std::string& t : texts())
            if (t == text) return true;
        return false;
    }

    frameworktest::TouchSets fingers;
    engine::Sprite* bottle_ = nullptr;
};

} // namespace

// Let go, the bottle settles upside down from above 90 up to 270 degrees and
// upright otherwise; 2.05 s later the check wins upside down and, with the
// cap on, lets an upright bottle be.
TEST_F(WaterBottleTest, ABottleLetGoSettlesAndTheCheckWinsUpsideDown) {
    const struct {
        float turned;
        float settles;
        bool wins;
    } cases[] = {{200, 180, true}, {95, 180, true}, {265, 180, true}, {280, 360, false}, {85, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("turned by " + std::to_string(c.turned));
        restart();
        grip();
        turn(c.turned);
        EXPECT_NEAR(bottle_->getRotation(), c.turned, 0.01);
        fingers.up({0, 1});
        frames(25);
        EXPECT_EQ(bottle_->getRotation(), c.settles);
        frames(5 * 60);
        EXPECT_EQ(level()->getPGameWin() != nullptr, c.wins);
        EXPECT_EQ(level()->getIsGameOver(), c.wins);
    }
}

// The bottle turns only once both fingers have left where they began, and by
// the turn of the line between them: a finger that sits still in an event
// counts where it is, not where it came from.
TEST_F(WaterBottleTest, OnlyTwoMovedFingersTurnTheBottleByTheirLine) {
    // Degrees of the line from the second finger to the first, counter-clockwise.
    auto line = [](Vec2 first, Vec2 second) {
        return std::atan2(first.y - second.y, first.x - second.x) * 180 / 3.14159265f;
    };
    grip();
    fingers.move({{0, onCircle(170)}});
    EXPECT_EQ(bottle_->getRotation(), 0);

    fingers.move({{0, onCircle(160)}, {1, onCircle(-20)}});
    const float turned = line(onCircle(160), onCircle(-20)) - line(onCircle(170), onCircle(0));
    EXPECT_NEAR(bottle_->getRotation(), -turned, 0.01);

    // The first finger alone goes 20 degrees counter-clockwise round the second.
    const Vec2 second = onCircle(-20);
    const float r = (onCircle(160) - second).length();
    const float a = (line(onCircle(160), second) + 20) * 3.14159265f / 180;
    fingers.move({{0, second + Vec2{r * std::cos(a), r * std::sin(a)}}});
    EXPECT_NEAR(bottle_->getRotation(), -turned - 20 + 360, 0.01);
}

// A grip whose touches the system cancels lets go as a lifted one does: the
// bottle settles, the water runs again, and new fingers can turn it.
TEST_F(WaterBottleTest, CancelledFingersLetTheBottleGo) {
    grip();
    turn(40);
    fingers.cancel({0, 1});
    frames(3 * 60);
    EXPECT_EQ(bottle_->getRotation(), 0);
    grip();
    turn(200);
    fingers.up({0, 1});
    frames(5 * 60);
    EXPECT_NE(level()->getPGameWin(), nullptr);
}

// A win decided just before the 50 s are up is not spoilt by the time-out.
TEST_F(WaterBottleTest, TheTimeOutAfterAWinChangesNothing) {
    frames(47 * 60);
    grip();
    turn(190);
    fingers.up({0, 1});
    frames(5 * 60);
    EXPECT_NE(level()->getPGameWin(), nullptr);
    EXPECT_FALSE(showsText("没有水了"));
    EXPECT_EQ(GameConfig::shareConfig()->getDeadCount(), 0);
}
