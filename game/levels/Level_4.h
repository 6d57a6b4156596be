// Level 25: tap the biggest rectangle and confirm.
//
// Five framed rectangles and one big one lie on a sheet of paper; every one
// of them is the wrong answer. The biggest rectangle is the screen itself,
// chosen by tapping the paper around them. After the confirmation a panel
// rolls down with the measured size of the choice (the screen's in physical
// pixels for the right answer), and 3.8 s later the level is won or lost.
#pragma once

#include "engine/base/RefPtr.h"
#include "game/framework/GameScene.h"

#include <vector>

class Level_4 : public GameScene {
public:
    static Level_4* create();
    bool init() override;
    const char* className() const override { return "Level_4"; }

    // Every sprite of the batch in creation order: the hit-test list.
    virtual const std::vector<engine::RefPtr<engine::Sprite>>& getRectangles() const { return rectangles_; }
    virtual void setRectangles(const std::vector<engine::RefPtr<engine::Sprite>>& sprites) { rectangles_ = sprites; }
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;

    void selectRect(engine::Sprite* sprite);
    void showRectangleInfo();
    void checkRectSelect();

protected:
    Level_4() = default;

private:
    std::vector<engine::RefPtr<engine::Sprite>> rectangles_;
    // Set once a choice was confirmed; touches are refused from then on.
    bool isAnswered_ = false;
    // Owned by the sprite batch.
    engine::Sprite* selectedRect_ = nullptr;
};
