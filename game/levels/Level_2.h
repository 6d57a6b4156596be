// Level 34: the many faces.
//
// Five faces slide across the screen one after another; then the screen goes
// dark for a moment, and the player is asked how many faces were seen. The
// answer is 6: the five pictures and the player's own face, mirrored in the
// darkened screen. Every other number loses. The counter's buttons are there
// (transparent) from the start but take touches only once the question shows.
#pragma once

#include "game/framework/GameScene.h"

namespace engine {
class Label;
}

class Level_2 : public GameScene {
public:
    // Which way a button changes the number.
    enum handle { add = 1, reduce = -1 };

    static Level_2* create();
    bool init() override;
    const char* className() const override { return "Level_2"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;

    void showFacesCallback(float dt);
    // The number one step up or down; any other value changes nothing. Returns the number.
    int handleFacesLabel(handle direction);
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    Level_2() = default;

private:
    // One face sliding in from the left, staying 2 s and sliding out to the right (3.2 s).
    engine::FiniteTimeAction* facePass() const;

    // Shows the number entered; its tag is that number.
    engine::Label* countLabel_ = nullptr;
    // The face sprite while the faces pass (its tag counts them), then the
    // dark layer (tag 6), then null. Owned by the sprite batch or the level.
    engine::Node* faceNode_ = nullptr;
};
