// Level 38: the jump.
//
// A side-view platform scene: the hero stands on the left, a pile of gold
// lies on the right, and two long spike traps lie between them, so close
// together that a jump over the first lands on the second. Three on-screen
// buttons walk and jump the hero, several at once (each held by its own
// finger). The way through: crouch in front of the first trap (tap the hero
// there, facing right), hold "left" to drag it away until the gap between
// the traps takes a landing, then jump them one at a time. Clouds drift and
// can be dragged; a news line scrolls along the top.
#pragma once

#include "engine/base/RefPtr.h"
#include "game/framework/GameScene.h"

namespace engine {
class Label;
}

class Level_8 : public GameScene {
public:
    static Level_8* create();
    bool init() override;
    const char* className() const override { return "Level_8"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void update(float dt) override;

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();
    void jumpFinish();
    void stopActionsFromActor();

protected:
    Level_8() = default;

private:
    int state() const;
    void setState(int state);
    void walk(bool right);
    void jump(float dx);
    void dieOn(engine::Sprite* trap, const char* textKey);
    // Forgets the buttons `touch` held; true when it held the up button.
    bool releaseButtons(engine::Touch* touch);

    // All owned by the sprite batch, the ticker by the level layer. The
    // hero's state (see the .cpp) and the clouds' drag marks (1 resting,
    // 10 dragged) are their user data.
    engine::Sprite* hero_ = nullptr;
    engine::Sprite* leftTrap_ = nullptr;
    engine::Sprite* rightTrap_ = nullptr;
    engine::Sprite* gold_ = nullptr;
    engine::Sprite* leftButton_ = nullptr;
    engine::Sprite* rightButton_ = nullptr;
    engine::Sprite* upButton_ = nullptr;
    engine::Sprite* cloud1_ = nullptr;
    engine::Sprite* cloud2_ = nullptr;
    engine::Sprite* cloud3_ = nullptr;
    engine::Vec2 cloud1Home_, cloud2Home_, cloud3Home_;
    engine::Sprite* bubble_ = nullptr;
    engine::Sprite* moon_ = nullptr;
    engine::Label* tickerLabel_ = nullptr;
    // The finger holding each button, kept alive while it does.
    engine::RefPtr<engine::Touch> leftTouch_, rightTouch_, upTouch_;
    // The hero stands in the grab zone in front of the left trap.
    bool isNearTrap_ = false;
    // Recomputed every frame.
    engine::Rect heroRect_, leftTrapRect_, rightTrapRect_;
};
