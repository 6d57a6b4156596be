#include "game/levels/GameSceneWhatGame.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Menu.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/GeneralBoom.h"

using engine::callN;
using engine::ScaleTo;
using engine::seq;
using engine::Vec2;

namespace {
// Boxes 0-5 lie on the first page, box 6 on the second.
constexpr int kRightBox = 6;
constexpr int kFirstMenuTag = 1;
constexpr int kSecondMenuTag = 2;
// A turn needs more than this many points leftwards between two move events.
constexpr float kTurnStep = 55;
} // namespace

GameSceneWhatGame* GameSceneWhatGame::create() {
    return engine::createAutoreleased(new GameSceneWhatGame(), [](GameSceneWhatGame* l) { return l->init(); });
}

bool GameSceneWhatGame::init() {
    if (!initWithTextureName("what_game")) return false;
    setLevelTag(17);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    isChosen_ = false;
    isPageTurned_ = false;
    boomPoint_ = Vec2{0, 0};
    return true;
}

void GameSceneWhatGame::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("whatgame_bg.mp3", true);
    addPrompts("Level_WhatGame", {"prompt_1"});
    setStrategyText(showStrategyText(this, "Level_WhatGame,strategy_1"));

    if (!place("what_game_bg.png", C)) return;
    // The second page lies exactly under the first one.
    firstPage_ = placeIn(this, "fristpage.png", C + Vec2{-13, -12}, 2);
    secondPage_ = place("secondpage.png", C + Vec2{-13, -12}, 1);
    if (!firstPage_ || !secondPage_) return;

    auto box = [this](int tag, Vec2 at) {
        engine::MenuItemImage* item = engine::MenuItemImage::createWithFrameNames(
            "box01.png", "box02.png", [this](engine::Ref* sender) { callChoose(sender); });
        if (item) {
            item->setTag(tag);
            item->setPosition(at);
        }
        return item;
    };

    // The six boxes ride on the first page (its own coordinates), so they turn with it.
    engine::Menu* firstMenu = engine::Menu::create();
    firstMenu->setAnchorPoint({0, 0});
    firstMenu->setPosition({0, 0});
    const float x1 = firstPage_->getPositionX();
    for (int k = 0; k <= 5; ++k) {
        const float dy = static_cast<float>(40 - 288.0 * k / 5);
        if (engine::MenuItemImage* item = box(k, C + Vec2{507 - x1, dy})) firstMenu->addChild(item);
    }
    firstPage_->addChild(firstMenu, 2, kFirstMenuTag);

    engine::Menu* secondMenu = engine::Menu::create();
    secondMenu->setPosition({0, 0});
    if (engine::MenuItemImage* item = box(kRightBox, C + Vec2{139, 179})) secondMenu->addChild(item);
    secondMenu->setVisible(false);
    addChild(secondMenu, 1, kSecondMenuTag);
}

// The page turns on one quick leftward step of a touch the base's gate
// claimed, both ends of the step over the page; a slow drag never turns it.
void GameSceneWhatGame::touchMoved(engine::Touch* touch) {
    if (isChosen_ || isPageTurned_ || !secondPage_ || !firstPage_) return;
    const Vec2 previous = touch->previousLocation();
    const Vec2 current = touch->location();
    const engine::Rect page = Utils::getRect(secondPage_);
    if (!page.contains(previous) || !page.contains(current)) return;
    if (previous.x - current.x <= kTurnStep) return;

    VoiceUtil::playEffect("whatgame_page_flip_02.mp3", false);
    isPageTurned_ = true;
    if (engine::Node* secondMenu = childByTag(kSecondMenuTag)) secondMenu->setVisible(true);
    firstPage_->runAction(engine::PageTurn3D::create(1.0, engine::Size{15, 10}));
}

void GameSceneWhatGame::callChoose(engine::Ref* sender) {
    auto* box = dynamic_cast<engine::Node*>(sender);
    if (isChosen_ || !box) return;
    const bool right = box->getTag() == kRightBox;
    VoiceUtil::playEffect("common_heart.mp3", false);

    // The tick goes into the box's own space: the batch for the second page's
    // box, the first page for the others.
    engine::Node* space = right ? static_cast<engine::Node*>(getActors()) : firstPage_;
    engine::Sprite* tick = placeIn(space, "tick.png", box->getPosition() + Vec2{-2, 0}, 2);
    isChosen_ = true;
    if (!tick) return;
    tick->setScale(0.79f);

    auto pulse = seq(ScaleTo::create(0.2, 1.2f), ScaleTo::create(0.2, 1.0f), ScaleTo::create(0.2, 0.8f));
    tick->runAction(seq(engine::repeat(pulse, 3), callN([this, right](engine::Node* t) {
                            if (right) {
                                gameWinAnimation();
                                return;
                            }
                            boomPoint_ = t->getPosition() + Vec2{20, 12};
                            overBoomAnimation();
                        })));
}

void GameSceneWhatGame::overBoomAnimation() {
    if (firstPage_)
        if (GeneralBoom* boom = GeneralBoom::create(boomPoint_)) firstPage_->addChild(boom, 20);
    gameOverAnimation();
}

void GameSceneWhatGame::gameOverAnimation() { gameOverAfter(1.1, "Level_WhatGame,over_Text_1"); }

void GameSceneWhatGame::gameWinAnimation() {
    engine::Sprite* flowers = place("huahua_01.png", centre(), 5, 5);
    VoiceUtil::playEffect("common_win2.mp3", false);
    if (flowers)
        flowers->runAction(
            Utils::createFramesAnimate(0.4f, 0.3f, 5, "huahua_01.png", "huahua_02.png", "huahua_03.png"));
    gameWinAfter(1.5, "Level_WhatGame,win_Text_1");
}
