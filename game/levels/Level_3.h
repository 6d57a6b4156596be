// Level 42: click many times.
//
// Three push buttons in a row, each carrying a big coloured number (5–16),
// and a confirm button below. Every release on a button lowers one number by
// one; all three at zero and then confirm wins. The catch: a button lowers the
// number of its own colour, which sits on another button. When yellow and red
// are both nearly used up every number fades away; when a number reaches 1
// the buttons swap places (each number travels with its button); a button
// pressed once too often explodes. Confirm with any number left loses.
//
// The level reads whole touch sets; its single-touch sign-up only keeps the
// base's touch gate and does nothing of its own.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "game/framework/GameScene.h"

#include <array>

class Level_3 : public GameScene {
public:
    static Level_3* create();
    bool init() override;
    const char* className() const override { return "Level_3"; }

    void initScene() override;
    void update(float dt) override;
    void multiTouchBegan(const engine::TouchSet& touches) override;
    void multiTouchEnded(const engine::TouchSet& touches) override;
    void multiTouchCancelled(const engine::TouchSet& touches) override;

protected:
    Level_3() = default;

private:
    // The labels show the counts and ride on the buttons that carry them.
    void refreshLabels();
    // A touch lifted or lost: the push button it pressed (returned, if any)
    // shows its normal frame again.
    engine::Sprite* releaseRecord(const engine::Touch* touch);
    bool confirm();
    void explode();
    void shuffle();

    // Owned by the sprite batch. Pressed state in the user data: 1 up, 2 down.
    engine::Sprite* button1_ = nullptr;
    engine::Sprite* button2_ = nullptr;
    engine::Sprite* button3_ = nullptr;
    engine::Sprite* confirmButton_ = nullptr;
    int greenCount_ = 0;
    int redCount_ = 0;
    int yellowCount_ = 0;
    // Owned by the level layer.
    engine::Label* greenLabel_ = nullptr;
    engine::Label* redLabel_ = nullptr;
    engine::Label* yellowLabel_ = nullptr;
    engine::Label* titleLabel_ = nullptr;
    engine::Label* subtitleLabel_ = nullptr;
    // The touch that pressed each button; held, so a lost touch never dangles.
    engine::RefPtr<engine::Touch> touchOnButton1_;
    engine::RefPtr<engine::Touch> touchOnButton2_;
    engine::RefPtr<engine::Touch> touchOnButton3_;
    engine::RefPtr<engine::Touch> touchOnConfirm_;
    bool greenShuffled_ = false;
    bool redShuffled_ = false;
    bool yellowShuffled_ = false;
    int shuffleCounter_ = 0;
    // P0 the middle, P1 the left, P2 the right.
    std::array<engine::Vec2, 3> places_{};
};
