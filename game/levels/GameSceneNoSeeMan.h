// Level 11: a man with a gun aimed at him and a bomb under a cloth.
//
// Keeping a finger on the man hides him; held for 90 frame updates in a row
// the level is won. Tapping the gun shoots him; pulling the cloth off the
// bomb sets it off: both lose.
#pragma once

#include "game/framework/GameScene.h"

class GameSceneNoSeeMan : public GameScene {
public:
    static GameSceneNoSeeMan* create();
    bool init() override;
    const char* className() const override { return "GameSceneNoSeeMan"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void update(float dt) override;

    void bumb();
    void shootButtle();

protected:
    GameSceneNoSeeMan() = default;

private:
    // A losing sequence (the shot or the explosion) has started.
    bool isDecided_ = false;
    // Frame updates in a row during which the man has been held.
    int holdFrames_ = 0;
    // Owned by the sprite batch. The cloth, the gun and the man carry the
    // kit's drag marks: resting, or held (the cloth grabbed, the gun fired,
    // the man under the finger).
    engine::Sprite* cloth_ = nullptr;
    engine::Sprite* gun_ = nullptr;
    engine::Sprite* bullet_ = nullptr;
    engine::Sprite* bomb_ = nullptr;
    engine::Sprite* man_ = nullptr;
    engine::Vec2 clothHome_;
};
