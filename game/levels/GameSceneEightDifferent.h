// Level 2: count the differences between two pictures.
//
// The title promises eight differences while the two men in the pictures shake
// their heads. The player sets a counter with decrease, increase and reset
// buttons and confirms; only 14 is right, every other value loses.
#pragma once

#include "game/framework/GameScene.h"

namespace engine {
class Label;
}

class GameSceneEightDifferent : public GameScene {
public:
    static GameSceneEightDifferent* create();
    bool init() override;
    const char* className() const override { return "GameSceneEightDifferent"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

protected:
    GameSceneEightDifferent() = default;

private:
    // The confirm state, kept in the confirm button's user data.
    static constexpr int kNotArmed = 0;
    static constexpr int kArmed = 1;     // a touch began on the confirm button
    static constexpr int kAnswered = 2;  // confirmed with the right count

    void showCount();

    // No bounds: counting down from 0 goes negative.
    int answerCount_ = 0;
    // The buttons, the label and the heads are owned by the batch or the layer.
    engine::Sprite* decreaseButton_ = nullptr;
    engine::Sprite* increaseButton_ = nullptr;
    engine::Sprite* resetButton_ = nullptr;
    engine::Sprite* confirmButton_ = nullptr;
    engine::Label* countLabel_ = nullptr;
    engine::Sprite* headLeft_ = nullptr;
    engine::Sprite* headRight_ = nullptr;
};
