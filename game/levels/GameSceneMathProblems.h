// Level 5: the arithmetic question on the blackboard.
//
// The player types an answer on a numeric keypad and confirms. Only the single
// digit "6" is right: the keypad fades and three pictures explain why. Any
// other entry flashes an error mark and loses.
#pragma once

#include "game/framework/GameScene.h"

namespace engine {
class Label;
}

class GameSceneMathProblems : public GameScene {
public:
    static GameSceneMathProblems* create();
    bool init() override;
    const char* className() const override { return "GameSceneMathProblems"; }

    void initScene() override;

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();
    // A key of the keypad: its tag is the digit, 10 clears, 11 confirms.
    virtual void callNumberKeyboard(engine::Ref* sender);
    void printAnswerString(int digit);
    void judgeTime();

protected:
    GameSceneMathProblems() = default;

private:
    // The keypad's menu, found again by its tag on the level layer (see Keypad.h).
    static constexpr int kKeypadTag = 1;

    // Set once the answer is judged; the keys do nothing afterwards.
    bool isDecided_ = false;
    // At most 10 digits; owned by the level layer.
    engine::Label* answerLabel_ = nullptr;
};
