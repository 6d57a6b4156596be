// Level 15: the rising balloon.
//
// A balloon with a lock, an "unlock this level" label and a "tap here" box
// hanging below it rises from under the screen for 8 s. Tapping the box wins
// at once. Tapping the label lets the balloon fly off and burst, tapping its
// see-through shine bursts it at once, and waiting until the rise ends bursts
// it too: every burst loses. The balloon and the lock do nothing.
#pragma once

#include "game/framework/GameScene.h"

namespace engine {
class Menu;
}

class GameSceneBalloon : public GameScene {
public:
    static GameSceneBalloon* create();
    bool init() override;
    const char* className() const override { return "GameSceneBalloon"; }

    void initScene() override;

    virtual void callThing(engine::Ref* sender);
    virtual void overTime();
    virtual void balloonBoomAnimation();
    virtual void dropDownSolutionBoxAndHereBoxAnimation();
    virtual void dropDownHereBoxAnimation();
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    GameSceneBalloon() = default;

private:
    engine::Menu* group() const;

    // Set by the first deciding tap or by the end of the rise.
    bool isDecided_ = false;
};
