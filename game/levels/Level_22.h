// Level 36: the dragon.
//
// Seven dragon balls and two word pieces lie above a tray, the title says
// "召唤神龙" (summon the dragon) and a button waits on the left. Pieces are
// dragged into the tray (one dropped with any part outside springs back
// home) and the button is pressed once. The balls are the trap: the dragon
// comes only to "@神龙" — "@" and the word piece "神龙" both wholly in the
// tray, "@" on the left. Anything else calls a man, and the level is lost.
#pragma once

#include "game/framework/GameScene.h"

#include <array>

class Level_22 : public GameScene {
public:
    static Level_22* create();
    bool init() override;
    const char* className() const override { return "Level_22"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    // The whole unscaled sprite lies in the tray.
    bool inSide(engine::Sprite* sprite) const;
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    Level_22() = default;

private:
    static constexpr std::size_t kPieceCount = 9;
    // The draggable pieces in the order every scan takes them: the seven
    // balls, the word piece, "@" (an earlier piece wins where two overlap).
    std::array<engine::Sprite*, kPieceCount> pieces() const;
    // The button pressed: the dragon or the man shows up and the level ends.
    void pressButton();

    // All owned by the sprite batch. The pieces' and the button's user
    // data: kResting, or kHeld (picked by the touch that went down on it).
    engine::Sprite* wordPieceA_ = nullptr;
    engine::Sprite* wordPieceB_ = nullptr;
    engine::Sprite* button_ = nullptr;
    engine::Sprite* atPiece_ = nullptr;
    engine::Sprite* man_ = nullptr;
    engine::Sprite* dragon_ = nullptr;
    std::array<engine::Sprite*, 7> beads_{};
    // Where each piece springs back to, in the order of pieces().
    std::array<engine::Vec2, kPieceCount> homes_{};
    bool isSolved_ = false;
    bool isButtonPressed_ = false;
};
