// Level 18: a contract notice — the target is whoever is reading it.
//
// The first view shows the notice with a go-to button and a gun that does
// nothing. Going there switches to a street crowd seen through a crosshair
// (next steps it through nine people, a finger drags it); shooting anyone
// there loses. Going back shows a man reading the notice under the
// crosshair: shooting him wins. A hit only changes the look of the shot.
#pragma once

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/framework/GameScene.h"

#include <array>

class GameSceneKilledTask : public GameScene {
public:
    static GameSceneKilledTask* create();
    bool init() override;
    const char* className() const override { return "GameSceneKilledTask"; }

    void initScene() override;
    void touchMoved(engine::Touch* touch) override;

    virtual void gameOverAnimation();
    virtual void gameWinAnimation();
    virtual void shootAnimation(bool hit);
    virtual void winPatAnimation();
    virtual void overPatAnimtion();
    virtual void callEffect();
    virtual void callEffect1();
    virtual void callMenu_01(engine::Ref* sender);
    virtual void callMenu_02(engine::Ref* sender);

protected:
    GameSceneKilledTask() = default;

private:
    // The report that slides across after the shot, showing `verdict`.
    void slideReport(const char* verdict, bool win);

    // Set by the shot: the second view's buttons do nothing afterwards.
    bool isDecided_ = false;
    int spotIndex_ = 0;
    // Where "next" puts the crosshair, offsets from the window centre.
    std::array<engine::Vec2, 9> spots_{};
    // Sprites are owned by the batch, menus by the level layer.
    engine::Sprite* firstBackground_ = nullptr;
    engine::Sprite* secondBackground_ = nullptr;
    // The notice; after "back" the man reading it.
    engine::Sprite* noticeSprite_ = nullptr;
    engine::Sprite* crosshair_ = nullptr;
    engine::Menu* firstMenu_ = nullptr;
    engine::Menu* secondMenu_ = nullptr;
};
