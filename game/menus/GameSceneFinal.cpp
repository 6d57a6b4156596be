/*
 * Builds the closing screen shown after the levels: background, board, two texts, a seal, two
 * buttons and the share layer. init sets up only the state the level base needs, and initScene
 * creates what is visible. The two button callbacks play a click and hand a new scene to
 * showScene, which does the switch.
 */
#include "game/menus/GameSceneFinal.h"

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameConfig.h"
#include "game/core/VoiceUtil.h"
#include "game/menus/LevelSelectorScene.h"
#include "game/menus/MainScene.h"

#include <cstdlib>

using engine::Vec2;

namespace {

const char* const kFont = "fzktjt.ttf";
const char* const kClick = "common_click3.mp3";

// A null scene leaves the present one running and is only logged, so a failed switch does not
// strand the player on an empty stage.
void showScene(engine::Scene* scene, const char* what) {
    if (scene)
        engine::Director::instance().replaceScene(scene);
    else
        engine::log("GameSceneFinal: %s could not be made", what);
}

// Returns null when the item cannot be made; initScene then leaves that button out of the menu.
engine::MenuItemImage* button(const char* normal, const char* pressed, Vec2 at, engine::MenuCallback callback) {
    engine::MenuItemImage* item = engine::MenuItemImage::createWithFrameNames(normal, pressed, std::move(callback));
    if (!item) return nullptr;
    item->setScale(1.2f);
    item->setPosition(at);
    return item;
}

} // namespace

GameSceneFinal* GameSceneFinal::create() {
    return engine::createAutoreleased(new GameSceneFinal(), [](GameSceneFinal* f) { return f->init(); });
}

engine::Scene* GameSceneFinal::scene() {
    engine::Scene* scene = engine::Scene::create();
    GameSceneFinal* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

// Replaces the level base's initialiser: no HUD, no feedback layer, no keys.
bool GameSceneFinal::init() {
    // Calls Layer's init directly and so skips GameScene's; the state set below has to be given
    // here for that reason.
    if (!engine::Layer::init()) return false;
    setIsTouchAvailable(true);
    setIsGameOver(false);
    setMessages({});
    setLevelTag(kFinalTag);
    // Seeds the shared generator from the clock in whole seconds, so two seedings within the same
    // second start the same sequence.
    engine::random48::seed(static_cast<long>(engine::platform::clock().calendarSeconds()));
    return true;
}

// The count is widened before abs because the lowest int has no positive counterpart in int:
// -2147483648 gives 2147483648 here. An ordinary -3 gives 3.
std::string GameSceneFinal::deathText(int deaths) {
    return "死的好惨!\n惨死: " + std::to_string(std::abs(static_cast<long long>(deaths))) + "次!";
}

void GameSceneFinal::initScene() {
    const engine::Size win = engine::Director::instance().windowSize();
    const Vec2 C{win.width / 2, win.height / 2};

    VoiceUtil::playBackgroundMusic(MainScene::kMusic, true);

    // Background, board and texts share the default layer, so the order of adding decides what
    // covers what: the background must come first. The seal at 1, the menu at 2 and the share
    // layer at 90 lie above them.
    if (engine::Sprite* background = engine::Sprite::createWithFrameName("start_bg.png")) {
        background->setPosition(C);
        addChild(background);
    }
    if (engine::Sprite* board = engine::Sprite::createWithFrameName("shop_bg.png")) {
        board->setPosition(C);
        board->setScale(0.85f);
        addChild(board);
    }
    if (engine::Label* cheers = engine::Label::create("恭喜你\n全部通关!", kFont, 40)) {
        cheers->setPosition(C + Vec2{330, 0});
        addChild(cheers);
    }
    if (engine::Label* deaths =
            engine::Label::create(deathText(GameConfig::shareConfig()->getDeadCount()), kFont, 40)) {
        deaths->setPosition(C + Vec2{-330, 0});
        addChild(deaths);
    }
    if (engine::Sprite* seal = engine::Sprite::createWithFrameName("sealfont.png")) {
        seal->setPosition(C + Vec2{50, 42});
        addChild(seal, 1);
    }

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition({0, 0});
    if (auto* home = button("all-apss-home-1.png", "all-apss-home-2.png", C + Vec2{-32, -128},
                            [this](engine::Ref*) { gotoHomeCallback(); }))
        menu->addChild(home);
    if (auto* list = button("pause-list-1.png", "pause-list-2.png", C + Vec2{82, -128},
                            [this](engine::Ref*) { gotoLevelSelectCallback(); }))
        menu->addChild(list);

    // Made only if none is held yet, so an existing share layer is neither replaced nor added
    // twice. The mode is set before the layer joins the scene.
    if (!getShareLayer()) {
        if (ShareLayer* share = ShareLayer::create()) {
            share->setMode(ShareLayer::kModeFinal);
            setShareLayer(share);
            addChild(share, 90);
        }
    }
    // The member holds its own reference besides the scene's, so getMenu stays valid even if the
    // menu is taken out of the scene.
    setMenu(menu);
    addChild(menu, 2, kMenuTag);
}

void GameSceneFinal::gotoHomeCallback() {
    VoiceUtil::playEffect(kClick, false);
    showScene(MainScene::scene(), "the main menu");
}

void GameSceneFinal::gotoLevelSelectCallback() {
    VoiceUtil::playEffect(kClick, false);
    showScene(LevelSelectorScene::scene(), "the level selector");
}
