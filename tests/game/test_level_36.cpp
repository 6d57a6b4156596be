// Level 36, the dragon: which drops stay in the tray, which arrangement at
// the press calls the dragon, and which of two overlapping pieces a touch takes.
#include "game/levels/Level_22.h"
#include "test_framework_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using engine::Vec2;

namespace {

class DragonTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"dragon.txt"});
        start();
    }

    void start() {
        run(LevelControler::shareControler()->getSceneByTag(36));
        ASSERT_NE(dynamic_cast<Level_22*>(level()), nullptr);
        C = centre();
        audio->clearEvents();
    }

    // The sprite of the batch lying exactly at `at`, if any.
    static engine::Node* pieceAt(Vec2 at) {
        for (engine::Node* child : level()->getActors()->children())
            if (child->getPosition() == at) return child;
        return nullptr;
    }

    // Carries a piece from C + `from` to C + `to` in whole-point steps, so the
    // drop lands exactly there, and lets it go.
    void carry(Vec2 from, Vec2 to) {
        Vec2 at = C + from;
        down(0, at);
        while (at != C + to) {
            const Vec2 left = C + to - at;
            at += Vec2{std::clamp(left.x, -20.0f, 20.0f), std::clamp(left.y, -20.0f, 20.0f)};
            frames(1);
            move(0, at);
        }
        up(0, at);
        frames(40); // a spring back home takes 0.5 s
    }

    // The button pressed; which figure it called, by its cry.
    bool pressCallsTheDragon() {
        tap(C + kButton);
        EXPECT_EQ(audible("common_click3.mp3"), 1);
        EXPECT_NE(audible("dragon_screem.mp3"), audible("dragon_heiheihei.mp3"));
        return audible("dragon_screem.mp3") == 1;
    }

    Vec2 C;
    const Vec2 kAtHome{-95, 145}, kWordHome{111, 208}, kBead1Home{-93, 76}, kButton{-282, 21};
};

} // namespace

// The tray is C + (-408..409, -297..-148); "@" is 56 x 56. Dropped with its
// whole picture inside, edges included, it stays; one point over any edge
// and it springs back home.
TEST_F(DragonTest, APieceStaysOnlyWhollyInsideTheTray) {
    struct Case {
        Vec2 drop;
        bool stays;
    };
    const Case cases[] = {
        {{-380, -222}, true}, {{-381, -222}, false}, {{381, -222}, true}, {{382, -222}, false},
        {{0, -269}, true},    {{0, -270}, false},    {{0, -176}, true},   {{0, -175}, false},
    };
    for (const Case& c : cases) {
        start();
        carry(kAtHome, c.drop);
        engine::Node* at = pieceAt(C + (c.stays ? c.drop : kAtHome));
        EXPECT_NE(at, nullptr) << "dropped at C + (" << c.drop.x << ", " << c.drop.y << ")";
        EXPECT_EQ(audible("dragon_pui.mp3"), 1);
    }
}

// Only "@" and "神龙" both in the tray with "@" strictly left of the word
// call the dragon; the balls count for nothing either way.
TEST_F(DragonTest, OnlyAtLeftOfTheWordInTheTrayCallsTheDragon) {
    struct Case {
        const char* what;
        std::vector<std::pair<Vec2, Vec2>> moves; // from home, to (offsets from C)
        bool dragon;
    };
    using Moves = std::vector<std::pair<Vec2, Vec2>>;
    const Vec2 kBeadHomes[7] = {{-93, 76}, {57, 76}, {217, 76}, {373, 76}, {-33, -65}, {139, -65}, {309, -65}};
    // The seven balls side by side fill the tray from its left end to C.x + 268.
    Moves balls;
    for (int i = 0; i < 7; ++i) balls.push_back({kBeadHomes[i], {-356.0f + 96 * i, -222}});
    Moves ballsAndAtDragon = balls;
    ballsAndAtDragon.push_back({kAtHome, {330, -180}});
    ballsAndAtDragon.push_back({kWordHome, {339, -250}});

    const Case cases[] = {
        {"an empty tray", {}, false},
        {"@神龙", {{kAtHome, {-100, -222}}, {kWordHome, {60, -222}}}, true},
        {"神龙@", {{kAtHome, {200, -222}}, {kWordHome, {0, -222}}}, false},
        {"@ above 神龙, same x", {{kAtHome, {0, -180}}, {kWordHome, {0, -250}}}, false},
        {"only @", {{kAtHome, {-100, -222}}}, false},
        {"@神龙 with the word one point out", {{kAtHome, {-100, -222}}, {kWordHome, {340, -222}}}, false},
        {"the seven balls", balls, false},
        {"the seven balls and @神龙", ballsAndAtDragon, true},
    };
    for (const Case& c : cases) {
        start();
        for (const auto& [from, to] : c.moves) carry(from, to);
        EXPECT_EQ(pressCallsTheDragon(), c.dragon) << c.what;
        frames(60 * 3 + 20);
        EXPECT_TRUE(level()->getIsGameOver()) << c.what;
        EXPECT_EQ(level()->getPGameWin() != nullptr, c.dragon) << c.what;
    }
}

// Where a ball and "@" lie on each other, the touch takes the ball, earlier
// in the order, though "@" is drawn over it.
TEST_F(DragonTest, OfTwoOverlappingPiecesTheEarlierIsTaken) {
    carry(kBead1Home, {-300, -222});
    carry(kAtHome, {-290, -222});
    carry({-295, -222}, {-95, -222});
    EXPECT_NE(pieceAt(C + Vec2{-100, -222}), nullptr); // the ball, moved by 200
    EXPECT_NE(pieceAt(C + Vec2{-290, -222}), nullptr); // "@" where it was
}

// Every touch end sends back what lies outside the tray, a piece already on
// its way too: it starts again from where it is and still lands at home,
// never past it. Caught on its way, it stays in the finger.
TEST_F(DragonTest, APieceOnItsWayHomeLandsThereAndCanBeCaught) {
    engine::Node* at = pieceAt(C + kAtHome);
    ASSERT_NE(at, nullptr);
    const Vec2 drop{-95, -60};

    // dropped outside the tray, and another touch ends while it springs back
    down(0, C + kAtHome);
    move(0, C + drop);
    up(0, C + drop);
    frames(12);
    ASSERT_NE(at->getPosition(), C + kAtHome);
    tap(C + Vec2{-200, -130}); // nothing there
    frames(40);
    EXPECT_EQ(at->getPosition(), C + kAtHome);

    // caught on its way, held still for a second
    down(0, C + kAtHome);
    move(0, C + drop);
    up(0, C + drop);
    frames(6);
    const Vec2 caught = at->getPosition();
    ASSERT_NE(caught, C + kAtHome);
    down(0, caught);
    frames(60);
    EXPECT_EQ(at->getPosition(), caught);
    up(0, caught);
    frames(40);
    EXPECT_EQ(at->getPosition(), C + kAtHome);
}
