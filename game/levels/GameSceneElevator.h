// Level 14: the elevator.
//
// An elevator car stands in its shaft beside an up and a down button.
// Pressing a button is the trap: the car shakes, a skeleton shows up and the
// level is lost. Pushing the car itself up with a finger, above 90 % of the
// window's height, sends it off the top and wins.
#pragma once

#include "game/framework/GameScene.h"

class GameSceneElevator : public GameScene {
public:
    static GameSceneElevator* create();
    bool init() override;
    const char* className() const override { return "GameSceneElevator"; }

    void initScene() override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    virtual void callBack();
    virtual void ghostAnimation();
    virtual void callEffect();
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    GameSceneElevator() = default;

private:
    // Set once a button was pressed or the car sent up; nothing changes after.
    bool isDecided_ = false;
    // Owned by the sprite batch; starts at C + (0, −59).
    engine::Sprite* elevatorCar_ = nullptr;
};
