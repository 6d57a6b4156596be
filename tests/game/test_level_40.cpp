// Level 40, the ship and the iceberg: which touches move the iceberg and how
// far, which accelerometer samples make the ship jump, and how a crash ends
// the ship (paused or not).
#include "game/framework/ModalLayer4GameOver.h"
#include "game/levels/Level_10.h"
#include "test_framework_fixture.h"

#include <string>

using engine::Vec2;

namespace {

class ShipAndIcebergTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"Titanic.txt"});
        restart();
    }

    void restart() {
        run(LevelControler::shareControler()->getSceneByTag(40));
        ASSERT_NE(dynamic_cast<Level_10*>(level()), nullptr);
        ship_ = iceberg_ = cloud_ = nullptr;
        for (engine::Node* child : level()->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite && child->childCount() == 2 && std::string(child->className()) == "Node") ship_ = child;
            if (sprite && sprite->spriteFrame() == frame("berg.png")) iceberg_ = sprite;
            if (sprite && sprite->spriteFrame() == frame("cloud_ smile.png")) cloud_ = sprite;
        }
        ASSERT_TRUE(ship_ && iceberg_ && cloud_);
        audio->clearEvents();
    }

    static engine::SpriteFrame* frame(const char* name) { return engine::SpriteFrameCache::instance().findFrame(name); }
    void tapShip() { tap(ship_->getPosition() + Vec2{160, 75}); }
    // A finger from `at` on the iceberg (from its lower-left corner), moved by
    // each of `steps` in turn, then lifted.
    void push(Vec2 at, std::initializer_list<float> steps) {
        Vec2 p = iceberg_->getPosition() + at;
        down(1, p);
        for (float dy : steps) move(1, p += Vec2{0, dy});
        up(1, p);
    }
    static void sample(double x, double y, double z) {
        engine::Director::instance().accelerometer().dispatch({x, y, z});
    }
    static int lostDialogs() {
        int n = 0;
        for (engine::Node* child : level()->children()) n += dynamic_cast<ModalLayer4GameOver*>(child) != nullptr;
        return n;
    }

    engine::Node* ship_ = nullptr;
    engine::Node* iceberg_ = nullptr;
    engine::Node* cloud_ = nullptr;
};

} // namespace

// Only a touch that starts on the iceberg above y 180 while the ship is not
// sailing moves it, never above where it started nor more than 120 below.
TEST_F(ShipAndIcebergTest, TheIcebergMovesOnlyDownAndOnlyWhileTheShipWaits) {
    const float top = centre().y - 130;
    const struct {
        const char* what;
        int shipTaps; // 0 idle, 1 sailing, 2 paused
        Vec2 at;
        float dy;
        float endsAt; // below the start
    } cases[] = {
        {"pushed down far", 0, {130, 130}, -150, -120}, {"pulled up", 0, {130, 130}, 40, 0},
        {"down and back up", 0, {130, 130}, -60, -60},  {"beside it", 0, {-20, 130}, -60, 0},
        {"while sailing", 1, {130, 130}, -60, 0},       {"while paused", 2, {130, 130}, -60, -60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        for (int i = 0; i < c.shipTaps; ++i) tapShip();
        push(c.at, {c.dy / 2, c.dy / 2});
        EXPECT_FLOAT_EQ(iceberg_->getPositionY(), top + c.endsAt);
    }
    // Pushed 120 down, its part at or below y 180 cannot be held.
    restart();
    push({130, 130}, {-150});
    const Vec2 low{iceberg_->getPositionX() + 130, 180};
    down(1, low);
    move(1, low + Vec2{0, 50});
    up(1, low + Vec2{0, 50});
    EXPECT_FLOAT_EQ(iceberg_->getPositionY(), top - 120);
}

// A tossed phone reads almost nothing on every axis (each under 0.2 g): the
// ship jumps once, only while sailing; anything else leaves the jump to come.
TEST_F(ShipAndIcebergTest, OnlyAFreeFallWhileSailingMakesTheShipJump) {
    const struct {
        double x, y, z;
        int shipTaps;
        bool jumps;
    } cases[] = {
        {0, 0, 0, 1, true},     {0.19, -0.19, 0.19, 1, true}, {0.2, 0, 0, 1, false},
        {0, 0, -0.2, 1, false}, {0, 0, 0, 0, false},          {0, 0, 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z) + " after " +
                     std::to_string(c.shipTaps) + " taps");
        restart();
        // No bolt in the way of the test.
        cloud_->setTag(0);
        for (int i = 0; i < c.shipTaps; ++i) tapShip();
        sample(c.x, c.y, c.z);
        frames(75);
        EXPECT_EQ(ship_->getPositionY() > 196 + 150, c.jumps);
        EXPECT_EQ(level()->isAccelerometerEnabled(), !c.jumps);
    }
    // A free fall while the game is paused does nothing either.
    restart();
    cloud_->setTag(0);
    tapShip();
    GameConfig::shareConfig()->setIsPause(true);
    sample(0, 0, 0);
    GameConfig::shareConfig()->setIsPause(false);
    EXPECT_TRUE(level()->isAccelerometerEnabled());
}

// The bow running into the left slope tips the ship up on its stern and it
// sinks, also when the ship is paused and the iceberg is dragged back up into
// it; the peak hitting the middle of the hull breaks it in two.
TEST_F(ShipAndIcebergTest, ACrashSinksTheShipOrBreaksItInTwo) {
    // No bolt in the way; for the last two the iceberg pushed fully under.
    auto startWithoutBolt = [this](bool sunken) {
        restart();
        cloud_->setTag(0);
        if (sunken) push({130, 130}, {-150});
    };
    auto expectCrashed = [this](float shipRotation) {
        frames(2 * 60);
        EXPECT_EQ(audible("boom.mp3"), 1);
        EXPECT_FLOAT_EQ(ship_->getRotation(), shipRotation);
        EXPECT_EQ(lostDialogs(), 1);
    };

    SCOPED_TRACE("head on, sailing from just short of the iceberg");
    startWithoutBolt(false);
    ship_->setPositionX(iceberg_->getPositionX() - 300);
    tapShip();
    expectCrashed(-90);

    SCOPED_TRACE("paused, the bow just short of the sunken left slope, which comes back up by 30 into it");
    startWithoutBolt(true);
    ship_->setPositionX(iceberg_->getPositionX() - 222);
    tapShip();
    tapShip();
    frames(1);
    EXPECT_EQ(audible("boom.mp3"), 0);
    push({130, 130}, {30});
    expectCrashed(-90);

    SCOPED_TRACE("hovering 5 over the sunken peak, which comes back up by 10 into the hull's bottom middle");
    startWithoutBolt(true);
    const Vec2 peak = iceberg_->getPosition() + Vec2{136, 260};
    ship_->setPosition(peak + Vec2{-157, -9 + 5});
    frames(1);
    EXPECT_EQ(audible("boom.mp3"), 0);
    push({130, 130}, {10});
    expectCrashed(0);
    EXPECT_FLOAT_EQ(ship_->childByTag(1)->getRotation(), -180);
    EXPECT_FLOAT_EQ(ship_->childByTag(2)->getRotation(), 180);
    EXPECT_LT(ship_->childByTag(1)->getPositionX(), 80 - 100);
    EXPECT_GT(ship_->childByTag(2)->getPositionX(), 233 + 100);
}
