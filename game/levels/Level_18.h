// Level 45: five in a row against the professor.
//
// A 7 × 7 board: the player takes green pieces one at a time from the lead's
// bowl, the professor answers with yellow. Ordinary play cannot win: the
// professor already threatens three fives, and whatever free cell the player
// takes, his reply completes one of them. Nothing ever checks for a green five.
// The trick is the blue piece lying by the lead's bowl: dropped on the yellow
// piece at (2, 4) it turns that piece green and completes the green diagonal.
// Each green turn lasts 10 seconds; running out of time loses.
//
// A piece sprite's tag is its chess type (1 green, 2 yellow). The pieces
// printed on the board at the start are part of the background picture.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "game/framework/GameScene.h"

class Level_18 : public GameScene {
public:
    enum ChessType { Empty = 0, Green = 1, Yellow = 2 };

    // The board, indexed [x][y]: x the column (0 left … 6 right), y the row
    // (0 bottom … 6 top).
    class GoBang {
    public:
        static constexpr int kSize = 7;
        // The pieces the background shows.
        GoBang();
        // False, changing nothing, for a cell off the board or already taken.
        bool addChessman(int type, int x, int y);
        ChessType at(int x, int y) const;

    private:
        ChessType cells_[kSize][kSize] = {};
    };

    struct Cell {
        int x, y;
    };

    static Level_18* create();
    bool init() override;
    const char* className() const override { return "Level_18"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void greenTurnCallback();
    void yellowTurnCallback();
    void recoversOperateCallback() { setIsTouchAvailable(true); }
    void timeCountdown(float dt);
    void voiceEffect();
    // The centre of a cell, and the cell a point lies in (off the board
    // gives a column or row outside 0 … 6).
    engine::Vec2 convertToPoint(int x, int y) const;
    Cell convertToCoordinate(engine::Vec2 point) const;
    // Puts the piece on the cell (the professor's pieces fly there, the
    // player's are placed at once) and hands the turn over; a cell off the
    // board or taken sends the piece back to its side. True when it was put.
    bool gobangAddChessman(engine::Sprite* piece, int x, int y, bool animate);
    bool gobangAddChessman(engine::Sprite* piece, engine::Vec2 point, bool animate);

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

    const GoBang& board() const { return board_; }

protected:
    Level_18() = default;

private:
    // The blue piece glides back to its place by the bowl.
    void restTrickPiece();
    // The piece goes back to its side's hand, then the player may go on.
    void sendBack(engine::Sprite* piece);

    GoBang board_;
    // Owned by the sprite batch.
    engine::Sprite* professor_ = nullptr;
    engine::Sprite* professorBowl_ = nullptr;
    engine::Sprite* lead_ = nullptr;
    engine::Sprite* leadBowl_ = nullptr;
    engine::Sprite* trickPiece_ = nullptr;
    engine::Sprite* trapPiece_ = nullptr;
    engine::Sprite* currentGreenPiece_ = nullptr;
    engine::Sprite* draggedPiece_ = nullptr;
    // The one touch that may move a piece. Held, so it never dangles.
    engine::RefPtr<engine::Touch> trackedTouch_;
    // Owned by the level layer; its tag is the seconds left of the green turn.
    engine::Label* timerLabel_ = nullptr;
};
