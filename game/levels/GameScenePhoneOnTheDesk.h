// Level 20: phone on the desk.
//
// A hand holds a phone above a desk; the task is to put the phone down. The
// solution is to lay the real device flat on a table, screen up, and leave
// it still for a moment: two ticks of the one-second timer with no reading
// out of the flat window in between. Tapping the hand makes it let go: the
// phone falls, breaks and the level is lost.
#pragma once

#include "game/framework/GameScene.h"

class GameScenePhoneOnTheDesk : public GameScene {
public:
    static GameScenePhoneOnTheDesk* create();
    bool init() override;
    const char* className() const override { return "GameScenePhoneOnTheDesk"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void onAcceleration(const engine::Acceleration& sample) override;

    void updateCount(float dt);
    void FallDown();

protected:
    GameScenePhoneOnTheDesk() = default;

private:
    // Seconds counted since the device was last seen out of the flat window.
    int flatSeconds_ = 0;
    // Owned by the sprite batch. The hand's tag: 1 holding, 2 let go.
    engine::Sprite* hand_ = nullptr;
    engine::Sprite* phone_ = nullptr;
};
