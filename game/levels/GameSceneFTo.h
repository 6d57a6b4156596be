// Level 1: a fu card between two firecrackers.
//
// Tapping the middle of a firecracker is the trap: both swell, explode and the
// level is lost. Turning the device (accelerometer y above 0.7) wins. Every
// 8 s a hint sprite pulses and turns over to suggest the movement.
#pragma once

#include "game/framework/GameScene.h"

class GameSceneFTo : public GameScene {
public:
    static GameSceneFTo* create();
    bool init() override;
    const char* className() const override { return "GameSceneFTo"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void onAcceleration(const engine::Acceleration& sample) override;

    void promptTime(float dt);
    virtual void callEffect();
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    GameSceneFTo() = default;

private:
    // Set once a firecracker was hit or the device turned; nothing changes after.
    bool isDecided_ = false;
    // Owned by the sprite batch.
    engine::Sprite* firecrackerLeft_ = nullptr;
    engine::Sprite* firecrackerRight_ = nullptr;
    engine::Sprite* fuCard_ = nullptr;
    engine::Sprite* teachingSprite_ = nullptr;
};
