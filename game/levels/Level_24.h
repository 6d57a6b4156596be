// Level 35: the running race.
//
// A boy and a girl race one lap of an oval track to a finish flag on the
// bottom straight; the girl always runs faster (2.5 s for the lap against his
// 3.0 s). Whoever touches the flag first decides: the boy wins the level, the
// girl loses it. Before a race the boy can be dragged a little way down from
// his start, which swaps the lanes for it; during the race the flag can be
// slid up or down, out of one lane. A race in which neither touches the flag
// can be run again.
#pragma once

#include "game/framework/GameScene.h"

namespace engine {
class LayerColor;
}

class Level_24 : public GameScene {
public:
    static Level_24* create();
    bool init() override;
    const char* className() const override { return "Level_24"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void update(float dt) override;

    // Both runners from the start of their lanes; swapped, the boy runs the inner one.
    void StartRun(bool swapped);
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    Level_24() = default;

private:
    // The runner who touched the flag first laughs, the other one cries; then the level ends.
    void finish(engine::Sprite* winner, engine::Sprite* loser);

    // Owned by the sprite batch; the flag's handle by the level layer. The
    // runners' and the handle's user data: kResting, or kHeld (the boy
    // picked for a race, the handle being slid).
    engine::Sprite* boy_ = nullptr;
    engine::Sprite* girl_ = nullptr;
    engine::Sprite* finishFlag_ = nullptr;
    engine::LayerColor* flagHandle_ = nullptr;
    // Where the next race puts the runners back, as offsets from C.
    engine::Vec2 boyHome_{398, 192};
    engine::Vec2 girlHome_{404, 144};
    bool isSwapped_ = false;
};
