// Level 45, five in a row: the board and its geometry, the professor's reply
// to every green move, drops that send a piece back, and what a touch may
// move, also when the turn's clock runs out.
#include "game/framework/ModalLayer4GameOver.h"
#include "game/levels/Level_18.h"
#include "test_framework_fixture.h"

#include <string>

using engine::Vec2;

namespace {

class GoBangTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"gobang_match.txt"});
        restart();
    }

    void restart() {
        run(LevelControler::shareControler()->getSceneByTag(45));
        ASSERT_NE(game(), nullptr);
        frames(90); // the professor's opening and the first green piece
        audio->clearEvents();
    }

    static Level_18* game() { return dynamic_cast<Level_18*>(level()); }
    // The batch's sprites: the player's green piece (the only green sprite
    // until it is placed), the blue piece.
    static engine::Sprite* green() {
        return spriteWhere([](engine::Sprite* s) { return s->getTag() == 1; });
    }
    static engine::Sprite* blue() {
        auto& cache = engine::SpriteFrameCache::instance();
        return spriteWhere([&](engine::Sprite* s) {
            return s->spriteFrame() == cache.findFrame("blue_1.png") ||
                   s->spriteFrame() == cache.findFrame("blue_2.png");
        });
    }
    template <class Test> static engine::Sprite* spriteWhere(Test test) {
        for (engine::Node* child : level()->getActors()->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && test(s)) return s;
        return nullptr;
    }
    static bool lostDialogShows() {
        for (engine::Node* child : level()->children())
            if (dynamic_cast<ModalLayer4GameOver*>(child)) return true;
        return false;
    }
    static int secondsLeft() {
        for (engine::Node* child : level()->children())
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString().rfind("00:", 0) == 0)
                return label->getTag();
        return -1;
    }

    // Drags from a point to another (both from C) and lets `after` frames pass.
    void drag(Vec2 from, Vec2 to, int after = 2) {
        down(0, centre() + from);
        move(0, centre() + (from + to) * 0.5f);
        move(0, centre() + to);
        up(0, centre() + to);
        frames(after);
    }
    static Vec2 cell(int x, int y) { return {73.0f * x - 209, 68.0f * y - 248}; }

    const Vec2 kGreenInHand{305, -193};
    const Vec2 kGreenHome{304, -220};
    const Vec2 kBlueRest{350, -281};
};

} // namespace

TEST_F(GoBangTest, TheBoardStartsWithTheFourteenPrintedPiecesAndRefusesTakenOrOutsideCells) {
    Level_18::GoBang board;
    int green = 0, yellow = 0;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            green += board.at(x, y) == Level_18::Green;
            yellow += board.at(x, y) == Level_18::Yellow;
        }
    EXPECT_EQ(green, 8);
    EXPECT_EQ(yellow, 6);
    EXPECT_EQ(board.at(6, 0), Level_18::Green);
    EXPECT_EQ(board.at(2, 3), Level_18::Yellow);

    const struct {
        int x, y;
        bool takes;
    } cases[] = {{-1, 0, false}, {7, 0, false}, {0, -1, false}, {0, 7, false}, {3, 3, false},
                 {1, 2, false},  {0, 0, true},  {6, 6, true},   {2, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.x << ", " << c.y);
        EXPECT_EQ(board.addChessman(Level_18::Yellow, c.x, c.y), c.takes);
    }
    EXPECT_EQ(board.at(2, 4), Level_18::Yellow);
    EXPECT_FALSE(board.addChessman(Level_18::Green, 2, 4)) << "a cell is taken once";
}

// Cells are 73 × 68 from the board's lower-left corner at C + (-245, -282);
// left of or below it the column or row is negative.
TEST_F(GoBangTest, PointsFallIntoTheCellsOfTheBoard) {
    const struct {
        Vec2 at; // from C
        int x, y;
    } cases[] = {
        {{-245, -282}, 0, 0}, {{-246, -282}, -1, 0}, {{-245, -283}, 0, -1}, {{-172.5f, -214.5f}, 0, 0},
        {{-172, -214}, 1, 1}, {{-209, -248}, 0, 0},  {{229, 160}, 6, 6},    {{266, 194}, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "C + (" << c.at.x << ", " << c.at.y << ")");
        const Level_18::Cell got = game()->convertToCoordinate(centre() + c.at);
        EXPECT_EQ(got.x, c.x);
        EXPECT_EQ(got.y, c.y);
    }
    EXPECT_EQ(game()->convertToPoint(2, 4), centre() + cell(2, 4));
}

// Wherever the green piece goes, the professor completes a five: (1, 5)
// while it is free, else (6, 5), else (2, 6).
TEST_F(GoBangTest, AnyGreenMoveOnAFreeCellIsAnsweredWithAFive) {
    const struct {
        int x, y;           // the player's cell
        int replyX, replyY; // the professor's
    } cases[] = {{0, 0, 1, 5}, {6, 6, 1, 5}, {1, 5, 6, 5}, {6, 5, 1, 5}, {2, 6, 1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "green on " << c.x << ", " << c.y);
        restart();
        drag(kGreenInHand, cell(c.x, c.y));
        EXPECT_EQ(game()->board().at(c.x, c.y), Level_18::Green);
        EXPECT_EQ(game()->board().at(c.replyX, c.replyY), Level_18::Yellow);
        EXPECT_EQ(audible("gobang_heiheiheiheihei.mp3"), 1);
        EXPECT_TRUE(level()->getIsGameOver());
        frames(5 * 60 + 20);
        EXPECT_TRUE(lostDialogShows());
    }
}

// A drop on a taken cell (the professor's trap piece, a printed piece) or off
// the board sends the piece back; the turn goes on with it.
TEST_F(GoBangTest, ADropOnATakenCellOrOffTheBoardSendsTheGreenPieceBack) {
    const Vec2 drops[] = {cell(2, 4), cell(3, 3), cell(1, 2), {-300, 0}};
    for (Vec2 drop : drops) {
        SCOPED_TRACE(::testing::Message() << "dropped at C + (" << drop.x << ", " << drop.y << ")");
        restart();
        engine::Sprite* piece = green();
        ASSERT_NE(piece, nullptr);
        drag(kGreenInHand, drop, 70);
        EXPECT_EQ(piece->getPosition(), centre() + kGreenHome);
        EXPECT_FALSE(level()->getIsGameOver());
        EXPECT_TRUE(level()->getIsTouchAvailable());
        drag(kGreenHome, cell(0, 0));
        EXPECT_EQ(piece->getPosition(), centre() + cell(0, 0)) << "the same piece, played again";
        EXPECT_EQ(game()->board().at(0, 0), Level_18::Green);
    }
}

// A touch far from both pieces moves nothing, and the blue piece dropped 40
// points from the trap goes back to its place while the clock runs on.
TEST_F(GoBangTest, TouchesAwayFromThePiecesAndNearMissesMoveNothingForGood) {
    engine::Sprite* piece = green();
    engine::Sprite* trick = blue();
    ASSERT_NE(trick, nullptr);
    drag({100, 0}, cell(0, 0));
    EXPECT_EQ(piece->getPosition(), centre() + kGreenInHand);
    EXPECT_EQ(trick->getPosition(), centre() + kBlueRest);
    EXPECT_EQ(game()->board().at(0, 0), Level_18::Empty);

    const int before = secondsLeft();
    drag(kBlueRest, cell(2, 4) + Vec2{40, 0}, 90);
    EXPECT_EQ(trick->getPosition(), centre() + kBlueRest);
    EXPECT_EQ(trick->spriteFrame(), engine::SpriteFrameCache::instance().findFrame("blue_1.png"));
    EXPECT_FALSE(level()->getIsGameOver());
    EXPECT_LT(secondsLeft(), before);
    EXPECT_TRUE(level()->getIsTouchAvailable());
}

// At 00:00 the level is over at once: the held piece stays where the finger
// had it, and later moves and the release change nothing.
TEST_F(GoBangTest, TimeRunningOutWhileHoldingAPieceLeavesItWhereItIs) {
    engine::Sprite* piece = green();
    down(0, centre() + kGreenInHand);
    move(0, centre() + cell(3, 4));
    frames(10 * 60);
    ASSERT_TRUE(level()->getIsGameOver());
    EXPECT_EQ(audible("math_time.mp3"), 1);
    move(0, centre() + cell(0, 0));
    up(0, centre() + cell(0, 0));
    EXPECT_EQ(piece->getPosition(), centre() + cell(3, 4));
    EXPECT_EQ(game()->board().at(3, 4), Level_18::Empty);
    frames(4 * 60 + 2);
    EXPECT_EQ(audible("gobang_heiheiheiheihei.mp3"), 0);
    EXPECT_TRUE(lostDialogShows());
}

// A drag the system cancels is no drop: the piece goes back to its side and
// the turn goes on (a drop there would have let the professor win).
TEST_F(GoBangTest, ACancelledDragSendsThePieceBack) {
    for (bool ofTheBluePiece : {false, true}) {
        SCOPED_TRACE(ofTheBluePiece ? "the blue piece" : "the green piece");
        restart();
        engine::Sprite* piece = ofTheBluePiece ? blue() : green();
        const Vec2 from = ofTheBluePiece ? kBlueRest : kGreenInHand;
        down(0, centre() + from);
        move(0, centre() + cell(0, 0));
        cancel(0, centre() + cell(0, 0));
        frames(70);
        EXPECT_EQ(piece->getPosition(), centre() + (ofTheBluePiece ? kBlueRest : kGreenHome));
        EXPECT_EQ(game()->board().at(0, 0), Level_18::Empty);
        EXPECT_FALSE(level()->getIsGameOver());
        EXPECT_TRUE(level()->getIsTouchAvailable());
    }
}
