// Level 48: the four windows.
//
// Four windows with closed curtains. Whichever curtain the player opens hides
// a prank (a ghost; a hand that throws a dropping; a thief who blows up; a
// toilet that throws a dropping) and the level is lost, each with its own
// text and sound. Nothing inside the level wins it: opening the about screen
// while 48 is the current level arms a flag, and the level entered with the
// flag set shows a text and wins by itself.
#pragma once

#include "game/framework/GameScene.h"

#include <array>

class Level_12 : public GameScene {
public:
    static Level_12* create();
    bool init() override;
    const char* className() const override { return "Level_12"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    void writeLabel();
    void MoveInCenter(engine::Sprite* sprite);

protected:
    Level_12() = default;

private:
    // A curtain's state, in its user data; states only rise.
    enum Curtain { kClosed = 1, kPressed = 2, kOpen = 3 };

    engine::Label* textLabel(const char* key, float size, engine::Vec2 at, int z);
    void open(int index);
    void throwDropping();

    // Batch children, but for the ghost, the curtains and the dropping (level layer).
    std::array<engine::Sprite*, 4> windows_{};
    std::array<engine::Sprite*, 4> curtains_{};
    engine::Sprite* ghost_ = nullptr;
    engine::Sprite* hand_ = nullptr;
    engine::Sprite* thief_ = nullptr;
    engine::Sprite* toilet_ = nullptr;
    engine::Sprite* shitSprite_ = nullptr;
};
