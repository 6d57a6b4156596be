#include "game/levels/GameSceneNoSeeMan.h"

#include "engine/actions/Actions.h"
#include "game/core/GameConfig.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::call;
using engine::delay;
using engine::seq;
using engine::Vec2;

namespace {
// The man is hidden once the finger has stayed on him for this many updates.
constexpr int kHoldFramesToWin = 90;
} // namespace

GameSceneNoSeeMan* GameSceneNoSeeMan::create() {
    return engine::createAutoreleased(new GameSceneNoSeeMan(), [](GameSceneNoSeeMan* l) { return l->init(); });
}

bool GameSceneNoSeeMan::init() {
    isDecided_ = false;
    if (!initWithTextureName("HideActor")) return false;
    setLevelTag(11);
    setIsTouchAvailable(true);
    signUpForTouches(TouchKind::Single);
    holdFrames_ = 0;
    return true;
}

void GameSceneNoSeeMan::initScene() {
    const Vec2 C = centre();
    clothHome_ = C + Vec2{-210, -48};
    VoiceUtil::playBackgroundMusic("noSeeMan_bg.mp3", true);
    addPrompts("Level_NoSeeMan", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_NoSeeMan,strategy_1"));

    // A missing picture stops the building there, before the update starts;
    // the cloth comes last, so with the cloth every piece is on stage.
    if (!place("HIdeActorBackground.PNG", C)) return;
    if (!(bomb_ = place("zhadan_one.png", C + Vec2{-219, -32}))) return;
    if (!(bullet_ = place("zidan.png", C + Vec2{229, -18}))) return;
    bullet_->setVisible(false);
    if (!(gun_ = place("qiang.png", C + Vec2{282, -37}))) return;
    if (!(man_ = place("nbiaoqing.png", C + Vec2{53, -20}))) return;
    if (!(cloth_ = place("bu.png", clothHome_))) return;
    for (engine::Node* marked : {gun_, man_, cloth_}) putDown(marked);

    startUpdate();
}

bool GameSceneNoSeeMan::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    if (!cloth_) return true;

    // Where the cloth lies over the gun, the cloth is what the finger takes.
    if (checkTouch(touch, gun_) && !isHeld(gun_) && !checkTouch(touch, cloth_)) {
        VoiceUtil::playEffect("noseeman_shoot.mp3", false);
        setIsTouchAvailable(false);
        gun_->setUserData(kHeld);
        bullet_->setVisible(true);
        stopAndRun(bullet_,
                   seq(engine::MoveTo::create(0.3, centre() + Vec2{97, -26}), call([this] { shootButtle(); })));
        return true;
    }
    if (!pickUp(touch, cloth_)) pickUp(touch, man_);
    return true;
}

void GameSceneNoSeeMan::touchMoved(engine::Touch* touch) {
    if (!cloth_) return;
    // Under the pause menu a finger put down before it may only let go of
    // the man: it drags nothing and takes hold of nothing.
    const bool paused = GameConfig::shareConfig()->getIsPause();
    if (!paused && checkTouch(touch, cloth_)) dragBy(cloth_, touch);
    // Sliding off the man lets him go and starts the count again; sliding
    // onto him (even while dragging the cloth) takes hold of him.
    if (!checkTouch(touch, man_)) {
        putDown(man_);
        holdFrames_ = 0;
    } else if (!paused) {
        pickUp(touch, man_);
    }
}

void GameSceneNoSeeMan::touchEnded(engine::Touch* touch) {
    if (!cloth_) return;
    // A lifted finger always lets go of the man, also under the pause menu:
    // otherwise the count would go on after the menu closes, with no finger.
    holdFrames_ = 0;
    putDown(man_);
    if (!GameScene::touchBegan(touch)) return;
    // Pulled away from the lower left, the cloth springs back towards the
    // middle of the picture (and off the bomb: the bomb goes off once it is clear).
    if (cloth_->getPosition().length() - clothHome_.length() >= 10) {
        const engine::Size size = cloth_->getContentSize();
        stopAndRun(cloth_, engine::JumpTo::create(1.0, centre() - Vec2{0.5f * size.width, 0}, 0.5 * size.height, 4));
    }
    // The cloth keeps its mark: once grabbed it counts as held for good.
}

void GameSceneNoSeeMan::update(float) {
    if (isHeld(man_) && ++holdFrames_ >= kHoldFramesToWin) {
        setIsTouchAvailable(false);
        unscheduleAll();
        gameWin(this, "Level_NoSeeMan,win_text_1");
        // Won: the bomb below must not go off under the won dialog.
        return;
    }
    if (Utils::getRect(cloth_).intersects(Utils::getRect(bomb_))) return;
    if (!isHeld(cloth_)) return;

    setIsTouchAvailable(false);
    unscheduleAll();
    putDown(cloth_);
    bomb_->stopAllActions();
    if (!isDecided_)
        bomb_->runAction(seq(delay(0.2), Utils::createFramesAnimate(0.2f, 0.2f, 5, "zhadan_one.png", "zhadan_two.png"),
                             call([this] { bumb(); }), Utils::createFramesAnimate(0.1f, 0.1f, 1, "yunwu.png"),
                             delay(0.2), callGameOver("Level_NoSeeMan,over_text_1")));
    isDecided_ = true;
}

void GameSceneNoSeeMan::bumb() { VoiceUtil::playEffect("noseeman_boom.mp3", false); }

void GameSceneNoSeeMan::shootButtle() {
    VoiceUtil::playEffect("noseeman_screem.mp3", false);
    stopAndRun(bullet_, Utils::createFramesAnimate(0.1f, 0.1f, 1, "xue.png"));
    unscheduleAll();
    man_->stopAllActions();
    // No text key: the lost dialog says nothing of its own.
    if (!isDecided_)
        man_->runAction(
            seq(Utils::createFramesAnimate(0.2f, 0.2f, 3, "qiangbibiaoq.png", "nbiaoqing.png", "qiangbibiaoq.png"),
                delay(0.5), callGameOver(nullptr)));
    isDecided_ = true;
}
