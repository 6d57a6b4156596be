// Level 28: the eggs.
//
// Three blue eggs stand on a stage and a question asks in which one the boy
// is. Tapping an egg is the trap: the hammer smashes it, it is empty, and the
// boy shows up in one of the other two — never in the tapped one — and the
// level is lost. Dragging the hammer itself over all three eggs breaks each
// of them; the boy jumps out of the last one and the level is won. From the
// first break on, each next break must come within five seconds, or an alarm
// clock rings the level out.
#pragma once

#include "game/framework/GameScene.h"

#include <array>

namespace engine {
class Label;
}

class Level_21 : public GameScene {
public:
    static Level_21* create();
    bool init() override;
    const char* className() const override { return "Level_21"; }

    void initScene() override;
    void update(float dt) override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // The level's own flow ends it directly; these two stay for its interface.
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();
    void broken();
    void otherBroken();
    void updateOneSecond(float dt);
    void breakEffect();
    void cryEffect();

protected:
    Level_21() = default;

private:
    // An egg's user value; the hammer's are the kit's kResting and kHeld.
    enum EggState { kIdle = 1, kTouched = 2, kBroken = 3 };

    void tapEgg(int egg);
    void breakWithHammer(int egg);
    // The egg's chip shows and falls to the foot of the egg's shadow.
    engine::FiniteTimeAction* chipFall(int egg) const;
    void letGo();

    // Eggs A, B and C in this order: index 0, 1, 2.
    std::array<engine::Sprite*, 3> shadows_{};
    std::array<engine::Sprite*, 3> eggs_{};
    std::array<engine::Sprite*, 3> chips_{};
    std::array<engine::Vec2, 3> labelSpots_{};
    std::array<engine::Vec2, 3> boySpots_{};
    // Owned by the sprite batch, the labels by the level layer.
    engine::Sprite* curtainLeft_ = nullptr;
    engine::Sprite* curtainRight_ = nullptr;
    engine::Sprite* eggSplit_ = nullptr;
    engine::Label* emptyLabel_ = nullptr;
    engine::Label* foundLabel_ = nullptr;
    engine::Sprite* boy_ = nullptr;
    engine::Sprite* hammer_ = nullptr;
    engine::Sprite* alarmClock_ = nullptr;
    // Where a touch may drag the hammer: its first box and far around it.
    engine::Rect hammerArea_;
    int chosenEgg_ = 0;
    int hammerBreaks_ = 0;
    int idleSeconds_ = 0;
};
