// Level 12: how many fingers does the hand show?
//
// The hand flicks through signs and stops on one; within 1.5 s the player
// presses the key of the number of fingers it holds up, ten turns in a row.
// The catch is in the last turns' signs for six to nine: six, seven and eight
// hold up two fingers, nine only one. A wrong key blows up, a missed turn
// rings the alarm clock; both lose.
#pragma once

#include "engine/scene/Label.h"
#include "game/framework/GameScene.h"

#include <array>

class GameSceneGuessFingers : public GameScene {
public:
    static GameSceneGuessFingers* create();
    bool init() override;
    const char* className() const override { return "GameSceneGuessFingers"; }

    void initScene() override;

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();
    virtual void fingersAnimation();
    virtual void removeFireworksAnimation();
    virtual void answerRightAnimation();
    virtual void callNumberKeyboard(engine::Ref* sender);
    void stopFingersAnimation(float dt);
    void onceAgainpFingersAnimation(float dt);
    void timeOver();

protected:
    GameSceneGuessFingers() = default;

private:
    // Owned by the sprite batch; the level layer owns the label.
    engine::Sprite* handSprite_ = nullptr;
    engine::Label* turnLabel_ = nullptr;
    // The right key was pressed for the sign on show.
    bool isAnswered_ = false;
    // Signs shown so far, counted when a sign is shown.
    int turnCount_ = 0;
    // The outcome is decided: timers and keys do nothing any more.
    bool isDecided_ = false;
    // The 4th to 8th signs are fixed (entries 3–7).
    std::array<int, 8> turnSigns_{};
    // The sign on show, −1 while the hand flicks.
    int currentSign_ = -1;
};
