// Level 37, the shark: how far the shark can be dragged, and what a release
// does to the share prompt before and after the stun.
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/levels/Level_19.h"
#include "test_framework_fixture.h"

#include <cmath>

using engine::Vec2;

namespace {

class SharkTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"shark.txt"});
        run(LevelControler::shareControler()->getSceneByTag(37));
        C = centre();
        W = engine::Director::instance().windowSize();
    }

    static engine::Sprite* showing(engine::Node* parent, const char* frame) {
        for (engine::Node* child : parent->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(child);
                s && s->spriteFrame() == engine::SpriteFrameCache::instance().frame(frame))
                return s;
        return nullptr;
    }
    engine::Sprite* shark() const { return showing(level()->getActors(), "shark.png"); }
    engine::Sprite* prompt() const { return showing(level(), "shark_sharePrompt.png"); }
    // Quick drags: the whole test must end before the helicopter arrives (8 s).
    void drag(Vec2 from, Vec2 to, bool lift = true) {
        down(0, from);
        for (int i = 1; i <= 5; ++i) {
            frames(1);
            move(0, from + (to - from) * (i / 5.0f));
        }
        frames(1);
        if (lift) up(0, to);
    }

    Vec2 C;
    engine::Size W;
};

} // namespace

// The shark (437 × 180) stays between 0.8 of its width and the cliff at
// C.x + 250, and between the sea floor and just under the surface at C.y − 93.
TEST_F(SharkTest, TheSharkStaysInTheBayWhateverTheFingerDoes) {
    ASSERT_NE(shark(), nullptr);
    const float w = 437, h = 180;
    const struct {
        const char* where;
        Vec2 by;
        float x, y; // NaN: that axis is not clamped by this drag
    } cases[] = {
        {"towards the cliff", {600, 0}, 0.5f * W.width + 250 - w / 2, NAN},
        {"far to the left", {-900, 0}, 0.8f * w, NAN},
        {"out of the water", {0, 300}, NAN, 0.5f * W.height - 93 - 0.3f * h},
        {"into the sea floor", {0, -300}, NAN, 0.5f * h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_NE(shark(), nullptr);
        // The finger keeps up with the shark: each step starts on its centre.
        for (int step = 0; step < 6; ++step) {
            const Vec2 at = shark()->getPosition();
            drag(at, at + c.by * (1.0f / 6));
        }
        if (!std::isnan(c.x)) {
            EXPECT_FLOAT_EQ(shark()->getPositionX(), c.x);
        }
        if (!std::isnan(c.y)) {
            EXPECT_FLOAT_EQ(shark()->getPositionY(), c.y);
        }
        drag(shark()->getPosition(), C + Vec2{-100, -200}); // back to the start for the next case
    }
}

TEST_F(SharkTest, ALetGoPromptFliesHomeButNotOnceTheSharkIsStunned) {
    ASSERT_NE(prompt(), nullptr);
    const Vec2 home{125, 142};
    drag(home, C + Vec2{0, 100});
    frames(40);
    EXPECT_EQ(prompt()->getPosition(), home);

    // Held over the eye: stunned before the finger lifts; the release leaves it there.
    drag(home, C + Vec2{20, -208}, false);
    const Vec2 onTheEye = prompt()->getPosition();
    EXPECT_EQ(level()->getIsTouchAvailable(), false);
    up(0, C + Vec2{20, -208});
    frames(40);
    EXPECT_EQ(prompt()->getPosition(), onTheEye);
    EXPECT_LT(prompt()->getOpacity(), 255);
}
