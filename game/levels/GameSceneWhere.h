// Level 16: the four fans.
//
// Four fans lie about the picture, each at its own angle; the question shows
// as a HUD tip. Touches stay closed for about six seconds, until the "find"
// sign has popped up and pulsed. Touching a fan drops it out of the picture
// with a spin and loses the level with that fan's own text. No touch wins:
// the level is passed only by the HUD's skip.
#pragma once

#include "engine/base/RefPtr.h"
#include "game/framework/GameScene.h"

#include <array>
#include <vector>

class GameSceneWhere : public GameScene {
public:
    static GameSceneWhere* create();
    bool init() override;
    const char* className() const override { return "GameSceneWhere"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;

    // The end of the find sign's pulse: touches open.
    void callback();

protected:
    GameSceneWhere() = default;

private:
    // The four fans in creation order (fan i has tag i), held for the level's life.
    std::vector<engine::RefPtr<engine::Sprite>> fans_;
    std::array<engine::Vec2, 4> fanPositions_{};
    std::array<int, 4> fanAngles_{40, -10, 10, 0};
};
