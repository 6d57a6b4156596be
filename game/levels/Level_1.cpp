#include "game/levels/Level_1.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::delay;
using engine::seq;
using engine::Vec2;

namespace {

// The white button's tag: the one right answer.
constexpr int kWhite = 4;

struct ColorButton {
    const char* normal;
    const char* selected;
    Vec2 offset; // from the window centre
    int tag;
};

// Two columns of three on the right of the picture, in the order they are made.
constexpr ColorButton kButtons[] = {
    {"yellow-1.png", "yellow-2.png", {163, 53}, 5}, {"red-1.png", "red-2.png", {323, 53}, 3},
    {"blue-1.png", "blue-2.png", {163, -44}, 0},    {"white-1.png", "white-2.png", {323, -44}, kWhite},
    {"gray-1.png", "gray-2.png", {163, -144}, 1},   {"other-1.png", "other-2.png", {323, -144}, 2},
};

} // namespace

Level_1* Level_1::create() {
    return engine::createAutoreleased(new Level_1(), [](Level_1* l) { return l->init(); });
}

bool Level_1::init() {
    if (!initWithTextureName("color_maximum")) return false;
    setLevelTag(33);
    isAnswered_ = false;
    return true;
}

void Level_1::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("1_maximum.mp3", true);
    engine::platform::audio().setMusicVolume(2); // clamped: as loud as it goes
    addPrompts("Level_1", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_1,strategy_1"));

    if (!place("bg_01.png", C, -1)) return;

    // A new menu sits at the window centre, so the items are placed by their offsets.
    engine::Menu* buttons = engine::Menu::create();
    for (const ColorButton& b : kButtons) {
        auto* button = engine::MenuItemImage::createWithFrameNames(b.normal, b.selected,
                                                                   [this](engine::Ref* item) { colorCallback(item); });
        if (!button) continue;
        button->setPosition(b.offset);
        button->setTag(b.tag);
        buttons->addChild(button);
    }
    addChild(buttons, 1);
}

void Level_1::colorCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item || isAnswered_) return;
    isAnswered_ = true;
    if (auto* menu = dynamic_cast<engine::Menu*>(item->parent())) menu->setEnabled(false);

    if (item->getTag() == kWhite)
        gameWinAnimation();
    else
        gameOverAnimation(item);
}

void Level_1::gameWinAnimation() {
    VoiceUtil::playEffect("maximum_waou.mp3", false);
    VoiceUtil::playEffect("maximum_electricity.mp3", false);
    // The shine sweeps round the picture like a clock hand, then flashes.
    if (engine::Sprite* shine = engine::Sprite::createWithFrameName("shine.png")) {
        if (engine::ProgressTimer* sweep = engine::ProgressTimer::create(shine)) {
            sweep->setPosition(centre() + Vec2{-194, -34});
            addChild(sweep, 1);
            sweep->runAction(seq(engine::ProgressTo::create(3.2, 100), delay(0.2), engine::Blink::create(0.8, 4)));
        }
    }
    gameWinAfter(4.5, "Level_1,win_Text_1");
}

void Level_1::gameOverAnimation(engine::MenuItem* item) {
    VoiceUtil::playEffect("boom.mp3", false);
    engine::Animate* boom = Utils::createFramesAnimate(0.25f, 0.25f, 4, "general_boom_1.png", "general_boom_2.png");
    // The pressed button itself bursts: its picture turns into the explosion.
    auto* button = dynamic_cast<engine::MenuItemSprite*>(item);
    if (auto* picture = dynamic_cast<engine::Sprite*>(button ? button->normalImage() : nullptr))
        picture->runAction(boom);
    gameOverAfter(boom->duration() + 0.1, "Level_1,over_Text_1");
}
