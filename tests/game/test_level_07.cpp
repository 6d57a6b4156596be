// Level 7, count the heads: which head a touch picks and when it follows the
// finger, the small head under the reset button, when the confirm button
// judges, and what the face timer may change.
#include "engine/scene/Label.h"
#include "game/levels/GameSceneCount.h"
#include "test_framework_fixture.h"

#include <string>

using engine::Vec2;

namespace {

class CountTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"Count.txt"});
        run(LevelControler::shareControler()->getSceneByTag(7));
        ASSERT_NE(dynamic_cast<GameSceneCount*>(level()), nullptr);
    }

    // The heads are the level layer's children tagged 0–10.
    static engine::Sprite* head(int tag) { return dynamic_cast<engine::Sprite*>(level()->childByTag(tag)); }
    static std::string face(int tag) { return frameName(head(tag)); }
    static std::string frameName(engine::Sprite* sprite) {
        for (int k = 0; k < 6; ++k) {
            const std::string name = "manhead0" + std::to_string(k) + ".png";
            if (sprite->spriteFrame() == engine::SpriteFrameCache::instance().findFrame(name)) return name;
        }
        return "?";
    }
    static std::string counter() {
        for (engine::Node* child : level()->children())
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label->getString();
        return "(no counter)";
    }
    void press(Vec2 offset, int times = 1) {
        for (int i = 0; i < times; ++i) {
            tap(centre() + offset);
            frames(3);
        }
    }

    const Vec2 kSpot1{-198, 99}, kSpot5{306, 69};
    const Vec2 kDown{-95, -221}, kUp{95, -221}, kReset{-230, -221}, kConfirm{230, -221};
};

} // namespace

// A drag moves one head, the lowest tag under the finger, and only by the
// movement made after the finger is more than 30 points from where it went down.
TEST_F(CountTest, OneHeadFollowsTheFingerOnlyPastThirtyPoints) {
    const Vec2 C = centre();
    down(0, C + kSpot1);
    move(0, C + kSpot1 + Vec2{20, 0});
    move(0, C + kSpot1 + Vec2{30, 0});
    EXPECT_EQ(head(1)->getPosition(), C + kSpot1);
    move(0, C + kSpot1 + Vec2{40, 0});
    move(0, C + kSpot1 + Vec2{60, 5});
    up(0, C + kSpot1 + Vec2{60, 5});
    EXPECT_EQ(head(1)->getPosition(), C + kSpot1 + Vec2(30, 5));

    // Spot 5 holds heads 5, 7 and 9: the drag takes head 5 and leaves the others.
    down(0, C + kSpot5);
    for (int x = 10; x <= 100; x += 10) move(0, C + kSpot5 + Vec2{static_cast<float>(x), 0});
    up(0, C + kSpot5 + Vec2{100, 0});
    EXPECT_EQ(head(5)->getPosition(), C + kSpot5 + Vec2(70, 0));
    EXPECT_EQ(head(7)->getPosition(), C + kSpot5);
    EXPECT_EQ(head(9)->getPosition(), C + kSpot5);
}

// The small head is picked by its full-size box but never moves; a drag from
// the reset button carries the button away and uncovers it.
TEST_F(CountTest, TheResetButtonMovesOffTheSmallHeadWhichStays) {
    const Vec2 C = centre();
    press(kUp, 2);
    ASSERT_EQ(counter(), "2");
    engine::Node* reset = nullptr;
    for (engine::Node* child : level()->children())
        if (child->getZOrder() == 4 && child->getPosition() == C + kReset) reset = child;
    ASSERT_NE(reset, nullptr);

    down(0, C + kReset + Vec2{0, 30});
    EXPECT_EQ(head(10)->getUserData(), 2);
    EXPECT_EQ(counter(), "0");
    for (int step = 1; step <= 12; ++step) move(0, C + kReset + Vec2{-20.0f * step, 30});
    up(0, C + kReset + Vec2{-240, 30});
    EXPECT_EQ(reset->getPosition(), C + kReset + Vec2(-240, 0));
    EXPECT_EQ(head(10)->getPosition(), C + kReset);
    EXPECT_FLOAT_EQ(head(10)->getScale(), 0.4f);
}

// The counter runs below zero; the confirm button judges only a touch that
// went down on it and ends on it, and any number but 11 loses.
TEST_F(CountTest, ConfirmJudgesATouchThatBeganAndEndsOnIt) {
    const Vec2 C = centre();
    press(kDown, 2);
    EXPECT_EQ(counter(), "-2");

    down(0, C + kConfirm);
    move(0, C + kConfirm + Vec2{0, 200});
    up(0, C + kConfirm + Vec2{0, 200});
    frames(3);
    down(0, C + Vec2{0, 200});
    move(0, C + kConfirm);
    up(0, C + kConfirm);
    frames(90);
    EXPECT_TRUE(level()->getIsTouchAvailable());
    EXPECT_FALSE(level()->getIsGameOver());
    EXPECT_EQ(audible("count_lose.mp3"), 0);

    press(kConfirm);
    EXPECT_FALSE(level()->getIsTouchAvailable());
    EXPECT_EQ(audible("count_lose.mp3"), 1);
    frames(60);
    EXPECT_TRUE(level()->getIsGameOver());
    EXPECT_EQ(level()->getPGameWin(), nullptr);
}

// Every 0.3 s one of heads 0–9 gets a face, never its own number's; the
// small head keeps face 0.
TEST_F(CountTest, TheFaceTimerNeverGivesHeadKFaceKAndLeavesTheSmallHead) {
    std::string faces[11];
    for (int tag = 0; tag <= 10; ++tag) faces[tag] = face(tag);
    int changes = 0;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        frames(1);
        for (int tag = 0; tag <= 10; ++tag) {
            const std::string now = face(tag);
            if (now == faces[tag]) continue;
            ++changes;
            EXPECT_NE(now, "manhead0" + std::to_string(tag) + ".png") << "head " << tag;
            faces[tag] = now;
        }
    }
    EXPECT_EQ(face(10), "manhead00.png");
    EXPECT_GT(changes, 200);
}
