// Level 46, the bus: who gets off and on at each stop, and where the new
// passengers end up. The two children share one tag; each stop must take the
// first one still aboard, and each new passenger must sit on its own seat
// with its seated picture.
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/levels/Level_13.h"
#include "test_framework_fixture.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kChildTag = 17;

class BusTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"bus.txt"});
        run(LevelControler::shareControler()->getSceneByTag(46));
        ASSERT_NE(dynamic_cast<Level_13*>(level()), nullptr);
        for (Node* child : level()->children()) {
            if (child->childByTag(11)) bus = child; // the bus's side
            if (child->getZOrder() == 3) (firstStop ? secondStop : firstStop) = child;
        }
        ASSERT_NE(bus, nullptr);
        ASSERT_NE(secondStop, nullptr);
        for (Node* child : bus->children())
            if (child->getTag() == kChildTag) (littleBoy ? girl : littleBoy) = child;
        ASSERT_NE(girl, nullptr);
    }

    // Steps frames until `done` holds, at most `seconds` of them.
    static bool playUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    Node* bus = nullptr;
    Node* firstStop = nullptr;
    Node* secondStop = nullptr;
    // In the order the bus took them on.
    Node* littleBoy = nullptr;
    Node* girl = nullptr;
};

} // namespace

TEST_F(BusTest, EachStopTakesOffTheFirstChildStillAboard) {
    ASSERT_TRUE(playUntil([&] { return littleBoy->parent() != bus; }, 20));
    EXPECT_EQ(littleBoy->parent(), firstStop);
    EXPECT_EQ(girl->parent(), bus);
    EXPECT_EQ(bus->childByTag(kChildTag), girl);

    ASSERT_TRUE(playUntil([&] { return girl->parent() != bus; }, 30));
    EXPECT_EQ(girl->parent(), secondStop);
    EXPECT_EQ(littleBoy->parent(), firstStop);
    EXPECT_EQ(bus->childByTag(kChildTag), nullptr);
}

TEST_F(BusTest, NewPassengersSitOnTheirSeatsWithTheirSeatedPictures) {
    Node* grandpa = secondStop->childByTag(3);
    ASSERT_NE(grandpa, nullptr);
    // The grandfather boards last; once he sits, everyone does.
    auto* grandpaSprite = dynamic_cast<engine::Sprite*>(grandpa);
    engine::SpriteFrame* grandpaSitting = engine::SpriteFrameCache::instance().frame("grandpa_sit.png");
    ASSERT_TRUE(playUntil([&] { return grandpaSprite->spriteFrame() == grandpaSitting; }, 40));

    const struct {
        int tag;
        const char* seated;
        Vec2 seat;
    } passengers[] = {
        {1, "pregnant_woman_sit.png", {556, 79}}, {2, "boy_sit.png", {176, 75}}, {3, "grandpa_sit.png", {283, 73}}};
    for (const auto& p : passengers) {
        SCOPED_TRACE(p.seated);
        auto* sprite = dynamic_cast<engine::Sprite*>(bus->childByTag(p.tag));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->spriteFrame(), engine::SpriteFrameCache::instance().frame(p.seated));
        EXPECT_EQ(sprite->getPosition(), p.seat);
        EXPECT_EQ(sprite->getZOrder(), 0);
    }
    EXPECT_EQ(firstStop->childByTag(1), nullptr);
    EXPECT_EQ(secondStop->childByTag(2), nullptr);
}
