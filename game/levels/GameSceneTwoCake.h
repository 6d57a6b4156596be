// Level 8: two cakes for the boy.
//
// A boy on the left with a big cake, a girl on the right with a small cake,
// an apple and a pear; the instruction asks for two cakes for the boy and no
// crying. Dragging the girl's food to the boy makes her cry, dragging the big
// cake to her makes him cry: both lose. Pulling the big cake apart with two
// fingers splits it, the boy smiles and the level is won.
//
// The level reads whole touch sets (multi-touch); its single-touch sign-up
// only keeps the base's touch gate and does nothing of its own.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "game/framework/GameScene.h"

class GameSceneTwoCake : public GameScene {
public:
    static GameSceneTwoCake* create();
    bool init() override;
    const char* className() const override { return "GameSceneTwoCake"; }

    void initScene() override;
    void multiTouchBegan(const engine::TouchSet& touches) override;
    void multiTouchMoved(const engine::TouchSet& touches) override;
    void multiTouchEnded(const engine::TouchSet& touches) override;

    void happy();

protected:
    GameSceneTwoCake() = default;

private:
    // The cake comes apart: the split frames, then the boy smiles.
    void split();
    // A child starts crying over a wrong drop; the first cry ends the level.
    void cry(engine::Sprite* face, const char* first, const char* second);

    // Owned by the sprite batch.
    engine::Sprite* boyFace_ = nullptr;
    engine::Sprite* girlFace_ = nullptr;
    engine::Sprite* bigCake_ = nullptr;
    engine::Sprite* boyBody_ = nullptr;
    engine::Sprite* girlBody_ = nullptr;
    engine::Sprite* smallCake_ = nullptr;
    engine::Sprite* pear_ = nullptr;
    engine::Sprite* apple_ = nullptr;
    engine::Sprite* bigCakeLeft_ = nullptr;
    engine::Sprite* bigCakeRight_ = nullptr;
    engine::Label* instructionLabel_ = nullptr;
    // The first two touches that began on the big cake, and where they began.
    // Held, so that a touch cancelled while recorded never dangles.
    engine::RefPtr<engine::Touch> firstCakeTouch_;
    engine::RefPtr<engine::Touch> secondCakeTouch_;
    engine::Vec2 firstCakeStart_;
    engine::Vec2 secondCakeStart_;
    // A wrong drop has been made: the loss is on its way.
    bool isCrying_ = false;
};
