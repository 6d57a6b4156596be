// Level 17: "what game is this?" — a question sheet with six answer boxes.
//
// Every box on the sheet is wrong: its tick explodes and the level is lost.
// A quick leftward swipe over the sheet turns it (a page-turn effect) and
// shows the page beneath, whose seventh box wins. The turn only hides the
// first page: its six boxes keep answering taps where they were.
#pragma once

#include "engine/scene/Sprite.h"
#include "game/framework/GameScene.h"

class GameSceneWhatGame : public GameScene {
public:
    static GameSceneWhatGame* create();
    bool init() override;
    const char* className() const override { return "GameSceneWhatGame"; }

    void initScene() override;
    void touchMoved(engine::Touch* touch) override;

    virtual void callChoose(engine::Ref* sender);
    virtual void overBoomAnimation();
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

protected:
    GameSceneWhatGame() = default;

private:
    // Set by the first box tapped: no other box, no page turn afterwards.
    bool isChosen_ = false;
    bool isPageTurned_ = false;
    // In the first page's own coordinates.
    engine::Vec2 boomPoint_;
    // The first page is a child of the level layer, the second of the batch.
    engine::Sprite* firstPage_ = nullptr;
    engine::Sprite* secondPage_ = nullptr;
};
