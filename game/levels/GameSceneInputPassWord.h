// Level 9: a door keypad that wants a password.
//
// Any wrong entry blows up the display. The password, 594, is printed on a
// banknote that only shows while the phone is held face up with its top
// tipped towards the player; the face beside the keypad only laughs.
#pragma once

#include "engine/scene/Label.h"
#include "game/framework/GameScene.h"

class GameSceneInputPassWord : public GameScene {
public:
    static GameSceneInputPassWord* create();
    bool init() override;
    const char* className() const override { return "GameSceneInputPassWord"; }

    void initScene() override;
    void onAcceleration(const engine::Acceleration& sample) override;

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();
    virtual void callNumberKeyboard(engine::Ref* sender);
    virtual void callNull(engine::Ref* sender);
    void printAnswerString(int digit);
    void judgeTime();

protected:
    GameSceneInputPassWord() = default;

private:
    // Set once the entry was confirmed; keys and the hint do nothing after.
    bool isDecided_ = false;
    // The banknote with the password on it; hidden until the phone is turned.
    engine::Sprite* hintNote_ = nullptr;
    // The digits typed so far, at most 8.
    engine::Label* answerLabel_ = nullptr;
};
