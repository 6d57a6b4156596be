// Level 43: the nail in the hand.
//
// A man has a nail stuck in his left hand and a knife in his right hand. A tap
// on the hands makes him act: with the knife still in his hand he digs at the
// nail, cuts his hand and the level is lost. A sideways shake of the device
// makes him drop the knife; the same tap then pulls the nail out with the bare
// hand and the level is won. One tap decides; there is no timer.
//
// The right hand's node tag is the level's state: 0 while it holds the knife,
// 1 once the knife fell. The accelerometer stays on until the knife drops.
#pragma once

#include "engine/base/RefPtr.h"
#include "game/framework/GameScene.h"

class Level_23 : public GameScene {
public:
    static Level_23* create();
    bool init() override;
    const char* className() const override { return "Level_23"; }

    void initScene() override;
    void multiTouchBegan(const engine::TouchSet& touches) override;
    void multiTouchEnded(const engine::TouchSet& touches) override;
    void multiTouchCancelled(const engine::TouchSet& touches) override { multiTouchEnded(touches); }
    void onAcceleration(const engine::Acceleration& sample) override;

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    Level_23() = default;

private:
    // The knife leaves the right hand and spins away.
    void dropKnife();

    // Owned by the sprite batch.
    engine::Sprite* lead_ = nullptr;
    engine::Sprite* rightHand_ = nullptr;
    engine::Sprite* leftHand_ = nullptr;
    engine::Sprite* body_ = nullptr;
    // Up to two touches that began on the left hand. Held, so that a finger
    // the level stops hearing about never dangles.
    engine::RefPtr<engine::Touch> firstFinger_;
    engine::RefPtr<engine::Touch> secondFinger_;
};
