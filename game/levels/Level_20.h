// Level 26: which weapon opens the watermelon?
//
// The hero holds a watermelon in both hands; five weapons lie on the table
// below him (firecracker, gun, bomb, bow, boomerang). Every weapon hurts the
// hero and loses, and so does a tap on the melon or on his shoulders, which
// are the places the weapons aim at. The answer is the hero's own (bald,
// shining) head: a touch that ends on the top of it makes him butt the melon;
// the first butt cracks it, the second splits it and wins.
#pragma once

#include "game/framework/GameScene.h"

class Level_20 : public GameScene {
public:
    static Level_20* create();
    bool init() override;
    const char* className() const override { return "Level_20"; }

    // Not used by the level's own flow, which ends the level from its scripts.
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void onAcceleration(const engine::Acceleration& sample) override;

    void eEffect();
    void CryEffect();
    void boomEffect();

protected:
    Level_20() = default;

private:
    void fireFirecracker();
    void fireGun();
    void fireBomb();
    void fireBow();
    void fireBoomerang();
    void headButt();
    engine::FiniteTimeAction* heroBlackened();
    engine::FiniteTimeAction* heroCries(double after);

    // Owned by the sprite batch. A weapon's and the hero's user data is 1
    // (idle) or 2 (a touch began on it).
    engine::Sprite* hero_ = nullptr;
    engine::Sprite* watermelon_ = nullptr;
    engine::Sprite* melonCrack_ = nullptr;
    engine::Sprite* leftHand_ = nullptr;
    engine::Sprite* rightHand_ = nullptr;
    engine::Sprite* firecracker_ = nullptr;
    engine::Sprite* gun_ = nullptr;
    engine::Sprite* bomb_ = nullptr;
    engine::Sprite* bow_ = nullptr;
    engine::Sprite* boomerang_ = nullptr;
    engine::Sprite* bullet_ = nullptr;
    engine::Sprite* gunBlood_ = nullptr;
    engine::Sprite* bowString_ = nullptr;
    engine::Sprite* arrow_ = nullptr;
    engine::Sprite* arrowBlood_ = nullptr;
    int headButtCount_ = 0;
};
