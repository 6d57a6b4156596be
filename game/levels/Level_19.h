// Level 37: the shark.
//
// A helicopter carrying a crying child flies in over 8 s above a sea where a
// shark waits; the child's father stands on the shore. The share prompt that
// blinks above the HUD's share button is this level's own picture and the
// hidden tool: dragged onto the shark's eye before the helicopter arrives, it
// stuns the shark, which sinks, the father shouts, and on arrival the child
// jumps down to him. Without it the shark leaps up and eats the child. The
// shark can be dragged about within the bay, and the father hops when tapped.
#pragma once

#include "game/framework/GameScene.h"

namespace engine {
class Label;
}

class Level_19 : public GameScene {
public:
    static Level_19* create();
    bool init() override;
    const char* className() const override { return "Level_19"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void update(float dt) override;

    void planeReach();
    void eatActor();
    void hadEat();
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    Level_19() = default;

private:
    void keepSharkInTheBay();
    void stunShark();

    // All owned by the scene graph: the sprite batch, the helicopter (kid,
    // rotor), the shark (its faces) or the level layer (prompt, ticker). The
    // drag marks of the shark, the father and the prompt are their user data.
    engine::Sprite* shark_ = nullptr;
    engine::Sprite* kid_ = nullptr;
    engine::Sprite* dad_ = nullptr;
    engine::Sprite* helicopter_ = nullptr;
    engine::Sprite* rotor_ = nullptr;
    engine::Sprite* levelSign_ = nullptr;
    engine::Sprite* sharkLaugh_ = nullptr;
    engine::Sprite* sharkDizzy_ = nullptr;
    engine::Sprite* sharkEye_ = nullptr;
    engine::Sprite* sharePrompt_ = nullptr;
    // Where the HUD shows its own share prompt, in the level's space.
    engine::Vec2 promptHome_{125, 142};
    engine::Label* tickerLabel_ = nullptr;
    // The prompt has reached the shark's eye.
    bool hasSound_ = false;
};
