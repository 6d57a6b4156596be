/*
 * Shows the page for a lost level and does the bookkeeping of a loss. Two counts are kept apart:
 * init raises a count of dialogs made, which decides on the interstitial, while entering the stage
 * raises the death count in GameConfig, which decides on the coin reward. The buttons do no scene
 * change themselves but pass the request to the level that holds the dialog.
 */
#include "game/framework/ModalLayer4GameOver.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Log.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppEntry.h"
#include "game/app/CommonInterface.h"
#include "game/core/GameConfig.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/DialogPage.h"
#include "game/framework/GameScene.h"

using engine::Vec2;

namespace {
int gLostDialogs = 0;
}

int ModalLayer4GameOver::lostDialogCount() { return gLostDialogs; }

void ModalLayer4GameOver::resetLostDialogCount() { gLostDialogs = 0; }

ModalLayer4GameOver* ModalLayer4GameOver::create() {
    return engine::createAutoreleased(new ModalLayer4GameOver(), [](ModalLayer4GameOver* d) { return d->init(); });
}

bool ModalLayer4GameOver::init() {
    if (!ModalLayer::init()) return false;
    GameConfig* config = GameConfig::shareConfig();
    // A frequency below 1 (the host may send anything) means no interstitials
    // at all; shouldShowInterstitial keeps the modulo away from it.
    engine::log("getADFrequency:%d == %d == %d", config->shouldShowInterstitial(gLostDialogs + 1) ? 1 : 0,
                config->getIsClosedAD() ? 0 : 1, config->getIsHiddenAD() ? 0 : 1);
    // The count has not risen yet at this point, so the log adds 1 to show the number this dialog
    // will have.
    engine::log("%d == %d", gLostDialogs + 1, config->getADFrequency());
    // The count lasts as long as the process: a relaunch starts it again.
    if (gLostDialogs == 0) trickbox::addShutdownHook(&ModalLayer4GameOver::resetLostDialogCount);
    // Raised before the test below, so the first dialog asks with 1, not 0.
    ++gLostDialogs;
    if (config->shouldShowInterstitial(gLostDialogs) && !config->getIsClosedAD()) {
        engine::log("弹出插屏广告");
        CommonInterface::adScreenShow();
    } else if (config->getIsClosedAD()) {
        engine::log("广告已被移除");
    }
    return true;
}

void ModalLayer4GameOver::onCreateMenu() {
    const Vec2 C = centre();
    VoiceUtil::playEffect("common_ failure.mp3", false);

    dialogpage::addPicture(getEveryactors(), "page_bg.png", C, 1);
    // Lifts the batch above the dim layer, which ModalLayer::onEnter adds at z 0 after this method
    // returns.
    reorderChild(getEveryactors(), 1);
    const Vec2 title = C + Vec2{55, 40};
    dialogpage::addPicture(getEveryactors(), "page_title.png", title, 2);
    if (engine::Sprite* figure = dialogpage::addPicture(getEveryactors(), "lose-cry-1.png", C + Vec2{-125, 35}, 2)) {
        // The list starts with the second picture because the sprite already shows the first, and
        // it closes with the first.
        Utils::playAnimation(figure, 1, 0.08f, -1, "lose-cry-2.png", "lose-cry-3.png", "lose-cry-4.png",
                             "lose-cry-1.png");
        // Six hops of height 50 in two seconds, a third of a second each; the zero offset brings
        // the figure back to where it stood.
        figure->runAction(engine::JumpBy::create(2.0, {0, 0}, 50, 6));
    }

    setMessageLabel(dialogpage::addMessageLabel(this, "Game over !!!", title + Vec2{0, 2}));

    engine::Menu* menu = getMenu();
    dialogpage::addButton(
        menu, "pause-list-1.png", "pause-list-2.png", C + Vec2{-60, -85},
        [this](engine::Ref* s) { gotoLevelSelectSceneCallback(s); }, 1.1f);
    dialogpage::addButton(
        menu, "restart-1.png", "restart-2.png", C + Vec2{43, -85}, [this](engine::Ref* s) { restart(s); }, 1.1f);

    GameConfig* config = GameConfig::shareConfig();
    // This loss is counted before the test, so the reward comes with the loss that completes a
    // multiple of kRewardEvery. Zero is ruled out separately because 0 % kRewardEvery is 0 as
    // well.
    config->addDeatCount(1);
    const int deaths = config->getDeadCount();
    if (deaths % kRewardEvery == 0 && deaths != 0) {
        // The text spells out its own figures, so it has to change together with kRewardEvery and
        // kRewardCoins.
        setDeadCoinLebel(engine::Label::create("死满10次，送你5金币!", "fzktjt.ttf", 28));
        if (getDeadCoinLebel()) {
            getDeadCoinLebel()->setColor({255, 0, 0});
            getDeadCoinLebel()->setPosition(C + Vec2{50, 125});
            addChild(getDeadCoinLebel(), 3);
        }
        config->addScore(kRewardCoins);
    }
}

// Null when the dialog has no parent or the parent is not a GameScene; the buttons then only make
// their click.
GameScene* ModalLayer4GameOver::parentLevel() const { return dynamic_cast<GameScene*>(parent()); }

void ModalLayer4GameOver::gotoLevelSelectSceneCallback(engine::Ref*) {
    // Effects are stopped first so that the failure sound ends and the click that follows is not
    // cut off with it.
    VoiceUtil::stopAllEffect();
    VoiceUtil::playEffect("common_click3.mp3", false);
    if (GameScene* level = parentLevel()) level->gotoLevelSelectScene();
}

void ModalLayer4GameOver::restart(engine::Ref*) {
    VoiceUtil::stopAllEffect();
    VoiceUtil::playEffect("common_click3.mp3", false);
    if (GameScene* level = parentLevel()) level->restart();
}
