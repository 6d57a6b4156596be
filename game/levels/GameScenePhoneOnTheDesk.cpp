/*
 * Sets two endings against each other: a one-second timer that lowers hand and phone together once
 * its count reaches two, and a tap on the hand that drops the phone. Motion samples never win by
 * themselves; they only reset the count that the timer raises. The hand's tag settles the contest,
 * because a hand that has let go blocks both the win and a second tap.
 */
#include "game/levels/GameScenePhoneOnTheDesk.h"

#include "engine/actions/Actions.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::MoveTo;
using engine::Vec2;
using engine::call;
using engine::seq;

namespace {

// Lying on a table, screen up, and still.
const TiltWindow kFlatAndStill{.x = {-0.2f, 0.25f}, .y = {-0.31f, 0.3f}, .z = {-1.16f, -0.9f}};
constexpr int kHolding = 1;
constexpr int kLetGo = 2;

} // namespace

GameScenePhoneOnTheDesk* GameScenePhoneOnTheDesk::create() {
    return engine::createAutoreleased(new GameScenePhoneOnTheDesk(),
                                      [](GameScenePhoneOnTheDesk* l) { return l->init(); });
}

bool GameScenePhoneOnTheDesk::init() {
    if (!initWithTextureName("PutInDesk")) return false;
    setLevelTag(20);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    setAccelerometerEnabled(true);
    flatSeconds_ = 0;
    return true;
}

void GameScenePhoneOnTheDesk::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("snake_bg.mp3", true);
    addPrompts("Level_PhoneOnTheDesk", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_PhoneOnTheDesk,strategy_1"));

    place("NO19_bg.png", C);
    hand_ = place("hand01.png", C + Vec2{-132, 133}, 0, kHolding);
    phone_ = place("phone.png", C + Vec2{-39, 129});
    schedule(&GameScenePhoneOnTheDesk::updateCount, 1.0f);
}

void GameScenePhoneOnTheDesk::onAcceleration(const engine::Acceleration& sample) {
    if (!kFlatAndStill.contains(sample)) flatSeconds_ = 0;
}

void GameScenePhoneOnTheDesk::updateCount(float) {
    // The count passes here at 2. Ticks do not line up with the last reset: after a reset just
    // before a tick the win is about 1 s away, after one just behind a tick nearly 2 s.
    if (++flatSeconds_ <= 1) return;
    if (!hand_ || !phone_ || hand_->getTag() == kLetGo) return;
    setIsTouchAvailable(false);
    // Without this the next tick would fall within the 2 s descent and start the win again.
    unscheduleAll();
    VoiceUtil::playEffect("phone_win.mp3", false);
    const Vec2 C = centre();
    hand_->runAction(MoveTo::create(2.0, C + Vec2{-132, -60}));
    phone_->runAction(seq(MoveTo::create(2.0, C + Vec2{-39, -60}), callGameWin("Level_PhoneOnTheDesk,win_text_1")));
}

bool GameScenePhoneOnTheDesk::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    if (hand_ && phone_ && checkTouch(touch, hand_) && hand_->getTag() == kHolding && hand_->runningActionCount() == 0) {
        hand_->runAction(seq(Utils::createFramesAnimate(0.1f, 0.1f, 1, "hand02.png"), call([this] { FallDown(); })));
        // Marked at once, not in FallDown, so a tick that comes while the hand is still changing
        // its picture cannot start the win.
        hand_->setTag(kLetGo);
        phone_->setTag(1);
    }
    return true;
}

void GameScenePhoneOnTheDesk::FallDown() {
    VoiceUtil::playEffect("phone_broken.mp3", false);
    const Vec2 C = centre();
    // The fall and the spin both last 0.6 s, so the two full turns end as the phone lands and the
    // broken frames follow.
    phone_->runAction(seq(engine::spawn(MoveTo::create(0.6, C + Vec2{0, -6}), engine::RotateTo::create(0.6, 720)),
                          Utils::createFramesAnimate(1.0f, 0.09f, 1, "breaked_phone01.png", "breaked_phone02.png",
                                                     "breaked_phone03.png"),
                          engine::delay(0.5), callGameOver("Level_PhoneOnTheDesk,over_text_1")));
}
