// Level 26, the watermelon: where a touch that ends fires which weapon, or
// butts the melon, and how long each weapon takes to lose the level.
#include "game/levels/Level_20.h"
#include "test_framework_fixture.h"

#include <cmath>

using engine::Vec2;

namespace {

// The batch's children in the order the level places them.
enum Piece { kMelonCrack = 3, kFirecracker = 6, kBomb = 8, kBoomerang = 10, kBullet = 11, kArrow = 14 };
constexpr int kNothing = -1;

class WatermelonTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"watermelon.txt"});
    }
    void start() {
        run(LevelControler::shareControler()->getSceneByTag(26));
        ASSERT_NE(dynamic_cast<Level_20*>(level()), nullptr);
    }
    static engine::Node* piece(int index) { return level()->getActors()->children().at(index); }
    static int seconds(double s) { return static_cast<int>(std::lround(s * 60)); }
};

} // namespace

// A touch fires the weapon it ends on, or the one whose zone it ends in: the
// melon's halves are the bomb's and the boomerang's, the shoulders (and the
// lowest band of the head) the gun's and the bow's; the zones' edges do not
// count. Each weapon ends the level in its own time; the head only butts.
TEST_F(WatermelonTest, WhereATouchEndsDecidesTheWeapon) {
    const struct {
        const char* where;
        Vec2 at;
        int moves; // the piece that starts moving
        double lostAfter;
    } kCases[] = {
        {"firecracker", {-340, -136}, kFirecracker, 2.88},
        {"gun", {-162, -136}, kBullet, 3.88},
        {"bomb", {10, -136}, kBomb, 2.0},
        {"bow", {183, -136}, kArrow, 2.04},
        {"boomerang", {345, -136}, kBoomerang, 4.38},
        {"melon, left half", {-50, 0}, kBomb, 2.0},
        {"melon, right half", {70, 0}, kBoomerang, 4.38},
        {"left shoulder", {-60, 120}, kBullet, 3.88},
        {"right shoulder", {50, 120}, kArrow, 2.04},
        {"chin, left of the middle", {-40, 160}, kBullet, 3.88},
        {"chin, right of the middle", {30, 160}, kArrow, 2.04},
        {"between the shoulders' zones", {-1, 120}, kNothing, 0},
        {"the gun zone's right edge", {-3, 120}, kNothing, 0},
        {"top of the head", {-13, 240}, kMelonCrack, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.where);
        start();
        tap(centre() + c.at);
        frames(1);
        // The hero reacts to everything; the crack shows a butt.
        for (int p : {kMelonCrack, kFirecracker, kBomb, kBoomerang, kBullet, kArrow})
            EXPECT_EQ(piece(p)->runningActionCount() > 0, p == c.moves) << "piece " << p;
        if (c.lostAfter > 0) {
            EXPECT_FALSE(level()->getIsTouchAvailable());
            frames(seconds(c.lostAfter - 0.1));
            EXPECT_FALSE(level()->getIsGameOver());
            frames(seconds(0.2));
        } else {
            frames(seconds(5));
        }
        EXPECT_EQ(level()->getIsGameOver(), c.lostAfter > 0);
        EXPECT_EQ(level()->getPGameWin(), nullptr);
    }
}
