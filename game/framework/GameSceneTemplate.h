// The fallback level for every tag that has no level of its own: one
// background picture, and any tap wins.
#pragma once

#include "game/framework/GameScene.h"

class GameSceneTemplate : public GameScene {
public:
    static GameSceneTemplate* create();
    // A new scene holding a new template level.
    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "GameSceneTemplate"; }

    void initScene() override;
    void touchEnded(engine::Touch* touch) override;

protected:
    GameSceneTemplate() = default;
};
