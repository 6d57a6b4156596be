// Level 4's wheel is rigged: whatever the random draw, it stops with the
// "放弃治疗" sector (0° to 60° clockwise from the top, as drawn) under the
// needle, so that only the word placed on the wheel changes what it says.
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "test_framework_fixture.h"

#include <cmath>

using frameworktest::FrameworkFixture;

namespace {

// The wheel is the level's one 400 × 400 picture.
engine::Sprite* findWheel(engine::Node* level) {
    for (engine::Node* child : level->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getContentSize().width == 400 && sprite->getContentSize().height == 400) return sprite;
    }
    return nullptr;
}

} // namespace

class TreatmentWheel : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"Treat.txt"});
    }
};

TEST_F(TreatmentWheel, EverySpinStopsOnTheSameSector) {
    for (long seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        run(LevelControler::shareControler()->getSceneByTag(4));
        engine::Sprite* wheel = findWheel(level());
        ASSERT_NE(wheel, nullptr);
        engine::random48::seed(seed);
        const long draw = engine::random48::nextBelow(61);
        engine::random48::seed(seed);
        tap(centre() + engine::Vec2{201, 0});
        frames(200);
        // Many whole turns, then the drawn 300° to 360°: the point under the
        // needle was 0° to 60° clockwise from the top before the spin.
        EXPECT_GT(wheel->getRotation(), 18 * 360.0f);
        EXPECT_FLOAT_EQ(std::fmod(wheel->getRotation() - static_cast<float>(draw), 360.0f), 300.0f);
        engine::Director::instance().reset();
    }
}
