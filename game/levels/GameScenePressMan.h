// Level 3: a man pressed under a mountain that weighs "1000kg".
//
// The player has 10 seconds. Dragging the block of zeros down off the weight
// label (below 35 % of the screen height) leaves "1kg": the mountain shakes
// and explodes and the man comes out laughing. If the time runs out first,
// the man dies.
#pragma once

#include "game/framework/GameScene.h"

class GameScenePressMan : public GameScene {
public:
    static GameScenePressMan* create();
    bool init() override;
    const char* className() const override { return "GameScenePressMan"; }

    void initScene() override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    virtual void manWinAnimation();
    virtual void mountaionBoomAnimation();
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();
    void overTime(float dt);

protected:
    GameScenePressMan() = default;

private:
    // The zeros were thrown away or the time ran out; the two endings exclude each other.
    bool isDecided_ = false;
    // Owned by the sprite batch.
    engine::Sprite* wordDigit_ = nullptr;
    engine::Sprite* wordZeros_ = nullptr;
    engine::Sprite* wordUnit_ = nullptr;
    engine::Sprite* mountain_ = nullptr;
    engine::Sprite* pressedHead_ = nullptr;
};
