// Level 27, the playing cards: the shuffle of the dealt faces, how far the
// table drags, and a touch on a card that turns it instead of dragging.
#include "engine/base/Random.h"
#include "game/levels/Level_7.h"
#include "test_framework_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

class PlayingCardsTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"playing_cards.txt"});
    }
    // The level with its random numbers drawn from `seed`, once the deal is over.
    void start(long seed) {
        engine::Scene* scene = LevelControler::shareControler()->getSceneByTag(27);
        engine::random48::seed(seed);
        run(scene);
        ASSERT_NE(dynamic_cast<Level_7*>(level()), nullptr);
        frames(170);
    }
    static const std::vector<engine::RefPtr<engine::Sprite>>& cards() {
        return static_cast<Level_7*>(level())->getPokers();
    }
    static engine::Node* table() {
        for (engine::Node* child : level()->children())
            if (std::string(child->className()) == "Layer") return child;
        return nullptr;
    }
};

} // namespace

// Whatever the random numbers, the row holds faces 1–5 once each (every one
// of them loses) and the dealer keeps face 0, the winning one.
TEST_F(PlayingCardsTest, TheRowAlwaysHoldsTheFivePlainFaces) {
    std::vector<std::vector<int>> orders;
    for (long seed = 0; seed < 40; ++seed) {
        start(seed);
        ASSERT_EQ(cards().size(), 6u);
        std::vector<int> row;
        for (int i = 0; i < 5; ++i) row.push_back(cards()[i]->getTag());
        std::vector<int> sorted = row;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5})) << "seed " << seed;
        EXPECT_EQ(cards()[5]->getTag(), 0);
        if (std::find(orders.begin(), orders.end(), row) == orders.end()) orders.push_back(row);
    }
    EXPECT_GT(orders.size(), 10u);
}

// A drag from the bare table moves it up and down by the finger's vertical
// movement only, between its start and 220 points up.
TEST_F(PlayingCardsTest, TheTableDragsBetweenItsStartAnd220Up) {
    start(1);
    const Vec2 C = centre();
    ASSERT_NE(table(), nullptr);
    down(0, C + Vec2{0, -150});
    move(0, C + Vec2{40, 0});
    EXPECT_EQ(table()->getPosition(), Vec2(0, 150));
    move(0, C + Vec2{-60, 150});
    EXPECT_EQ(table()->getPosition(), Vec2(0, 220));
    move(0, C + Vec2{0, -100});
    EXPECT_EQ(table()->getPosition(), Vec2(0, 0));
    move(0, C + Vec2{0, -50});
    EXPECT_EQ(table()->getPosition(), Vec2(0, 50));
    up(0, C + Vec2{0, -50});
}

// A touch that lands on a card turns it at once and never drags the table.
TEST_F(PlayingCardsTest, ATouchOnACardTurnsItAndDoesNotDrag) {
    start(2);
    const Vec2 C = centre();
    down(0, C + Vec2{-3, -10});
    move(0, C + Vec2{-3, 90});
    up(0, C + Vec2{-3, 90});
    EXPECT_EQ(table()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(cards()[2]->getTag(), -1);
    EXPECT_EQ(audible("rectangle_lose.mp3"), 1);
}
