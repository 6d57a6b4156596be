// Level 32, the matchsticks: where a slide of the whole sum ends decides
// between the two wins and the spring back, and a picked stick always loses —
// even one carried past the left edge, where the 1 would count as gone.
#include "game/levels/Level_14.h"
#include "test_framework_fixture.h"

#include <string>

using engine::Vec2;

namespace {

class MatchsticksTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"match_stick.txt"});
    }

    void start() {
        run(LevelControler::shareControler()->getSceneByTag(32));
        ASSERT_NE(dynamic_cast<Level_14*>(level()), nullptr);
    }

    // The sticks' layer: the level layer's child that holds the twelve sticks.
    static engine::Node* stickLayer() {
        for (engine::Node* child : level()->children())
            if (child->childCount() == Level_14::kStickCount) return child;
        return nullptr;
    }
    static engine::Node* stick(int tag) { return stickLayer()->childByTag(tag); }
    // Which sticks have been made invisible, as a string of their tags.
    static std::string hidden() {
        std::string out;
        for (int tag = 0; tag < Level_14::kStickCount; ++tag)
            if (stick(tag)->getOpacity() == 0) out += std::to_string(tag) + " ";
        return out;
    }

    // A drag along the bottom band, not on the hero or the frog, by `dx`.
    void slide(float dx) {
        const Vec2 from{centre().x + 100, 70};
        down(0, from);
        move(0, from + Vec2{dx, 0});
        up(0, from + Vec2{dx, 0});
    }
};

} // namespace

// Stick 0 starts at W/2 − 359. The 1 is gone at x0 ≤ −14; then the plus in
// view (stick 2, 183 further right, at ≥ 37) gives +7=7, else the first 7's
// top (stick 4, 342 further right, at ≥ 28) gives 7=7; anything else springs back.
TEST_F(MatchsticksTest, WhereTheSlideEndsDecidesTheWin) {
    const struct {
        float x0;
        const char* hidden; // "" while the level goes on
        bool won;
    } cases[] = {
        {-13, "", false},         // the 1 is still on the edge
        {-14, "0 1 ", true},      // +7=7 at its right end
        {-146, "0 1 ", true},     // the plus exactly at 37
        {-147, "0 1 2 3 ", true}, // the plus past it: 7=7
        {-314, "0 1 2 3 ", true}, // the 7's top exactly at 28
        {-315, "", false},        // the first 7 past it as well
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x0);
        start();
        const float startX0 = stick(0)->getPosition().x;
        slide(c.x0 - startX0);
        frames(2);
        EXPECT_EQ(hidden(), c.hidden);
        EXPECT_EQ(stickLayer()->getPosition().x == 0, !c.won) << "only a slide out of range springs back";
        EXPECT_EQ(level()->getIsTouchAvailable(), !c.won);
        frames(8 * 60 + 5);
        EXPECT_EQ(level()->getPGameWin() != nullptr, c.won);
        EXPECT_EQ(level()->getIsGameOver(), c.won);
    }
}

// A touch that starts on a stick (here the foot of the lowest one, inside the
// bottom band) picks the stick, never the layer: the stick follows, the sum
// stays, and the release loses 4 s later — also with the stick past the left
// edge, which must not win as well.
TEST_F(MatchsticksTest, APickedStickLosesEvenCarriedPastTheLeftEdge) {
    start();
    const Vec2 foot = stick(6)->getPosition() + Vec2{0, -55};
    ASSERT_LT(foot.y, 0.3f * engine::Director::instance().windowSize().height) << "the foot lies in the band";
    down(0, foot);
    move(0, foot + Vec2{-60, 0});
    EXPECT_EQ(stickLayer()->getPosition().x, 0);
    EXPECT_EQ(stick(6)->getPosition(), centre() + Vec2(5 - 60, -83));
    up(0, foot + Vec2{-60, 0});
    frames(4 * 60 + 5);
    EXPECT_TRUE(level()->getIsGameOver());
    EXPECT_EQ(level()->getPGameWin(), nullptr);

    start();
    const Vec2 one = stick(0)->getPosition();
    down(0, one);
    for (float x = one.x - 20; x >= -40; x -= 20) move(0, {x, one.y});
    up(0, {-40, one.y});
    ASSERT_LE(stick(0)->getPosition().x, -14) << "the stick followed the finger off the screen";
    frames(2);
    EXPECT_EQ(hidden(), "") << "no win animation";
    frames(9 * 60);
    EXPECT_TRUE(level()->getIsGameOver());
    EXPECT_EQ(level()->getPGameWin(), nullptr) << "lost, and not won on top of it";
}
