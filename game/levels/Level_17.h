// Level 47: the missing operators.
//
// Five exercises in a row, each A ? B = C on a blackboard: pick the operator
// that makes it true and confirm, within 8 seconds each, while a student at
// his desk thinks along. The fifth is the trick: one of its numbers has its
// two digits swapped, so no operator fits. Tapping that number swaps them
// back; then the operator can be picked. A wrong operator or a timeout loses,
// five right answers win.
//
// The numbers are labels whose tags hold their values; the operator sprite's
// tag is the operator picked (0 none). The limit is measured on the wall
// clock from the moment an exercise is shown.
#pragma once

#include "engine/platform/Clock.h"
#include "game/framework/GameScene.h"

#include <cstdint>

namespace engine {
class Label;
}

class Level_17 : public GameScene {
public:
    // The operator row's tags; the confirm button is 5.
    enum OperateSymbol { addition = 1, subtraction = 2, multiplication = 3, division = 4 };

    static Level_17* create();
    bool init() override;
    const char* className() const override { return "Level_17"; }

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

    void initScene() override;
    void update(float dt) override;
    bool touchBegan(engine::Touch* touch) override;

    // The next exercise, or the win after the fifth.
    void updateTopicStochastically();
    void selectOperate(int symbol);
    void judge();
    // Swaps the two digits of a number from 1 to 99; false (logged) for any other.
    bool interchanging(engine::Label* label);
    void studentThinking();
    void studentRespondedAccurately();

protected:
    Level_17() = default;

private:
    std::int16_t exerciseIndex_ = 0;
    bool isTiming_ = false;
    engine::TimeOfDay exerciseStart_;
    engine::TimeOfDay now_;
    // All owned by the level layer (the numbers and the operator by the
    // equation, the buttons by their row) or, the student's parts, by the batch.
    engine::Label* remainingLabel_ = nullptr;
    engine::Node* equationNode_ = nullptr;
    engine::Label* operandALabel_ = nullptr;
    engine::Label* operandBLabel_ = nullptr;
    engine::Label* resultLabel_ = nullptr;
    engine::Sprite* operatorSprite_ = nullptr;
    engine::Node* operatorRow_ = nullptr;
    engine::Sprite* thinkingBubble_ = nullptr;
    engine::Sprite* eye_ = nullptr;
    engine::Sprite* mouth_ = nullptr;
    engine::Sprite* hand_ = nullptr;
};
