/*
 * Fills the win dialog and passes its three buttons on to the level below it. onCreateMenu builds
 * the page; after that a tap runs leaveSkip and then calls the matching GameScene method through
 * parentLevel. The dialog has to be a direct child of the level, because otherwise parentLevel
 * gives null and a tap does no more than end the skip and click.
 */
#include "game/framework/ModalLayer4GameWin.h"

#include "engine/scene/Sprite.h"
#include "game/core/GameConfig.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/DialogPage.h"
#include "game/framework/GameScene.h"

using engine::Vec2;

ModalLayer4GameWin* ModalLayer4GameWin::create() {
    return engine::createAutoreleased(new ModalLayer4GameWin(), [](ModalLayer4GameWin* d) { return d->init(); });
}

bool ModalLayer4GameWin::init() { return ModalLayer::init(); }

void ModalLayer4GameWin::onCreateMenu() {
    const Vec2 C = centre();
    // Pausing comes first, as it would otherwise catch the win sound started on the next line too.
    VoiceUtil::pauseAllEffect();
    VoiceUtil::playEffect("common_win.mp3", false);

    dialogpage::addPicture(getEveryactors(), "page_bg.png", C, 1);
    reorderChild(getEveryactors(), 1);
    const Vec2 title = C + Vec2{55, 40};
    dialogpage::addPicture(getEveryactors(), "page_title.png", title, 2);
    if (engine::Sprite* figure = dialogpage::addPicture(getEveryactors(), "win-1.png", C + Vec2{-125, 35}, 2))
        Utils::playAnimation(figure, 1, 0.11f, -1, "win-2.png", "win-1.png");

    setMessageLabel(dialogpage::addMessageLabel(this, "Game win !!!", title + Vec2{0, 2}));

    engine::Menu* menu = getMenu();
    dialogpage::addButton(menu, "pause-list-1.png", "pause-list-2.png", C + Vec2{-55, -85},
                          [this](engine::Ref* s) { gotoLevelSelectSceneCallback(s); });
    dialogpage::addButton(menu, "restart-1.png", "restart-2.png", C + Vec2{40, -85},
                          [this](engine::Ref*) { restart(); });
    dialogpage::addButton(menu, "next-1.png", "next-2.png", C + Vec2{140, -85}, [this](engine::Ref*) { toNext(); });
}

// Null when the dialog has no parent or the parent is not a GameScene, so the callers test it.
GameScene* ModalLayer4GameWin::parentLevel() const { return dynamic_cast<GameScene*>(parent()); }

void ModalLayer4GameWin::leaveSkip() {
    // The flag goes down before the click is requested, because effects stay silent during a skip.
    // The old effects are stopped before it too, or the click would be cut off with them.
    GameConfig::shareConfig()->setIsPass(false);
    VoiceUtil::stopAllEffect();
    VoiceUtil::playEffect("common_click3.mp3", false);
}

void ModalLayer4GameWin::gotoLevelSelectSceneCallback(engine::Ref*) {
    leaveSkip();
    if (GameScene* level = parentLevel()) level->gotoLevelSelectScene();
}

void ModalLayer4GameWin::restart() {
    leaveSkip();
    if (GameScene* level = parentLevel()) level->restart();
}

void ModalLayer4GameWin::toNext() {
    leaveSkip();
    if (GameScene* level = parentLevel()) level->gotoNextLevelScene();
}
