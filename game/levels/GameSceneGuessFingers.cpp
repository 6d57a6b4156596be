/*
 * Runs a ten-turn loop in which a hand flicks through signs, freezes on one and waits for a number
 * key. The loop is a chain of one-shot timers: fingersAnimation starts the flicker and books
 * stopFingersAnimation 3.0 s later, which shows a sign and books onceAgainpFingersAnimation 1.5 s
 * after that, which judges the turn and starts the next. The keypad call-back runs between those
 * timers and reports a right key through isAnswered_, while a wrong key ends the level there and
 * then. Once isDecided_ is set, timers and keys return early, so a second outcome doesn't start.
 */
#include "game/levels/GameSceneGuessFingers.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/GeneralBoom.h"
#include "game/framework/Keypad.h"

using engine::call;
using engine::ScaleTo;
using engine::seq;
using engine::Vec2;

namespace {

constexpr int kTurns = 10;
constexpr int kSignTag = 1;
constexpr int kEffectTag = 5; // the fireworks of a right answer, or the alarm clock

constexpr const char* kSignFrames[10] = {"zero.png", "one.png", "two.png",   "three.png", "four.png",
                                         "five.png", "six.png", "seven.png", "eight.png", "nine.png"};
constexpr const char* kKeyFrames[10][2] = {
    {"zero_1.png", "zero_2.png"},   {"one_1.png", "one_2.png"},     {"two_1.png", "two_2.png"},
    {"three_1.png", "three_2.png"}, {"four_1.png", "four_2.png"},   {"five_1.png", "five_2.png"},
    {"six_1.png", "six_2.png"},     {"seven_1.png", "seven_2.png"}, {"eight_1.png", "eight_2.png"},
    {"nine_1.png", "nine_2.png"},
};

// Six, seven and eight are shown with two fingers, nine with one.
int fingersOf(int sign) {
    // The result has to map to itself, because callNumberKeyboard applies this to currentSign_
    // again at the next press: 7 gives 2, and 2 gives 2 again. The −1 of a flicking hand passes
    // through unchanged and matches no key, as their tags run from 0 to 9.
    if (sign >= 6 && sign <= 8) return 2;
    if (sign == 9) return 1;
    return sign;
}

} // namespace

GameSceneGuessFingers* GameSceneGuessFingers::create() {
    return engine::createAutoreleased(new GameSceneGuessFingers(), [](GameSceneGuessFingers* l) { return l->init(); });
}

bool GameSceneGuessFingers::init() {
    if (!initWithTextureName("guess_fingers")) return false;
    setLevelTag(12);
    setIsTouchAvailable(true);
    signUpForTouches(TouchKind::Single);
    // Entries 0 to 2 are not read, since the first three signs are drawn at random; they keep the
    // index equal to turnCount_.
    turnSigns_ = {1, 2, 0, 1, 2, 3, 4, 0};
    isDecided_ = false;
    turnCount_ = 0;
    currentSign_ = -1;
    return true;
}

void GameSceneGuessFingers::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("guessfingers_bg.mp3", true);
    addPrompts("Level_GuessFingers", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_GuessFingers,strategy_1"));

    // Without the background or the hand, neither the timers nor the keypad are set up, so the
    // later methods can use handSprite_ unchecked.
    if (!place("guess_fingers_bg.png", C)) return;
    if (!(handSprite_ = place("one.png", C + Vec2{-112, -54}))) return;
    // The hand pulses three times and the first turn starts 3.0 s in.
    auto pulse = seq(ScaleTo::create(0.3, 1.3f), ScaleTo::create(0.3, 1.0f), ScaleTo::create(0.3, 0.7f));
    handSprite_->runAction(
        seq(engine::repeat(pulse, 3), ScaleTo::create(0.3, 1.0f), call([this] { fingersAnimation(); })));

    turnLabel_ = keypad::addDisplay(this, strFormat("%d", kTurns), C + Vec2{315, 195});

    // Two columns, five rows: 0 and 1 on top, 8 and 9 at the bottom.
    engine::Menu* keys = keypad::addKeys(this);
    // Key 9 lands in column 1, row 4, at (352, −163) from the centre. The tag k is the number that
    // callNumberKeyboard compares.
    for (int k = 0; k < 10; ++k)
        keypad::addKey(keys, kKeyFrames[k][0], kKeyFrames[k][1],
                       C + Vec2{225.0f + 127 * (k % 2), 109.0f - 68 * (k / 2)}, k,
                       [this](engine::Ref* sender) { callNumberKeyboard(sender); });
}

void GameSceneGuessFingers::fingersAnimation() {
    if (isDecided_) return;
    Utils::playAnimation(handSprite_, 0.4f, 0.3f, -1, "two.png", "three.png", "four.png", "five.png", "six.png",
                         "seven.png", "eight.png", "nine.png", "zero.png", "one.png");
    scheduleOnce(&GameSceneGuessFingers::stopFingersAnimation, 3.0f);
}

void GameSceneGuessFingers::stopFingersAnimation(float) {
    unscheduleAll();
    if (isDecided_) return;
    handSprite_->setVisible(false);
    handSprite_->stopAllActions();

    // Three random warm-up signs, five fixed ones, and two from six to nine to end with.
    int sign = 0;
    // turnCount_ still holds the number of signs shown before this one: 0 to 2 draw a sign from 0
    // to 5, 3 to 7 read the table (1, 2, 3, 4, 0), and 8 and 9 draw from 6 to 9.
    if (turnCount_ < 3)
        sign = static_cast<int>(engine::random48::nextBelow(6));
    else if (turnCount_ < 8)
        sign = turnSigns_[turnCount_];
    else
        sign = 6 + static_cast<int>(engine::random48::nextBelow(4));
    currentSign_ = sign;
    ++turnCount_;
    place(kSignFrames[sign], centre() + Vec2{-112, -54}, 1, kSignTag);
    scheduleOnce(&GameSceneGuessFingers::onceAgainpFingersAnimation, 1.5f);
}

void GameSceneGuessFingers::onceAgainpFingersAnimation(float) {
    unscheduleAll();
    if (isDecided_) return;
    if (!isAnswered_) {
        isDecided_ = true;
        timeOver();
        return;
    }
    isAnswered_ = false;
    currentSign_ = -1;
    turnLabel_->setString(strFormat("%d", kTurns - turnCount_));
    // Also played on the tenth turn, before the win; the last sign then stays on screen, because
    // the win returns ahead of its removal.
    answerRightAnimation();
    if (turnCount_ == kTurns) {
        isDecided_ = true;
        gameWinAnimation();
        return;
    }
    if (engine::Node* shown = getActors()->childByTag(kSignTag)) {
        shown->setVisible(false);
        getActors()->removeChild(shown, true);
    }
    handSprite_->setVisible(true);
    fingersAnimation();
}

void GameSceneGuessFingers::callNumberKeyboard(engine::Ref* sender) {
    if (isDecided_) return;
    VoiceUtil::playEffect("common_button.mp3", false);
    // The sign on show becomes the number of its fingers, and stays so.
    currentSign_ = fingersOf(currentSign_);
    auto* key = static_cast<engine::Node*>(sender);
    // A right key doesn't shorten the turn: it leaves a note for the 1.5 s timer, which goes on
    // running.
    if (key->getTag() == currentSign_) {
        isAnswered_ = true;
        return;
    }
    // Keys pressed during the intro, while the hand flicks, or after the
    // right answer of this turn only click.
    if (turnCount_ == 0 || isAnswered_ || handSprite_->isVisible()) return;
    // Setting the flag and dropping the 1.5 s timer keep a missed turn from being reported on top
    // of the wrong key.
    isDecided_ = true;
    unscheduleAll();
    addChild(GeneralBoom::create(key->getPosition()), 20);
    gameOverAnimation();
}

void GameSceneGuessFingers::answerRightAnimation() {
    VoiceUtil::playEffect("guessfingers_win.mp3", false);
    if (engine::Sprite* fireworks = place("huahua_01.png", centre(), 5, kEffectTag))
        fireworks->runAction(
            seq(Utils::createFramesAnimate(0.3f, 0.3f, 5, "huahua_01.png", "huahua_02.png", "huahua_03.png"),
                call([this] { removeFireworksAnimation(); })));
}

void GameSceneGuessFingers::removeFireworksAnimation() {
    if (engine::Node* fireworks = getActors()->childByTag(kEffectTag)) {
        fireworks->setVisible(false);
        getActors()->removeChild(fireworks, true);
    }
}

void GameSceneGuessFingers::timeOver() {
    VoiceUtil::playEffect("every_time.mp3", false);
    engine::Sprite* alarm = place("Alarm Clock_01.png", centre() + Vec2{70, 100}, 5, kEffectTag);
    if (!alarm) {
        gameOverAnimation();
        return;
    }
    // The game over is started first, so that its 1.1 s wait overlaps the ringing instead of
    // following it.
    alarm->runAction(seq(call([this] { gameOverAnimation(); }),
                         Utils::createFramesAnimate(0.3f, 0.3f, 8, "Alarm Clock_01.png", "Alarm Clock_02.png")));
}

void GameSceneGuessFingers::gameOverAnimation() { gameOverAfter(1.1, "Level_GuessFingers,over_Text_1"); }

void GameSceneGuessFingers::gameWinAnimation() { gameWinAfter(1.5, "Level_GuessFingers,win_Text_1"); }
