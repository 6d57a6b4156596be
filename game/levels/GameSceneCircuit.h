// Level 10: a lamp in a broken circuit.
//
// A short wire lies at the top of the picture; dragged into the gap of the
// circuit it lights the lamp, a spark blinks and the level is won. Meanwhile
// the screen turns white: from 5 s on a white cover fades in over 15 s, and
// when it is complete the level is lost.
#pragma once

#include "engine/scene/LayerColor.h"
#include "game/framework/GameScene.h"

class GameSceneCircuit : public GameScene {
public:
    static GameSceneCircuit* create();
    bool init() override;
    const char* className() const override { return "GameSceneCircuit"; }

    void initScene() override;
    void touchMoved(engine::Touch* touch) override;

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    GameSceneCircuit() = default;

private:
    // The wire was placed or the cover completed.
    bool isDecided_ = false;
    // Owned by the sprite batch.
    engine::Sprite* lamp_ = nullptr;
    engine::Sprite* barPiece_ = nullptr;
    // Owned by the HUD, above everything of it.
    engine::LayerColor* whiteCover_ = nullptr;
};
