#include "game/levels/GameSceneCircuit.h"

#include "engine/actions/Actions.h"
#include "game/core/GameConfig.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::delay;
using engine::seq;
using engine::Vec2;

namespace {
constexpr int kSparkTag = 10;
}

GameSceneCircuit* GameSceneCircuit::create() {
    return engine::createAutoreleased(new GameSceneCircuit(), [](GameSceneCircuit* l) { return l->init(); });
}

bool GameSceneCircuit::init() {
    if (!initWithTextureName("circuit")) return false;
    setLevelTag(10);
    signUpForTouches(TouchKind::Single);
    isDecided_ = false;
    setIsTouchAvailable(true);
    return true;
}

void GameSceneCircuit::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("circuit_bg.mp3", true);
    addPrompts("Level_Circuit", {"prompt_1", "prompt_2", "prompt_3"});
    setStrategyText(showStrategyText(this, "Level_Circuit,strategy_1"));

    if (!place("circuit_bg.png", C)) return;
    barPiece_ = place("yi.png", C + Vec2{-40, 192}, 2);
    if ((lamp_ = place("deng-01.png", C + Vec2{-14, 104})))
        lamp_->runAction(Utils::createFramesAnimate(0.6f, 0.3f, 10, "deng-02.png", "deng-01.png", "deng-02.png"));

    // On the HUD, above its buttons: the whole screen goes white, the pause
    // menu (a child of the level above the HUD) still opens over it.
    whiteCover_ = engine::LayerColor::create({255, 255, 255, 0});
    getPanelLayer()->addChild(whiteCover_, 1000);
    whiteCover_->runAction(
        seq(delay(5.0), engine::FadeIn::create(15.0), engine::call([this] { gameOverAnimation(); })));
}

void GameSceneCircuit::touchMoved(engine::Touch* touch) {
    // The finger must stay on the wire: a swipe that leaves its box lets go of
    // it. Under the pause menu a finger put down before it moves nothing.
    if (isDecided_ || GameConfig::shareConfig()->getIsPause() || !checkTouch(touch, barPiece_)) return;
    barPiece_->setPosition(barPiece_->getPosition() + touch->delta());

    const engine::Size W = winSize();
    const engine::Rect gap(W.width * 0.5f - 56, W.height * 0.5f - 183, 9, 8);
    if (!gap.contains(barPiece_->getPosition())) return;

    VoiceUtil::playEffect("circuit_lightning.mp3", false);
    isDecided_ = true;
    whiteCover_->stopAllActions();
    whiteCover_->setVisible(false);
    if (lamp_)
        stopAndRun(lamp_, Utils::createFramesAnimate(0.6f, 0.3f, 1, "deng-01.png", "deng-02.png", "deng-03.png"));
    if (engine::Sprite* spark = place("dian.png", barPiece_->getPosition(), 10, kSparkTag))
        spark->runAction(seq(engine::Blink::create(1.5, 5), delay(0.5), engine::call([this] { gameWinAnimation(); })));
    else
        gameWinAnimation();
}

void GameSceneCircuit::gameWinAnimation() {
    if (engine::Node* spark = getActors()->childByTag(kSparkTag)) spark->setVisible(false);
    gameWin(this, "Level_Circuit,win_Text_1");
}

void GameSceneCircuit::gameOverAnimation() {
    if (isDecided_) return;
    isDecided_ = true;
    gameOver(this, "Level_Circuit,over_Text_1");
}
