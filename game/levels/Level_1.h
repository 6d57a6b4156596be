// Level 33: the colour maximum.
//
// A picture and six colour buttons: which colour is there most of? The
// coloured things in the picture invite counting them; the answer is the
// white they are drawn on. One answer only: white shines and wins, any other
// button blows up and loses.
//
// Input comes only through the buttons' menu; the level signs up for no
// touches of its own.
#pragma once

#include "game/framework/GameScene.h"

namespace engine {
class MenuItem;
}

class Level_1 : public GameScene {
public:
    static Level_1* create();
    bool init() override;
    const char* className() const override { return "Level_1"; }

    void initScene() override;
    // The press handler of all six buttons; the sender's tag is its colour.
    void colorCallback(engine::Ref* item);

    virtual void gameOverAnimation(engine::MenuItem* item);
    virtual void gameWinAnimation();

protected:
    Level_1() = default;

private:
    // A button has been pressed: the menu is off and the answer stands.
    bool isAnswered_ = false;
};
