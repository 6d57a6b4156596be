// Level 42, click many times: which number a button lowers, the swap of
// places at 1, the numbers that vanish for good, and a level that ends once
// however its touches arrive. Seed 428 draws red 5, green 7, yellow 9.
#include "engine/base/Random.h"
#include "game/framework/ModalLayer4GameOver.h"
#include "game/levels/Level_3.h"
#include "test_framework_fixture.h"
#include "test_touch_sets.h"

#include <set>
#include <string>
#include <utility>

using engine::Vec2;

namespace {

class ClickManyTimesTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"click_many_times.txt"});
        engine::Scene* scene = LevelControler::shareControler()->getSceneByTag(42);
        // After the level's own seeding, before it builds and draws its numbers.
        engine::random48::seed(428);
        run(scene);
        ASSERT_NE(dynamic_cast<Level_3*>(level()), nullptr);
        green_ = sprite("button1_01.png");
        red_ = sprite("button2_01.png");
        yellow_ = sprite("button3_01.png");
        confirm_ = sprite("confirm_01.png");
        ASSERT_TRUE(green_ && red_ && yellow_ && confirm_);
        audio->clearEvents();
    }

    static engine::Sprite* sprite(const char* frame) {
        engine::SpriteFrame* f = engine::SpriteFrameCache::instance().findFrame(frame);
        for (engine::Node* child : level()->getActors()->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->spriteFrame() == f) return s;
        return nullptr;
    }
    // The number labels by their colour.
    static engine::Label* number(engine::Color3B colour) {
        for (engine::Node* child : level()->children())
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getColor() == colour) return label;
        return nullptr;
    }
    static engine::Label* greenNumber() { return number({18, 118, 51}); }
    static engine::Label* redNumber() { return number({156, 20, 53}); }
    static engine::Label* yellowNumber() { return number({212, 173, 0}); }
    // red, green, yellow as the labels show them.
    static std::string counts() {
        return redNumber()->getString() + "," + greenNumber()->getString() + "," + yellowNumber()->getString();
    }

    void press(engine::Sprite* button, int times = 1) {
        for (int i = 0; i < times; ++i) {
            const Vec2 at = button->getPosition();
            fingers.down({{0, at}});
            fingers.up({0});
            frames(1);
        }
    }
    static int lostDialogs() {
        int n = 0;
        for (engine::Node* child : level()->children()) n += dynamic_cast<ModalLayer4GameOver*>(child) != nullptr;
        return n;
    }

    frameworktest::TouchSets fingers;
    engine::Sprite* green_ = nullptr;
    engine::Sprite* red_ = nullptr;
    engine::Sprite* yellow_ = nullptr;
    engine::Sprite* confirm_ = nullptr;
};

} // namespace

// A release on a button lowers the number of its colour, which another button carries.
TEST_F(ClickManyTimesTest, AButtonLowersTheNumberOfItsOwnColour) {
    EXPECT_EQ(counts(), "5,7,9");
    EXPECT_EQ(yellowNumber()->getPosition(), green_->getPosition());
    EXPECT_EQ(greenNumber()->getPosition(), red_->getPosition());
    EXPECT_EQ(redNumber()->getPosition(), yellow_->getPosition());
    press(green_);
    EXPECT_EQ(counts(), "5,6,9");
    press(red_);
    EXPECT_EQ(counts(), "4,6,9");
    press(yellow_);
    EXPECT_EQ(counts(), "4,6,8");
    EXPECT_EQ(audible("common_click4.mp3"), 3);
}

// Seven releases on the button carrying 9 bring the green 7 to 0 and leave
// the 9 alone; at green 1 the buttons take three new places, once, and the
// numbers ride along.
TEST_F(ClickManyTimesTest, TheButtonsSwapPlacesOnceWhenGreenReachesOne) {
    const Vec2 start[] = {green_->getPosition(), red_->getPosition(), yellow_->getPosition()};
    press(green_, 5);
    EXPECT_EQ(green_->getPosition(), start[0]);
    press(green_);
    EXPECT_EQ(counts(), "5,1,9");
    const Vec2 swapped[] = {green_->getPosition(), red_->getPosition(), yellow_->getPosition()};
    EXPECT_NE(swapped[0], start[0]);
    std::set<std::pair<float, float>> places;
    for (Vec2 p : swapped) places.insert({p.x, p.y});
    for (Vec2 p : start) EXPECT_EQ(places.count({p.x, p.y}), 1u);
    EXPECT_EQ(yellowNumber()->getPosition(), green_->getPosition());
    EXPECT_EQ(greenNumber()->getPosition(), red_->getPosition());
    EXPECT_EQ(redNumber()->getPosition(), yellow_->getPosition());

    press(green_);
    EXPECT_EQ(counts(), "5,0,9");
    EXPECT_EQ(green_->getPosition(), swapped[0]);
    EXPECT_EQ(red_->getPosition(), swapped[1]);
    EXPECT_EQ(yellow_->getPosition(), swapped[2]);
}

// Once yellow and red are both at most 2 the numbers fade out; later
// releases laugh again but never bring them back, until the win shows them.
TEST_F(ClickManyTimesTest, VanishedNumbersStayGoneUntilTheWin) {
    press(yellow_, 7);
    press(red_, 3);
    EXPECT_EQ(counts(), "2,7,2");
    EXPECT_EQ(audible("zero_haha.mp3"), 1);
    frames(61);
    for (engine::Label* label : {greenNumber(), redNumber(), yellowNumber()}) EXPECT_EQ(label->getOpacity(), 0);

    press(red_, 2);
    press(yellow_, 2);
    press(green_, 7);
    EXPECT_EQ(audible("zero_haha.mp3"), 12);
    EXPECT_EQ(counts(), "0,0,0");
    for (engine::Label* label : {greenNumber(), redNumber(), yellowNumber()}) EXPECT_EQ(label->getOpacity(), 0);

    press(confirm_);
    frames(31);
    for (engine::Label* label : {greenNumber(), redNumber(), yellowNumber()}) EXPECT_EQ(label->getOpacity(), 255);
    frames(3 * 60);
    EXPECT_NE(level()->getPGameWin(), nullptr);
}

// A confirm and an over-press released in the same touch set: the confirm
// decides the level, which is lost once, without the explosion.
TEST_F(ClickManyTimesTest, AConfirmAndAnOverPressInOneSetLoseOnce) {
    press(green_, 7);
    EXPECT_EQ(counts(), "5,0,9");
    fingers.down({{0, green_->getPosition()}, {1, confirm_->getPosition()}});
    fingers.up({0, 1});
    EXPECT_EQ(audible("zero_lose.mp3"), 1);
    EXPECT_EQ(audible("boom.mp3"), 0);
    frames(6 * 60);
    EXPECT_EQ(lostDialogs(), 1);
    EXPECT_EQ(GameConfig::shareConfig()->getDeadCount(), 1);
}

// A confirm touch the system cancels gives the button up: the next press of
// confirm still ends the level.
TEST_F(ClickManyTimesTest, ACancelledConfirmTouchLeavesConfirmWorking) {
    fingers.down({{0, confirm_->getPosition()}});
    EXPECT_EQ(confirm_->spriteFrame(), engine::SpriteFrameCache::instance().findFrame("confirm_02.png"));
    fingers.cancel({0});
    EXPECT_EQ(confirm_->spriteFrame(), engine::SpriteFrameCache::instance().findFrame("confirm_01.png"));
    frames(5 * 60);
    EXPECT_EQ(lostDialogs(), 0);

    press(confirm_);
    EXPECT_EQ(audible("zero_lose.mp3"), 1);
    frames(5 * 60);
    EXPECT_EQ(lostDialogs(), 1);
}
