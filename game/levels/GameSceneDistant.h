// Level 6: the most distant thing.
//
// The player's figure stands at the top, a row of pictures below it (an
// ape-man, an oracle bone, a compass, a bomb). Tapping any of them blows it up
// and loses. The answer is out of view: pushing the row to the right brings a
// person in from the left edge, and tapping the person wins.
#pragma once

#include "game/framework/GameScene.h"

class GameSceneDistant : public GameScene {
public:
    static GameSceneDistant* create();
    bool init() override;
    const char* className() const override { return "GameSceneDistant"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;

    virtual void callThing(engine::Ref* sender);
    virtual void callError(int tag);
    virtual void callRight();
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    GameSceneDistant() = default;

private:
    // Set by the first picture tapped; afterwards touches and taps do nothing.
    bool isDecided_ = false;
};
