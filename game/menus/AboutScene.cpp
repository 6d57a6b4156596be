/*
 * Shows a picture with a back button and, when the current level is the one tagged kIdeaLevelTag,
 * sets a flag in the shared GameConfig and adds a second button. Content is built by onCreate on
 * entering the stage, not in init, so the level tag is read at that moment. The back button and
 * the back key share backItemCall, which goes to the main menu.
 */
#include "game/menus/AboutScene.h"

#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameConfig.h"
#include "game/core/LevelControler.h"
#include "game/core/VoiceUtil.h"
#include "game/menus/MainScene.h"

using engine::Vec2;

engine::Scene* AboutScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    AboutScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

AboutScene* AboutScene::create() {
    return engine::createAutoreleased(new AboutScene(), [](AboutScene* a) { return a->init(); });
}

bool AboutScene::init() {
    if (!ElseScene::init()) return false;
    setTouchEnabled(true);
    setKeysEnabled(true);
    return true;
}

// One targeted registration at priority 0 that does not swallow: the menus
// (−128) still see their taps first.
void AboutScene::registerTouchHandlers() { addSingleTouchHandler(0, false); }

void AboutScene::onEnter() {
    ElseScene::onEnter();
    onCreate();
}

// Layer's own leaving drops the touch registration.
void AboutScene::onExit() { ElseScene::onExit(); }

// Accepts the touch but does nothing with it; the buttons work through their menus.
bool AboutScene::touchBegan(engine::Touch*) { return true; }

void AboutScene::touchMoved(engine::Touch*) {}

void AboutScene::touchEnded(engine::Touch*) {}

// The picture and the buttons are optional: one that cannot be created is left out and the rest is
// still built.
void AboutScene::onCreate() {
    const engine::Size win = engine::Director::instance().windowSize();
    const Vec2 C{win.width / 2, win.height / 2};

    engine::Sprite* picture = engine::Sprite::createWithImage(kPicture);
    if (picture) {
        picture->setPosition(C);
        addChild(picture, 0);
    }

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition({0, 0});
    if (engine::MenuItemImage* back = engine::MenuItemImage::createWithFrameNames(
            "back-1.png", "back-2.png", [this](engine::Ref* s) { backItemCall(s); })) {
        back->setPosition({70, 50});
        menu->addChild(back);
    }
    addChild(menu, 2);

    if (LevelControler::shareControler()->getCurrentLevelTag() != kIdeaLevelTag) return;
    // Set simply by opening the screen, before the button is made, so the flag does not depend on
    // the button or on a tap.
    GameConfig::shareConfig()->setIsWhoIdeaLevel(true);
    engine::MenuItemImage* idea = engine::MenuItemImage::createWithFrameNames(
        "US_button_1.png", "US_button_2.png", [this](engine::Ref*) { whoIdeaLevelCall(); });
    if (!idea) return;
    idea->setPosition(C + Vec2{86, 201});
    // Kept so that whoIdeaLevelCall can change the button's pictures after a tap.
    ideaButton_ = idea;
    engine::Menu* ideaMenu = engine::Menu::create();
    ideaMenu->setPosition({0, 0});
    ideaMenu->addChild(idea);
    addChild(ideaMenu, 2);
}

// Gives both button states the pressed picture, so the button looks pressed whether or not it is
// held. Two sprites are made because a node can have only one parent.
void AboutScene::whoIdeaLevelCall() {
    if (ideaButton_) {
        // From now on it shows pressed.
        if (engine::Sprite* normal = engine::Sprite::createWithFrameName("US_button_2.png"))
            ideaButton_->setNormalImage(normal);
        if (engine::Sprite* pressed = engine::Sprite::createWithFrameName("US_button_2.png"))
            ideaButton_->setSelectedImage(pressed);
    }
    GameConfig::shareConfig()->setIsWhoIdeaLevel(true);
}

// If the main menu cannot be made, this screen stays up and the failure is logged. The sender is
// not used, which is why onBackKey may pass null.
void AboutScene::backItemCall(engine::Ref*) {
    VoiceUtil::playEffect("common_click3.mp3", false);
    if (engine::Scene* menu = MainScene::scene())
        engine::Director::instance().replaceScene(menu);
    else
        engine::log("AboutScene: the main menu could not be made");
}

void AboutScene::onBackKey() { backItemCall(nullptr); }
