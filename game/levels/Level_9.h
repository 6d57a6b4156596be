// Level 41: the water bottle.
//
// A capped bottle with no bottom stands under a running tap, and a thirsty
// face waits. Two fingers turn the bottle; one finger rubbing the cap works it
// loose until it pops off. Every grip of the bottle or the cap stops the
// water, and after ten grips it runs dry. The bottle upside down at a check
// wins: the water pours in through the missing bottom and the cap holds it.
// Upright without its cap at a check loses (the water runs straight through),
// and so do running dry and 50 s. Checks come 2.05 s after the bottle is let
// go and after the cap has flown off.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"
#include "game/framework/GameScene.h"

class Level_9 : public GameScene {
public:
    static Level_9* create();
    bool init() override;
    const char* className() const override { return "Level_9"; }

    void initScene() override;
    void multiTouchBegan(const engine::TouchSet& touches) override;
    void multiTouchMoved(const engine::TouchSet& touches) override;
    void multiTouchEnded(const engine::TouchSet& touches) override;
    void multiTouchCancelled(const engine::TouchSet& touches) override;

    // The water stops while something is gripped and runs again otherwise.
    void turnTap();
    // The check: upside down wins, upright without the cap loses.
    void determination();
    void timeOut(float dt);
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    Level_9() = default;

private:
    // Whether the touch, in the bottle's space, is within 80 of the cap.
    bool nearCap(const engine::Touch* touch) const;
    // The cap flies off, and the check follows once it has landed.
    void popOff();
    // The stream turns into the long pour (over the bottle's missing bottom).
    void pourThrough();
    // "没有水了", "水流走了": the level's red remark over the tap.
    void remark(const char* text);

    // Owned by the sprite batch.
    engine::Sprite* face_ = nullptr;
    // Owned by the level layer (the cap by the bottle).
    engine::Sprite* bottle_ = nullptr;
    engine::Sprite* cap_ = nullptr;
    engine::Sprite* stream_ = nullptr;
    // The two touches turning the bottle and the one working the cap; held, so
    // that a lost touch never dangles.
    engine::RefPtr<engine::Touch> firstFinger_;
    engine::RefPtr<engine::Touch> secondFinger_;
    engine::RefPtr<engine::Touch> capTouch_;
    // Grips left before the water runs out.
    int waterLeft_ = 10;
};
