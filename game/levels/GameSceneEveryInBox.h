// Level 13: everything into the box.
//
// "20秒内把所有东西放入箱子": four objects on a desk go into the box by drag
// and drop while a timer counts down from 20 s. "Everything" is meant
// literally: after four drops the instruction text itself can be dragged
// into the box, and after five the timer frame. When the timer has flown in
// and its digits have faded out, the level is won; when the time runs out
// first, an alarm clock rings and the level is lost.
#pragma once

#include "game/framework/GameScene.h"

#include <array>

namespace engine {
class Label;
class LabelAtlas;
} // namespace engine

class GameSceneEveryInBox : public GameScene {
public:
    static GameSceneEveryInBox* create();
    bool init() override;
    const char* className() const override { return "GameSceneEveryInBox"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    void Update(float dt);
    void CheckAction(engine::Node* item, engine::Vec2 home);
    void Clock();

protected:
    GameSceneEveryInBox() = default;

private:
    // The six draggables in the order a release judges them.
    std::array<engine::Node*, 6> draggables() const;

    float timeLeft_ = 20.0f;
    int boxedCount_ = 0;     // every flight into the box counts, the same item's too
    engine::Rect boxTarget_; // the drop zone inside the box, set when the scene is built
    // Owned by the sprite batch or the level layer.
    engine::Sprite* soap_ = nullptr;
    engine::Sprite* duck_ = nullptr;
    engine::Sprite* apple_ = nullptr;
    engine::Sprite* console_ = nullptr;
    engine::Sprite* box_ = nullptr;
    engine::Sprite* timerFrame_ = nullptr;
    engine::Label* timeCaption_ = nullptr;
    engine::LabelAtlas* timeDigits_ = nullptr;
    engine::Label* instructionLabel_ = nullptr;
    engine::Sprite* alarmClock_ = nullptr;
    // Where each draggable goes back to when dropped outside the box.
    engine::Vec2 soapHome_, duckHome_, appleHome_, consoleHome_, timerHome_, instructionHome_;
};
