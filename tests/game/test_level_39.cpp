// Level 39, the riverside: where the tilt can take the boat, and readings
// that come while the pause menu is open.
#include "engine/core/Director.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/levels/Level_16.h"
#include "test_framework_fixture.h"

using engine::Vec2;

namespace {

class RiversideTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"riverside.txt"});
        run(LevelControler::shareControler()->getSceneByTag(39));
        C = centre();
        boat = dynamic_cast<engine::Sprite*>(level()->getActors()->children().back());
        ASSERT_NE(boat, nullptr);
    }
    void tilt(double x, int n) {
        for (int i = 0; i < n; ++i) {
            engine::Director::instance().accelerometer().dispatch({x, 0, -0.8, 0});
            frames(1);
        }
    }

    Vec2 C;
    engine::Sprite* boat = nullptr;
};

} // namespace

TEST_F(RiversideTest, TheTiltKeepsTheBoatBetweenTheLeftEdgeAndTheBank) {
    // 1 g to the left for 2 s (4 points a frame): it stops at the edge.
    tilt(-1, 120);
    EXPECT_FLOAT_EQ(boat->getPositionX(), 0);
    EXPECT_EQ(boat->runningActionCount(), 0u);
    // To the right it stops 180 points short of the centre, and the next
    // reading there moors it.
    engine::Director::instance().accelerometer().dispatch({1, 0, -0.8, 0});
    frames(150);
    EXPECT_FLOAT_EQ(boat->getPositionX(), C.x - 180);
    EXPECT_EQ(boat->runningActionCount(), 0u);
    tilt(1, 1);
    EXPECT_EQ(boat->runningActionCount(), 1u);
    frames(4 * 60 + 2);
    EXPECT_FLOAT_EQ(boat->getPositionX(), C.x + 10);
    EXPECT_NE(boat->getUserObject(), nullptr);
}

TEST_F(RiversideTest, ReadingsWhileThePauseMenuIsOpenAreIgnored) {
    const float start = boat->getPositionX();
    level()->onBackKey();
    ASSERT_TRUE(level()->getMenuIsShow());
    tilt(1, 60);
    level()->onBackKey();
    ASSERT_FALSE(level()->getMenuIsShow());
    frames(60);
    EXPECT_FLOAT_EQ(boat->getPositionX(), start);
}
