// Level 32: the matchsticks.
//
// Twelve matchsticks spell the wrong sum 1+7=7, and the line above it asks
// for one stick to be moved. Picking up any stick is the trap: the hero
// despairs, every stick blinks red and the level is lost. The sticks lie on
// an invisible layer that covers the bottom 30 % of the screen: dragging
// there slides the whole sum sideways, and a slide that leaves the 1 past the
// window's left edge shows +7=7 or 7=7, both right. Any other slide springs
// back.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "game/framework/GameScene.h"

#include <array>
#include <vector>

class Level_14 : public GameScene {
public:
    static constexpr int kStickCount = 12;

    static Level_14* create();
    bool init() override;
    const char* className() const override { return "Level_14"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void update(float dt) override;

    // The picked stick's wait is over: every stick turns red and blinks.
    void stickMoveFinish(engine::Sprite* stick);

    // Ending the level with the plain timings; the level's own endings
    // (after the blink, after the win's show) have timings of their own.
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    Level_14() = default;

private:
    // The slide left a winning part of the sum on screen: the sticks still in
    // view light up, and the hero and the hopping figure celebrate.
    void winBySlide(const char* infoKey, float jumperPeriod);
    // Everything initScene makes is there (a missing frame stops the building).
    bool isBuilt() const { return sticks_.size() == kStickCount; }

    // Owned by the level layer.
    engine::Label* infoLabel_ = nullptr;
    engine::Sprite* hero_ = nullptr;
    engine::Sprite* jumper_ = nullptr;
    engine::LayerColor* stickLayer_ = nullptr;
    // Owned by the sprite batch.
    engine::Sprite* matchbox_ = nullptr;
    // Owned by stickLayer_; stick i has tag i.
    std::vector<engine::Sprite*> sticks_;
    // Where each stick starts (stickLayer_'s space) and its rotation in degrees.
    std::array<engine::Vec2, kStickCount> stickPositions_{};
    std::array<int, kStickCount> stickRotations_{};
    bool isStickMoved_ = false;
    bool isStickPicked_ = false;
    // Sticks whose losing blink has started; at twelve the level is lost.
    int finishedSticks_ = 0;
};
