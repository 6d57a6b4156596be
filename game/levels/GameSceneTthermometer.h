// Level 23: the thermometer.
//
// The hero stands outdoors in the cold beside a thermometer; keep him
// outside. Every 6 s the temperature falls a step, and at the fourth step
// down he runs indoors: lost. A finger resting on the thermometer at a check
// warms it one step, but only rubbing it hard wins: once rubbed enough, it
// climbs by itself to the top and the hero stays out.
#pragma once

#include "engine/base/RefPtr.h"
#include "game/framework/GameScene.h"

#include <array>
#include <vector>

class GameSceneTthermometer : public GameScene {
public:
    static GameSceneTthermometer* create();
    bool init() override;
    const char* className() const override { return "GameSceneTthermometer"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    void UpdateTime(float dt);
    void UpdateCount(float dt);
    void ChangeState();

protected:
    GameSceneTthermometer() = default;

private:
    enum TouchState { kIdle = 1, kHolding = 2, kRubbing = 3 };

    void wobble();
    void letItSnow();
    void warmUp();
    void checkTheCold();

    int step_ = 1;             // the temperature step, −3 to 4
    int touchState_ = kIdle;
    float rubTotal_ = 0;       // finger travel on the thermometer / 10
    bool isRubbed_ = false;    // set once, never cleared
    int rubWindow_ = 0;        // seconds of rubbing since the last wipe
    bool rubWindowRuns_ = false;
    int ticks_ = 0;
    std::vector<engine::RefPtr<engine::Sprite>> snowflakes_;
    // Owned by the sprite batch.
    std::array<engine::Sprite*, 3> frost_{};
    std::array<engine::Sprite*, 3> snow_{};
    engine::Sprite* thermometer_ = nullptr;
    engine::Sprite* hero_ = nullptr;
    engine::Sprite* bubble_ = nullptr;
};
