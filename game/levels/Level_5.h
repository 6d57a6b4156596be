// Level 44: the bomb.
//
// A bomb with four coloured wires and a 25-second clock. Each wire has a
// button of its colour and a count drawn at random (2 to 5): it is cut after
// that many presses of its button. The wires must be cut red, green, blue,
// yellow; a press on any other colour than the one due sets the bomb off, and
// so does the clock reaching zero. After every right press two buttons may
// trade places, and once the green wire is cut the notes that carry the blue
// and yellow counts slide away, so the player has to remember them.
//
// Kept on the nodes: a wire's tag is the presses it still needs, its user
// object the frame of its cut picture; a button's tag is its wire's number
// (1 red … 4 yellow), its user object its wire.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "game/framework/GameScene.h"

#include <cstdint>

class Level_5 : public GameScene {
public:
    static Level_5* create();
    bool init() override;
    const char* className() const override { return "Level_5"; }

    void initScene() override;
    void timeCountdown(float dt);
    void sinpCallback(engine::Ref* item);

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    Level_5() = default;

private:
    // The buttons stop and the clock with them; the blast follows.
    void explode();

    std::int16_t remaining_ = 25;
    // The wire to cut next: 1 red, 2 green, 3 blue, 4 yellow; never above 4.
    int nextWire_ = 1;
    // Owned by the level layer.
    engine::Label* timeLabel_ = nullptr;
    engine::Menu* wireMenu_ = nullptr;
    engine::Sprite* fourSprite_ = nullptr;
    engine::Sprite* threeSprite_ = nullptr;
};
