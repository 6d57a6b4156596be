/*
 * Lets the player drag the zeros down off a weight before a 10 s timer fires, then plays the
 * ending as a chain in which each animation's last action calls the next step. One flag decides
 * the outcome: the drag and the timer both test it before setting it, so whichever comes first
 * shuts out the other. A win runs from the zeros' slide through the explosion to the freed man; a
 * timeout runs through a ghost to the loss.
 */
#include "game/levels/GameScenePressMan.h"

#include "engine/actions/Actions.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::call;
using engine::MoveBy;
using engine::ScaleTo;
using engine::seq;
using engine::Vec2;

namespace {

// The zeros' home; they spring back here when dropped too high.
constexpr Vec2 kZerosHome{4, -7};

// The mountain and the man tremble as the weight comes off.
engine::FiniteTimeAction* tremble() {
    return seq(ScaleTo::create(0.2, 0.8f), ScaleTo::create(0.2, 1.0f), ScaleTo::create(0.2, 0.8f),
               ScaleTo::create(0.2, 1.0f));
}

// The digit and the unit close up over the gap the zeros left.
engine::FiniteTimeAction* closeUp(float dx) {
    // The ease pulls back slightly before it moves. With dx 100 and -100 the pair goes from x
    // offsets -115 and 137 to -15 and 37, each shrunk to 0.6 of its size.
    return engine::spawn(engine::EaseBackIn::create(MoveBy::create(0.2, {dx, 0})), engine::ScaleBy::create(0.2, 0.6f));
}

} // namespace

GameScenePressMan* GameScenePressMan::create() {
    return engine::createAutoreleased(new GameScenePressMan(), [](GameScenePressMan* l) { return l->init(); });
}

bool GameScenePressMan::init() {
    if (!initWithTextureName("press_man")) return false;
    setLevelTag(3);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    isDecided_ = false;
    return true;
}

void GameScenePressMan::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("press_man_bg.mp3", true);
    addPrompts("Level_PressMan", {"prompt_1"});
    setStrategyText(showStrategyText(this, "Level_PressMan,strategy_1"));

    // The order matters to the touch code: once the zeros exist, so do the mountain, the head and
    // the digit, so touchMoved tests just the zeros and, separately, the unit placed after them.
    if (!place("press_man_bg.png", C)) return;
    if (!(mountain_ = place("mountain_big.png", C + Vec2{8, 34}))) return;
    if (!(pressedHead_ = place("pressured_head_one.png", C + Vec2{13, -126}))) return;
    Utils::playAnimation(pressedHead_, 0.5f, 0.5f, -1, "pressured_head_two.png", "pressured_head_one.png");
    if (!(wordDigit_ = place("word_one.png", C + Vec2{-115, -12}))) return;
    if (!(wordZeros_ = place("word_threezero.png", C + kZerosHome))) return;
    if (!(wordUnit_ = place("word_kg.png", C + Vec2{137, -23}))) return;

    // The first call, 10 s after the building, ends the level unless the zeros are gone.
    schedule(&GameScenePressMan::overTime, 10.0f);
}

void GameScenePressMan::touchMoved(engine::Touch* touch) {
    if (isDecided_ || !wordZeros_) return;
    // Only a finger on the zeros that moves down drags them, and only straight down.
    const float drop = touch->previousLocation().y - touch->location().y;
    // y grows upwards: a finger going from y 300 to 290 gives a drop of 10 and lowers the zeros by
    // 10, while an upward move leaves them where they are.
    if (!Utils::getRect(wordZeros_).contains(touch->location()) || drop <= 0) return;
    wordZeros_->setPositionY(wordZeros_->getPositionY() - drop);
    if (wordZeros_->getPositionY() >= 0.35f * winSize().height) return;

    isDecided_ = true;
    VoiceUtil::playEffect("common_move_flight_big.mp3", false);
    // This 1 s slide paces the rest: the closing up takes 0.2 s and the trembling 0.8 s, so both
    // are over when the explosion removes the words and hides the head.
    wordZeros_->runAction(
        seq(engine::EaseSineOut::create(engine::MoveTo::create(1.0, wordZeros_->getPosition() +
                                                                         Vec2{0, -0.5f * winSize().height})),
            call([this] { mountaionBoomAnimation(); })));
    VoiceUtil::playEffect("press_man_jin.mp3", false);
    wordDigit_->runAction(closeUp(100));
    if (wordUnit_) wordUnit_->runAction(closeUp(-100));
    mountain_->runAction(tremble());
    pressedHead_->runAction(tremble());
}

// The decided test keeps a lifted finger from pulling the zeros home while the winning slide
// carries them off.
void GameScenePressMan::touchEnded(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch) || isDecided_ || !wordZeros_) return;
    const Vec2 home = centre() + kZerosHome;
    if (wordZeros_->getPositionY() == home.y) return;
    wordZeros_->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.1, home)));
}

void GameScenePressMan::mountaionBoomAnimation() {
    // Pointers to the fields, so the loop can null the fields themselves and leave none pointing
    // at a removed sprite.
    for (engine::Sprite** word : {&wordDigit_, &wordUnit_}) {
        if (!*word) continue;
        (*word)->setVisible(false);
        getActors()->removeChild(*word, true);
        *word = nullptr;
    }
    pressedHead_->setVisible(false);
    VoiceUtil::playEffect("press_man_boom.mp3", false);
    mountain_->runAction(seq(Utils::createFramesAnimate(0.4f, 0.3f, 5, "explode_two.png", "explode_three.png"),
                             call([this] { manWinAnimation(); })));
}

void GameScenePressMan::manWinAnimation() {
    mountain_->setVisible(false);
    VoiceUtil::playEffect("press_man_xiao.mp3", false);
    // Ends the head animation begun in initScene, which would otherwise compete with the win
    // frames for the same sprite.
    pressedHead_->stopAllActions();
    pressedHead_->setVisible(true);
    pressedHead_->setPosition(pressedHead_->getPosition() + Vec2{0, 100});
    pressedHead_->runAction(seq(Utils::createFramesAnimate(0.4f, 0.3f, 5, "win_one.png", "win_two.png"),
                                call([this] { gameWinAnimation(); })));
}

void GameScenePressMan::gameWinAnimation() { gameWinAfter(0.15, "Level_PressMan,win_Text_1"); }

void GameScenePressMan::overTime(float) {
    if (isDecided_) return;
    isDecided_ = true;
    stopUpdate();
    // The timer runs only in a fully built scene: the man is there.
    const Vec2 C = centre();
    pressedHead_->stopAllActions();
    VoiceUtil::playEffect("press_man_over_time.mp3", false);
    pressedHead_->runAction(Utils::createFramesAnimate(0.5f, 0.4f, 1, "dead_head.png"));
    // 17 lower than the head's place in initScene, where its y offset was -126.
    pressedHead_->setPosition(C + Vec2{13, -143});
    auto ghostRises = seq(Utils::createFramesAnimate(0.4f, 0.4f, 3, "dead_ghost_one.png", "dead_ghost_two.png",
                                                     "dead_ghost_three.png"),
                          call([this] { gameOverAnimation(); }));
    // The loss hangs on the ghost's last action, so without a ghost it is started directly;
    // otherwise the level would not end.
    if (engine::Sprite* ghost = place("dead_ghost_one.png", C + Vec2{0, 12}))
        ghost->runAction(ghostRises);
    else
        gameOverAnimation();
}

void GameScenePressMan::gameOverAnimation() { gameOverAfter(0.5, "Level_PressMan,over_Text_1"); }
