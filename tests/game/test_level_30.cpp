// Level 30, the basketball: the stone cracks from the second quick tap and
// breaks at the fourth, the count starting again at every one-second tick;
// and the board slides only up and down, between its two heights.
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "test_framework_fixture.h"

#include <string>

using engine::Vec2;

namespace {

const Vec2 kStone{344, -129};
const Vec2 kBoard{257, 43};

class BasketballTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"basketball.txt"});
    }

    void start() {
        run(LevelControler::shareControler()->getSceneByTag(30));
        ASSERT_NE(level(), nullptr);
        ASSERT_STREQ(level()->className(), "Level_15");
        audio->clearEvents();
    }

    // The sprite of the level's batch at `offset` from the centre when the level starts.
    static engine::Sprite* spriteAt(Vec2 offset) {
        for (engine::Node* child : level()->getActors()->children())
            if (child->getPosition() == centre() + offset) return dynamic_cast<engine::Sprite*>(child);
        return nullptr;
    }
    static bool shows(engine::Sprite* sprite, const char* frame) {
        return sprite->spriteFrame() == engine::SpriteFrameCache::instance().findFrame(frame);
    }
};

} // namespace

TEST_F(BasketballTest, TheStoneCracksAtTheSecondQuickTapAndBreaksAtTheFourth) {
    const struct {
        int taps;
        const char* frame;
    } cases[] = {{1, "_stone.png"}, {2, "_stone_2.png"}, {3, "_stone_2.png"}, {4, "_stone_3.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.taps) + " taps");
        start();
        engine::Sprite* stone = spriteAt(kStone);
        ASSERT_NE(stone, nullptr);
        // Just after a one-second tick, so that every tap falls before the next one.
        frames(62);
        for (int i = 0; i < c.taps; ++i) tap(centre() + kStone);
        frames(2);
        EXPECT_TRUE(shows(stone, c.frame));
        EXPECT_EQ(audible("boom.mp3"), c.taps == 4 ? 1 : 0);
        engine::Director::instance().reset();
    }
}

TEST_F(BasketballTest, TheTapCountStartsAgainAtEveryTick) {
    start();
    engine::Sprite* stone = spriteAt(kStone);
    ASSERT_NE(stone, nullptr);
    frames(62);
    for (int i = 0; i < 3; ++i) tap(centre() + kStone);
    frames(60);
    for (int i = 0; i < 3; ++i) tap(centre() + kStone);
    frames(2);
    EXPECT_TRUE(shows(stone, "_stone_2.png")) << "cracked, and it stays cracked";
    EXPECT_EQ(audible("boom.mp3"), 0);
}

TEST_F(BasketballTest, TheBoardSlidesOnlyUpAndDownBetweenItsHeights) {
    start();
    engine::Sprite* board = spriteAt(kBoard);
    ASSERT_NE(board, nullptr);
    const float x = board->getPositionX();
    const struct {
        Vec2 by; // the finger's move, on the board
        float y; // where the board is then
    } moves[] = {{{40, -30}, 333}, {{-40, -30}, 303}, {{0, -30}, 299}, {{0, 50}, 349}, {{0, 30}, 363}};
    Vec2 finger = centre() + kBoard;
    down(0, finger);
    for (const auto& m : moves) {
        finger = finger + m.by;
        move(0, finger);
        EXPECT_EQ(board->getPositionX(), x);
        EXPECT_EQ(board->getPositionY(), m.y);
    }
    up(0, finger);
}
