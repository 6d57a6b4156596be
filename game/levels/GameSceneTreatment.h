// Level 4: the patient, the speech bubble and the treatment wheel.
//
// The patient's bubble says "不要放弃治疗" with the negation "不要" as a piece
// of its own. Tapping the middle of the wheel spins it once; 3.5 s later the
// patient reacts. The wheel is rigged to land on "放弃治疗": only when "不要"
// was first dragged onto the upper middle of the wheel does the result read
// "不要放弃治疗" and the patient smile; otherwise the patient cries.
#pragma once

#include "game/framework/GameScene.h"

class GameSceneTreatment : public GameScene {
public:
    static GameSceneTreatment* create();
    bool init() override;
    const char* className() const override { return "GameSceneTreatment"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    void callBackMoveWin();
    void smile();
    void cry();

protected:
    GameSceneTreatment() = default;

private:
    // The word was dropped on the wheel's target zone; judged at each drop.
    bool isPlaced_ = false;
    // Owned by the level layer (the word on the wheel by the wheel).
    engine::Sprite* sentence_ = nullptr;
    engine::Sprite* negationWord_ = nullptr;
    engine::Sprite* patient_ = nullptr;
    engine::Sprite* wheel_ = nullptr;
    engine::Sprite* needle_ = nullptr;
    engine::Sprite* speechBubble_ = nullptr;
    engine::Sprite* wheelWord_ = nullptr;
};
