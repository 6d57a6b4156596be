// Level 22: push the boxes.
//
// A box-pushing puzzle on a walled 15 × 7 grid: five boxes, five marks, a
// worker moved with four arrow keys, and 10 seconds on the clock. Pushing
// by hand can never finish in time and does not win: turning the device on
// its side, so that the boxes "fall" right onto their marks, does. When the
// countdown runs out an alarm clock rings and the level is lost.
#pragma once

#include "game/framework/GameScene.h"

#include <array>
#include <vector>

namespace engine {
class Label;
}

class GameScenePushBox : public GameScene {
public:
    static GameScenePushBox* create();
    bool init() override;
    const char* className() const override { return "GameScenePushBox"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void onAcceleration(const engine::Acceleration& sample) override;

    void updateOneSecond(float dt);
    void updateCountOnSecond(float dt);
    void Clock();
    void flightEffect();

protected:
    GameScenePushBox() = default;

private:
    // The centre of cell (column 1–15 from the left, row 1–7 from the bottom).
    engine::Vec2 cell(int column, int row) const;
    static engine::Sprite* standingOn(const std::vector<engine::Sprite*>& sprites, engine::Vec2 at);

    int countdown_ = 10;
    int tiltCount_ = 0;
    bool isTilted_ = false;
    // All owned by the sprite batch.
    std::vector<engine::Sprite*> walls_, boxes_, obstacles_, marks_;
    engine::Label* countdownLabel_ = nullptr;
    engine::Sprite* alarmClock_ = nullptr;
    engine::Sprite* worker_ = nullptr;
    std::array<engine::Sprite*, 4> arrowKeys_{}; // up, down, left, right
    engine::Vec2 workerStart_;
};
