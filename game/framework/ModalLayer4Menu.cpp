/*
 * Builds the pause menu's buttons and sound switch and turns taps into calls on the level. The
 * three exits play the click and then call the GameScene that is the dialog's direct parent;
 * without such a parent the click is all that happens. The sound switch works on the mute flags in
 * GameConfig instead, and both its first picture and its action follow the effect flag.
 */
#include "game/framework/ModalLayer4Menu.h"

#include "game/core/GameConfig.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/DialogPage.h"
#include "game/framework/GameScene.h"

using engine::Vec2;

namespace {
const char* const kClick = "common_click3.mp3";
}

ModalLayer4Menu* ModalLayer4Menu::create() {
    return engine::createAutoreleased(new ModalLayer4Menu(), [](ModalLayer4Menu* d) { return d->init(); });
}

bool ModalLayer4Menu::init() { return ModalLayer::init(); }

void ModalLayer4Menu::onCreateMenu() {
    const Vec2 C = centre();
    dialogpage::addPicture(getEveryactors(), "page_bg.png", C, 1);
    reorderChild(getEveryactors(), 1);

    engine::Menu* menu = getMenu();
    dialogpage::addButton(
        menu, "all-apss-home-1.png", "all-apss-home-2.png", C + Vec2{-125, 0},
        [this](engine::Ref* s) { gotoHomeSceneCallback(s); }, 1.3f);
    dialogpage::addButton(
        menu, "pause-list-1.png", "pause-list-2.png", C, [this](engine::Ref* s) { gotoLevelSelectSceneCallback(s); },
        1.3f);
    dialogpage::addButton(menu, "back.png", "back_0.png", C + Vec2{169, 105},
                          [this](engine::Ref* s) { cancelCallback(s); });

    engine::MenuItemImage* on = engine::MenuItemImage::createWithFrameNames("music.png", "music.png", nullptr);
    engine::MenuItemImage* off =
        engine::MenuItemImage::createWithFrameNames("close-music.png", "close-music.png", nullptr);
    // The switch needs both pictures; if one is missing, the menu goes without it and
    // soundToggle() returns null.
    if (on && off) {
        soundToggle_ = engine::MenuItemToggle::create([this](engine::Ref* s) { closeTheSoundCallback(s); }, {on, off});
        if (soundToggle_) {
            // Item 0 is the sounding picture and item 1 the muted one, as listed in create above,
            // so a muted start picks 1. closeTheSoundCallback tests the same flag, so picture and
            // action agree at the first tap.
            soundToggle_->setSelectedIndex(GameConfig::shareConfig()->getIsMute4Effect() ? 1 : 0);
            soundToggle_->setPosition(C + Vec2{125, 0});
            soundToggle_->setScale(1.3f);
            menu->addChild(soundToggle_);
        }
    }
}

GameScene* ModalLayer4Menu::parentLevel() const { return dynamic_cast<GameScene*>(parent()); }

void ModalLayer4Menu::gotoHomeSceneCallback(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    if (GameScene* level = parentLevel()) level->gotoHomeScene();
}

void ModalLayer4Menu::gotoLevelSelectSceneCallback(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    if (GameScene* level = parentLevel()) level->gotoLevelSelectScene();
}

void ModalLayer4Menu::cancelCallback(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    if (GameScene* level = parentLevel()) level->hideMenu();
}

// Decides by the effect flag alone and writes both flags to the same value, so music and effects
// are muted or unmuted together. The toggle's own index is not consulted.
void ModalLayer4Menu::closeTheSoundCallback(engine::Ref*) {
    GameConfig* config = GameConfig::shareConfig();
    if (config->getIsMute4Effect()) {
        // The music comes back when the menu closes (hideMenu resumes it).
        config->setIsMute4BackgroundMusic(false);
        config->setIsMute4Effect(false);
    } else {
        config->setIsMute4BackgroundMusic(true);
        config->setIsMute4Effect(true);
        VoiceUtil::pauseBackgroundMusic();
        VoiceUtil::pauseAllEffect();
    }
    // Requested after the flags have changed, so the click falls under the new setting.
    VoiceUtil::playEffect(kClick, false);
}
