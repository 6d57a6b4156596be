// Level 27: the playing cards.
//
// Five cards are dealt face down into a row from the dealer's place below the
// screen; turning any of them shows a plain card (3, 6, J, Q or K) and loses.
// A sixth card stays at the dealer's place, just peeking over the bottom
// edge: the table can be dragged up to bring it into view, and turning it
// shows the player's own character and wins. Only one card is ever turned.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/framework/GameScene.h"

#include <vector>

class Level_7 : public GameScene {
public:
    static Level_7* create();
    bool init() override;
    const char* className() const override { return "Level_7"; }

    // Cards 1–5 in dealing order, then the sixth: the hit-test list.
    virtual const std::vector<engine::RefPtr<engine::Sprite>>& getPokers() const { return pokers_; }
    virtual void setPokers(const std::vector<engine::RefPtr<engine::Sprite>>& cards) { pokers_ = cards; }
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;

    void deal(engine::Sprite* card, engine::Vec2 point, double delay);
    void cheerEffect();
    void flyEffect();

protected:
    Level_7() = default;

private:
    std::vector<engine::RefPtr<engine::Sprite>> pokers_;
    // Owned by the level layer: the table with its picture and every card.
    engine::Layer* tableLayer_ = nullptr;
    engine::Sprite* tableBackground_ = nullptr;
    // The dealer's place, below the bottom edge: C + (−3, −383).
    engine::Vec2 dealer_;
};
