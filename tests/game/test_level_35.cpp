// Level 35, the running race: where a release of the boy swaps the lanes,
// how far down he can be dragged, and when and how far the finish flag slides.
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/LayerColor.h"
#include "game/levels/Level_24.h"
#include "test_framework_fixture.h"

#include <cmath>

using engine::Vec2;

namespace {

class RunningRaceTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"Runningman.txt"});
        run(LevelControler::shareControler()->getSceneByTag(35));
        ASSERT_NE(dynamic_cast<Level_24*>(level()), nullptr);
        C = centre();
        boy = sprite("face_boy.png");
        flag = sprite("final.png");
        ASSERT_NE(boy, nullptr);
        ASSERT_NE(flag, nullptr);
    }

    static engine::Sprite* sprite(const char* frame) {
        engine::SpriteFrame* wanted = engine::SpriteFrameCache::instance().findFrame(frame);
        for (engine::Node* child : level()->getActors()->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->spriteFrame() == wanted) return s;
        return nullptr;
    }
    static engine::LayerColor* handle() {
        for (engine::Node* child : level()->children())
            if (auto* layer = dynamic_cast<engine::LayerColor*>(child)) return layer;
        return nullptr;
    }

    // A finger from `from` to `to` in steps of at most 2 points, one a frame,
    // lifted there unless `lift` is false.
    void slide(Vec2 from, Vec2 to, bool lift = true) {
        down(0, from);
        const int steps = std::max(1, static_cast<int>(std::ceil(from.distance(to) / 2)));
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            move(0, from + (to - from) * (static_cast<float>(i) / steps));
        }
        if (lift) up(0, to);
    }
    // Whether the race that the boy's release started has him on the inner lane
    // (which starts at C + (404, 144); the outer one at C + (398, 192)).
    bool boyRunsInner() {
        frames(1);
        return std::fabs(boy->getPositionY() - (C.y + 144)) < 1;
    }

    Vec2 C;
    engine::Sprite* boy = nullptr;
    engine::Sprite* flag = nullptr;
    const Vec2 kBoyHome{398, 192};
};

} // namespace

// The window around the boy's start (60 x 60): less than 30 + 60 beside it,
// more than 6 and less than 30 + 150 below it. Released there, the boy runs
// the inner lane; anywhere else, or without a drag at all, the outer one.
TEST_F(RunningRaceTest, ReleasingTheBoyJustBelowHisStartSwapsTheLanes) {
    struct Case {
        Vec2 offset;
        bool swaps;
    };
    const Case cases[] = {
        {{0, 0}, false},    {{0, -5}, false},  {{0, -7}, true},    {{0, -60}, true},   {{0, -179}, true},
        {{0, -181}, false}, {{89, -60}, true}, {{-89, -60}, true}, {{91, -60}, false}, {{0, 20}, false},
    };
    for (const Case& c : cases) {
        run(LevelControler::shareControler()->getSceneByTag(35));
        boy = sprite("face_boy.png");
        ASSERT_NE(boy, nullptr);
        slide(C + kBoyHome, C + kBoyHome + c.offset);
        EXPECT_EQ(boyRunsInner(), c.swaps) << "released at home + (" << c.offset.x << ", " << c.offset.y << ")";
    }
}

// The boy never goes down to the middle of the window, however far the
// finger goes; let go there he is out of the window and the lanes stay.
TEST_F(RunningRaceTest, TheBoyStaysInTheUpperHalf) {
    slide(C + kBoyHome, C + Vec2{398, -100}, false);
    EXPECT_GT(boy->getPositionY(), C.y);
    EXPECT_LT(boy->getPositionY(), C.y + 4);
    up(0, C + Vec2{398, -100});
    EXPECT_FALSE(boyRunsInner());
}

// Before a race a touch on the flag only picks the boy; during one the
// handle slides the flag, its lower edge kept strictly between 72 and 108
// (a step past the band is refused), the flag 25 + the step above it.
TEST_F(RunningRaceTest, TheFlagSlidesOnlyDuringARaceAndWithinItsBand) {
    engine::LayerColor* h = handle();
    ASSERT_NE(h, nullptr);
    ASSERT_FLOAT_EQ(h->getPositionY(), C.y - 225);
    slide(C + Vec2{0, -200}, C + Vec2{0, -230});
    EXPECT_FLOAT_EQ(h->getPositionY(), C.y - 225);
    EXPECT_FLOAT_EQ(flag->getPositionY(), C.y - 200);
    ASSERT_GT(boy->runningActionCount(), 0u);

    slide(C + Vec2{0, -200}, C + Vec2{0, -260});
    EXPECT_GT(h->getPositionY(), 72);
    EXPECT_LE(h->getPositionY(), 74);
    EXPECT_FLOAT_EQ(flag->getPositionY(), h->getPositionY() + 25 - 2);

    slide(C + Vec2{0, -245}, C + Vec2{0, -171});
    EXPECT_LT(h->getPositionY(), 108);
    EXPECT_GE(h->getPositionY(), 106);
    EXPECT_FLOAT_EQ(flag->getPositionY(), h->getPositionY() + 25 + 2);
}
