// Level 30: the basketball.
//
// A player at the left is to shoot the ball into the hoop on the right, but
// the hoop's board stands up high on a stone, out of his reach. Tapping the
// player shoots at once: the ball only bounces and rolls under the hoop, and
// the level is lost, however the board was slid up or down. Tapping the
// stone four times within one second breaks it: the board falls over, its
// hoop comes down to the floor, and the next shot rolls into it: won.
#pragma once

#include "game/framework/GameScene.h"

namespace engine {
class Label;
}

class Level_15 : public GameScene {
public:
    static Level_15* create();
    bool init() override;
    const char* className() const override { return "Level_15"; }

    void initScene() override;
    void update(float dt) override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    // The level's own flow ends it directly; these two stay for its interface.
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();
    void BallMove();
    void BallRun();
    void updateTime(float dt);

protected:
    Level_15() = default;

private:
    // User values of the player (resting, pressed) and of the board (resting,
    // following any finger that moves over it).
    static constexpr int kIdle = 1;
    static constexpr int kPressed = 2;
    static constexpr int kDraggable = 2;

    bool isBuilt() const;
    engine::FiniteTimeAction* rollToTheStone() const;

    // Owned by the sprite batch, the label by the level layer.
    engine::Sprite* player_ = nullptr;
    engine::Vec2 playerHome_;
    engine::Sprite* ball_ = nullptr;
    engine::Sprite* stone_ = nullptr;
    engine::Sprite* board_ = nullptr;
    engine::Sprite* loseMarkA_ = nullptr;
    engine::Sprite* loseMarkB_ = nullptr;
    engine::Label* infoLabel_ = nullptr;
    // Taps on the stone since the last one-second tick.
    int stoneTaps_ = 0;
    bool isBoardDown_ = false;
};
