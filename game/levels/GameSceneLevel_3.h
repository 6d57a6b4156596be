// Level 19: a tea egg, insects crawling at it, and "请拍死: 蟑螂、苍蝇、蚊子、蜘蛛。"
//
// Swatting the insects only counts kills; they keep coming from all four
// edges, every 0.8 s. The level is won by tapping the insect names in the
// text (any four of its five words). The first insect to reach the egg
// bites holes into it (an inverted clipping stencil that grows every frame)
// and the level is lost.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/framework/GameScene.h"

#include <vector>

class GameSceneLevel_3 : public GameScene {
public:
    using InsectList = std::vector<engine::RefPtr<engine::Sprite>>;

    static GameSceneLevel_3* create();
    bool init() override;
    const char* className() const override { return "GameSceneLevel_3"; }

    virtual const InsectList& getInsects() const { return insects_; }
    virtual void setInsects(const InsectList& insects) { insects_ = insects; }
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

    void initScene() override;
    void update(float dt) override;
    bool touchBegan(engine::Touch* touch) override;

    // A timer: one more insect at a random edge, heading for the egg.
    void addInsect(float dt);
    void moveInsectAttack();
    void killInsect(engine::Sprite* insect);

protected:
    GameSceneLevel_3() = default;

private:
    bool isEnded_ = false;
    // The insects' final rush has started (once).
    bool isAttacking_ = false;
    // The insects on their way; swatted ones leave the list at once.
    InsectList insects_;
    // Owned by the level layer (or, for the egg and the stencil, by the clipping node).
    engine::Node* instruction_ = nullptr;
    engine::Sprite* egg_ = nullptr;
    engine::DrawNode* bites_ = nullptr;
    engine::ClippingNode* eggClip_ = nullptr;
    engine::Label* killLabel_ = nullptr;
};
