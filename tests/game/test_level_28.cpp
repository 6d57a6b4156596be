// Level 28, the eggs: the boy is never in the egg the player taps, and the
// hammer breaks an egg only when its box reaches the egg's middle fifth.
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "test_framework_fixture.h"

#include <string>
#include <vector>

using engine::Vec2;

namespace {

const Vec2 kEggs[3] = {{-285, -38}, {0, -38}, {279, -38}};

class EggTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"Egg.txt"});
    }

    void start() {
        run(LevelControler::shareControler()->getSceneByTag(28));
        ASSERT_NE(level(), nullptr);
        ASSERT_STREQ(level()->className(), "Level_21");
    }

    // The sprites of the level's batch that show `frame` now, in batch order.
    static std::vector<engine::Sprite*> showing(const char* frame) {
        engine::SpriteFrame* f = engine::SpriteFrameCache::instance().findFrame(frame);
        std::vector<engine::Sprite*> out;
        for (engine::Node* child : level()->getActors()->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->spriteFrame() == f)
                out.push_back(sprite);
        return out;
    }
};

} // namespace

// Whichever egg is tapped and whatever the draw, the boy comes out of one of
// the two others, and over the draws both of them get their turn.
TEST_F(EggTest, TheBoyIsNeverInTheTappedEgg) {
    for (int tapped = 0; tapped < 3; ++tapped) {
        bool seen[3] = {false, false, false};
        for (long seed = 0; seed < 12; ++seed) {
            SCOPED_TRACE("egg " + std::to_string(tapped) + ", seed " + std::to_string(seed));
            start();
            engine::random48::seed(seed);
            tap(centre() + kEggs[tapped]);
            // The boy has moved to his egg once the tapped one is found empty (about 3 s).
            frames(4 * 60);
            std::vector<engine::Sprite*> boy = showing("boy.png");
            ASSERT_EQ(boy.size(), 1u);
            int at = -1;
            for (int egg = 0; egg < 3; ++egg)
                if (boy[0]->getPosition() == centre() + kEggs[egg] + Vec2{0, 40}) at = egg;
            ASSERT_NE(at, -1);
            EXPECT_NE(at, tapped);
            seen[at] = true;
            engine::Director::instance().reset();
        }
        for (int egg = 0; egg < 3; ++egg) EXPECT_EQ(seen[egg], egg != tapped) << "egg " << egg << ", tapped " << tapped;
    }
}

// The hammer (110 × 110) breaks egg B (150 × 190) when its box meets the
// middle fifth of the egg's box (30 × 38), edges touching included; one point
// further and it only grazes the egg, which stays whole.
TEST_F(EggTest, TheHammerMustReachTheEggsMiddleFifth) {
    const struct {
        Vec2 offset; // of the hammer's centre from the egg's
        bool breaks;
    } cases[] = {
        {{0, 0}, true},  {{70, 0}, true},  {{71, 0}, false}, {{-70, 0}, true},  {{-71, 0}, false},
        {{0, 74}, true}, {{0, 75}, false}, {{0, -74}, true}, {{0, -75}, false}, {{100, 60}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hammer at egg + " + std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
        start();
        std::vector<engine::Sprite*> hammer = showing("hammer.png");
        ASSERT_EQ(hammer.size(), 1u);
        const Vec2 grip = hammer[0]->getPosition();
        audio->clearEvents();
        down(0, grip);
        move(0, centre() + kEggs[1] + c.offset);
        frames(2);
        EXPECT_EQ(hammer[0]->getPosition(), centre() + kEggs[1] + c.offset);
        EXPECT_EQ(audible("egg_break.mp3"), c.breaks ? 1 : 0);
        EXPECT_EQ(showing("egg_blue.png").size(), c.breaks ? 2u : 3u);
        up(0, centre() + kEggs[1] + c.offset);
        engine::Director::instance().reset();
    }
}
