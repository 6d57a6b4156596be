/*
 * Lays out the promotion screen and fills in the host's texts once they are there. init() places
 * everything around the window's centre, with default texts in two tagged labels, and starts the
 * per-frame update. update() polls GameConfig, finds the labels again by their tags and stops the
 * polling at the first list that is not empty. Both buttons end in menuStartGameCloseButton(),
 * which swaps in the main menu; the go button calls the host and records the flag before that.
 */
#include "game/menus/StartShowScene.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/app/CommonInterface.h"
#include "game/core/GameConfig.h"
#include "game/core/VoiceUtil.h"
#include "game/menus/MainScene.h"

using engine::Vec2;

namespace {

const char* const kFont = "fzktjt.ttf";
constexpr engine::Color3B kTextColour{68, 36, 21};

} // namespace

// Wraps a new layer in a scene of its own. The result is null when either cannot be made, so a
// caller has to check it before showing it.
engine::Scene* StartShowScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    StartShowScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

StartShowScene* StartShowScene::create() {
    return engine::createAutoreleased(new StartShowScene(), [](StartShowScene* s) { return s->init(); });
}

bool StartShowScene::init() {
    if (!ElseScene::init()) return false;
    const engine::Size win = engine::Director::instance().windowSize();
    const Vec2 C{win.width / 2, win.height / 2};

    if (engine::Sprite* background = engine::Sprite::createWithFrameName("start_bg.png")) {
        background->setPosition(C);
        addChild(background);
    }
    if (engine::Sprite* panel = engine::Sprite::createWithImage("recommend_game_bg.png")) {
        panel->setPosition(C + Vec2{-51, 11});
        addChild(panel);
    }
    if (engine::Label* title = engine::Label::create("最新原创手游", kFont, 60)) {
        title->setColor(kTextColour);
        title->setPosition(C + Vec2{0, 45});
        addChild(title, 0, kTitleTag);
    }
    if (engine::Label* subtitle =
            engine::Label::create("最新手游！等你来战！", kFont, 35, {420, 100}, engine::TextHAlignment::Center,
                                  engine::TextVAlignment::Center)) {
        subtitle->setColor(kTextColour);
        subtitle->setPosition(C + Vec2{62, -27});
        addChild(subtitle, 0, kSubtitleTag);
    }

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition({0, 0});
    if (engine::MenuItemImage* close =
            engine::MenuItemImage::create("recommend_game_close_1.png", "recommend_game_close_2.png",
                                          [this](engine::Ref* s) { menuStartGameCloseButton(s); })) {
        close->setPosition(C + Vec2{250, 122});
        menu->addChild(close);
    }
    if (engine::MenuItemImage* go =
            engine::MenuItemImage::create("recommend_game_go_1.png", "recommend_game_go_2.png",
                                          [this](engine::Ref* s) { menuStartGameShowGameKeyCallback(s); })) {
        go->setPosition(C + Vec2{40, -110});
        go->setScale(1.3f);
        using engine::MoveBy;
        // The four moves add up to zero on both axes: from its place the button goes to (10, 10),
        // (0, 0), (-10, 10) and back to (0, 0). One round takes 4 × 0.08 = 0.32 seconds, and as it
        // ends where it began, repeating it forever does not make the button drift.
        engine::Sequence* round = engine::seq(MoveBy::create(0.08, {10, 10}), MoveBy::create(0.08, {-10, -10}),
                                              MoveBy::create(0.08, {-10, 10}), MoveBy::create(0.08, {10, -10}));
        go->runAction(engine::forever(engine::repeat(round, 4)));
        menu->addChild(go);
    }
    addChild(menu, 2, kMenuTag);

    startUpdate();
    return true;
}

void StartShowScene::update(float) {
    const GameConfig::StringList& texts = GameConfig::shareConfig()->getShowGameKeyText();
    // Returning here leaves the update scheduled, so the next frame looks again and the default
    // texts stay on show meanwhile.
    if (texts.empty()) return;
    if (auto* title = dynamic_cast<engine::Label*>(childByTag(kTitleTag))) title->setString(texts[0]);
    if (texts.size() >= 2) {
        if (auto* subtitle = dynamic_cast<engine::Label*>(childByTag(kSubtitleTag))) subtitle->setString(texts[1]);
    } else {
        engine::log("StartShowScene: the host sent one promotion text; the subtitle stays as it is");
    }
    unscheduleAll();
}

void StartShowScene::menuStartGameCloseButton(engine::Ref*) {
    VoiceUtil::playEffect("common_click3.mp3", false);
    // When the menu cannot be made, this scene is not replaced and stays on stage.
    if (engine::Scene* menu = MainScene::scene())
        engine::Director::instance().replaceScene(menu);
    else
        engine::log("StartShowScene: the main menu could not be made");
}

// Shares the close button's way out, so this press plays the same click and ends in the same scene
// change.
void StartShowScene::menuStartGameShowGameKeyCallback(engine::Ref* sender) {
    CommonInterface::goStartGameShowGameKey();
    GameConfig::shareConfig()->setIsShowGameKey(true);
    menuStartGameCloseButton(sender);
}
