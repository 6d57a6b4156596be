// Level 43, the nail in the hand: which readings make the knife drop (once),
// and which touches on the hands decide the level: only one finger at a time
// that began on the left hand and ends, unmoved, in the knife hand's box.
#include "engine/core/Director.h"
#include "game/levels/Level_23.h"
#include "test_framework_fixture.h"

#include <string>

using engine::Vec2;

namespace {

class NailTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"nail.txt"});
        restart();
    }

    void restart() {
        run(LevelControler::shareControler()->getSceneByTag(43));
        ASSERT_NE(dynamic_cast<Level_23*>(level()), nullptr);
        audio->clearEvents();
    }

    static void shake(double x, double y, double z) {
        engine::Director::instance().accelerometer().dispatch({x, y, z});
    }

    // Knives thrown so far: they fly on the level layer itself.
    static int knives() {
        engine::SpriteFrame* knife = engine::SpriteFrameCache::instance().findFrame("knife.png");
        int n = 0;
        for (engine::Node* child : level()->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->spriteFrame() == knife) ++n;
        return n;
    }
    // The batch sprite tagged 0 or 1: the knife hand.
    static engine::Sprite* knifeHand() {
        for (int tag : {0, 1})
            if (auto* s = dynamic_cast<engine::Sprite*>(level()->getActors()->childByTag(tag))) return s;
        return nullptr;
    }
    // Whether the man acted: the cut (knife in hand) or the pulled nail.
    int acted() const { return audible("jump_screem.mp3") + audible("rectangle_yes.mp3"); }

    // The left hand's centre, a point of the knife hand's box beside it, and
    // a point of the stretched left-hand area below both boxes.
    const Vec2 kLeftHand{-178, -153};
    const Vec2 kKnifeFist{-290, -150};
    const Vec2 kUnderHands{-178, -260};
};

} // namespace

// Only a reading strong along x and weak along y and z drops the knife, in
// either direction; once dropped, later shakes throw no second knife.
TEST_F(NailTest, OnlyASidewaysShakeDropsTheKnifeAndOnlyOnce) {
    const struct {
        double x, y, z;
        bool drops;
    } cases[] = {
        {1.1, 0, 0, false},    {1.2, 0, 0, false},       {1.3, 1.0, 0, false},     {1.3, 0, 1.0, false},
        {1.3, 0.2, 0.1, true}, {-1.3, -0.2, -0.1, true}, {2.5, 0.99, -0.99, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "reading " << c.x << ", " << c.y << ", " << c.z);
        restart();
        shake(c.x, c.y, c.z);
        EXPECT_EQ(knives(), c.drops ? 1 : 0);
        EXPECT_EQ(audible("knife_fly.mp3"), c.drops ? 1 : 0);
        ASSERT_NE(knifeHand(), nullptr);
        EXPECT_EQ(knifeHand()->getTag(), c.drops ? 1 : 0);
        EXPECT_EQ(knifeHand()->getOpacity(), c.drops ? 0 : 255) << "the emptied hand stays, transparent";
        shake(1.5, 0, 0);
        shake(-1.5, 0, 0);
        EXPECT_EQ(knives(), 1);
    }
}

// Touches that must not decide, each followed by a real tap that does: a
// touch that did not decide was forgotten and keeps no finger slot.
TEST_F(NailTest, OnlyAnUnmovedFingerFromTheLeftHandToTheKnifeHandDecides) {
    const Vec2 C = centre();
    const struct {
        const char* what;
        Vec2 from, to;
    } cases[] = {
        {"begins on the knife fist, outside the left hand's area", kKnifeFist, kKnifeFist},
        {"begins under the hands, ends outside the knife hand's box", kUnderHands, kUnderHands},
        {"dragged across the left hand", kLeftHand, kLeftHand + Vec2{12, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        down(0, C + c.from);
        frames(1);
        if (c.from != c.to) move(0, C + c.to);
        up(0, C + c.to);
        frames(5);
        EXPECT_EQ(acted(), 0);
        tap(C + kLeftHand);
        EXPECT_EQ(audible("jump_screem.mp3"), 1);
    }
}

// With two fingers on the hand, lifting the first decides nothing and forgets
// it; lifting the second, unmoved, is a tap. After the knife fell it wins.
TEST_F(NailTest, WithTwoFingersOnTheHandTheSecondLiftDecides) {
    const Vec2 C = centre();
    for (bool knifeDropped : {false, true}) {
        SCOPED_TRACE(knifeDropped ? "knife dropped" : "knife in hand");
        restart();
        if (knifeDropped) shake(1.3, 0.2, 0.1);
        down(0, C + kLeftHand);
        down(1, C + kLeftHand + Vec2{20, 10});
        up(0, C + kLeftHand);
        EXPECT_EQ(acted(), 0);
        up(1, C + kLeftHand + Vec2{20, 10});
        EXPECT_EQ(audible(knifeDropped ? "rectangle_yes.mp3" : "jump_screem.mp3"), 1);
        tap(C + kLeftHand);
        EXPECT_EQ(acted(), 1) << "the decision is taken once";
        frames(2 * 60 + 2);
        EXPECT_TRUE(level()->getIsGameOver());
    }
}
