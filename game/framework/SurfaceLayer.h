// The floating "+N" feedback: every change of coins or strategy points flies
// in as a big golden label from the lower right corner to its counter, and the
// counter is refreshed when it lands.
//
// It learns of changes by polling the change counters of GameConfig once a
// frame (and clearing them), so whatever adds coins or points — a level, a
// dialog, a host callback — shows up on the next such layer on screen.
// Changes made within one frame add up to one label. Inside a level scene the
// HUD's counters are refreshed on landing; elsewhere the label only flies.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

class GameScene;

class SurfaceLayer : public engine::Layer {
public:
    static SurfaceLayer* create();
    bool init() override;
    const char* className() const override { return "SurfaceLayer"; }

    void update(float dt) override;

    void addScoreActionEnd(engine::Node* label);
    void addStrategyActionEnd(engine::Node* label);
    void reduceLife();

    // Where the labels land: the HUD's coin and strategy counters.
    static constexpr engine::Vec2 kScoreTarget{130, 590};
    static constexpr engine::Vec2 kStrategyTarget{60, 430};

protected:
    SurfaceLayer() = default;

private:
    void fly(int amount, engine::Vec2 target, void (SurfaceLayer::*landed)(engine::Node*));
    GameScene* parentLevel() const;
};
