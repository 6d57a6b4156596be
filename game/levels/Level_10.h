// Level 40: the ship and the iceberg.
//
// A ship lies at the left of the sea, an iceberg in the middle, a smiling
// cloud above. Tapping the ship sets it sailing for the iceberg (6 s of
// sailing wins); tapping it again pauses and resumes it. The hull touching
// a slope of the iceberg loses, and so does the cloud's one lightning bolt
// reaching the ship. Three things help: pausing while the bolt is bright,
// pushing the iceberg down (only while the ship is not sailing), and one jump
// of the ship when the phone is tossed (every axis of the accelerometer
// almost zero).
#pragma once

#include "game/framework/GameScene.h"

class Level_10 : public GameScene {
public:
    static Level_10* create();
    bool init() override;
    const char* className() const override { return "Level_10"; }

    void initScene() override;
    void update(float dt) override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void onAcceleration(const engine::Acceleration& sample) override;

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    Level_10() = default;

private:
    // The cloud's bolt grows down from it, blinks and fades.
    void lightning();
    // The bolt hit: the ship turns blue and shuffles away into tiles.
    void struck();
    // The hull crossed a slope at `at`: the explosion there, and the ship
    // breaks in two on the peak amidships, or keels over and sinks.
    void crash(engine::Vec2 at, engine::Vec2 hullMiddle, engine::Vec2 peak);
    // Sailing is over, lost: no more touches or frames, and the ship (even a
    // paused one) plays its fate.
    void finish();

    // Owned by the level layer. The ship's tag is its sailing state, the
    // cloud's whether its bolt is still to come (1) or spent (0).
    engine::Node* ship_ = nullptr;
    engine::Sprite* smilingCloud_ = nullptr;
    engine::Sprite* iceberg_ = nullptr;
};
