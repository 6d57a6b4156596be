// Level 39: the riverside.
//
// A boy stands thinking on the right-hand bank; a boat floats on the river
// to the left, too far away. Tapped, the boy walks to the edge and jumps:
// into the water, unless the boat is moored there. Tilting the device drifts
// the boat sideways; once it reaches the bank it glides into its mooring and
// stays, and then the boy's jump lands in it.
#pragma once

#include "game/framework/GameScene.h"

class Level_16 : public GameScene {
public:
    static Level_16* create();
    bool init() override;
    const char* className() const override { return "Level_16"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void onAcceleration(const engine::Acceleration& sample) override;
    void update(float dt) override;

    void doneJumpCallback();
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    Level_16() = default;

private:
    // Both owned by the sprite batch. The boat's user object is set (an
    // integer holding 4) once it is moored.
    engine::Sprite* boy_ = nullptr;
    engine::Sprite* boat_ = nullptr;
    // The x of the last accelerometer reading, in g.
    float tiltX_ = 0;
};
