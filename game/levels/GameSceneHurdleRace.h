// Level 21: the hurdle race.
//
// A runner approaches a hurdle by himself; the screen takes no touches. How
// the device is held when he reaches the hurdle (6 s in) decides: lying flat
// with the screen facing down, he crawls under it and the level is won;
// held any other way, he crashes into it, an explosion follows and the level
// is lost.
#pragma once

#include "game/framework/GameScene.h"

class GameSceneHurdleRace : public GameScene {
public:
    static GameSceneHurdleRace* create();
    bool init() override;
    const char* className() const override { return "GameSceneHurdleRace"; }

    void initScene() override;
    void onAcceleration(const engine::Acceleration& sample) override;

    void ChangePost();
    void updatePost(float dt);
    void bomb();
    void creep();

protected:
    GameSceneHurdleRace() = default;

private:
    // Owned by the level layer. The runner's user data is the level's state
    // (see the .cpp).
    engine::Sprite* hurdle_ = nullptr;
    engine::Sprite* runner_ = nullptr;
    engine::Sprite* explosion_ = nullptr;
};
