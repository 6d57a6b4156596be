// Level 7: count the heads.
//
// The player enters the number of heads with a counter (down, up, reset,
// confirm). Eleven heads exist: two spots hold two heads each, one holds
// three, exactly on top of each other, and a small head hides under the reset
// button. Heads can be dragged apart, the reset button can be dragged away,
// and the heads keep changing faces. Only 11 is accepted; then the heads line
// up and count off one by one.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "game/framework/GameScene.h"

#include <array>
#include <vector>

class GameSceneCount : public GameScene {
public:
    static GameSceneCount* create();
    bool init() override;
    const char* className() const override { return "GameSceneCount"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    void updateTime(float dt);
    void CLickEffect();
    void CallBack(engine::Node* head);

protected:
    GameSceneCount() = default;

private:
    // Confirm pressed with the counter at answerCount_: the count-off or the loss.
    void judge();

    int answerCount_ = 0;
    // What the face timer drew last: face 0–5 for head 0–9.
    int faceIndex_ = 0;
    int faceHead_ = 0;
    // Window positions of the six spots the heads stand on.
    std::array<engine::Vec2, 6> headSpots_{};
    // The eleven heads by tag (0–10); head 10 is the small one under the reset button.
    std::vector<engine::RefPtr<engine::Sprite>> heads_;
    // Owned by the scene.
    engine::Sprite* downButton_ = nullptr;
    engine::Sprite* upButton_ = nullptr;
    engine::Sprite* resetButton_ = nullptr;
    engine::Sprite* confirmButton_ = nullptr;
    engine::Label* countLabel_ = nullptr;
    // Where the current touch went down (window coordinates).
    engine::Vec2 touchStart_;
};
