/*
 * Moves a temperature step up or down on a one-second tick, while the touch handlers only record
 * what the finger does. They keep a touch state and add up rubbing distance, and a second timer,
 * scheduled while rubbing goes on, wipes that sum at intervals. Once enough has been gathered the
 * tick makes the step climb; until then every sixth tick decides whether it falls, rises or holds.
 * A step from −2 up is shown through a wobble, whose closing call sets the picture and checks for
 * the win; falling below −2 loses.
 */
#include "game/levels/GameSceneTthermometer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Clock.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <algorithm>

using engine::RotateTo;
using engine::Vec2;
using engine::call;
using engine::seq;

namespace {

// The thermometer's picture for a step: "wen-20.png" for −2 … "wen40.png" for 4.
std::string thermometerFrame(int step) { return strFormat("wen%d0.png", step); }

engine::Action* shiver(float units, float perUnit) {
    return engine::forever(Utils::createFramesAnimate(units, perUnit, 1, "dou2.png", "dou1.png"));
}

engine::Action* bubbleTalk() {
    return engine::forever(Utils::createFramesAnimate(0.3f, 0.5f, 1, "biaoqing1.png", "biaoqing2.png"));
}

} // namespace

GameSceneTthermometer* GameSceneTthermometer::create() {
    return engine::createAutoreleased(new GameSceneTthermometer(), [](GameSceneTthermometer* l) { return l->init(); });
}

bool GameSceneTthermometer::init() {
    if (!initWithTextureName("Thermometer")) return false;
    setLevelTag(23);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    // Matches the first picture, "wen10.png". Left alone, the step falls at ticks 6, 12, 18 and 24
    // to 0, −1, −2 and −3, so the level is lost after 24 s.
    step_ = 1;
    touchState_ = kIdle;
    rubTotal_ = 0;
    isRubbed_ = false;
    rubWindow_ = 0;
    rubWindowRuns_ = false;
    ticks_ = 0;
    snowflakes_.clear();
    return true;
}

void GameSceneTthermometer::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("tthermometer_bg.mp3", true);
    addPrompts("Level_Tthermometer", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_Tthermometer,strategy_1"));
    getPanelLayer()->showCustomMessage("让主角停留在室外", {-290, 0});

    place("beijin.png", C);
    const Vec2 frostAt[3] = {{-397, 2}, {-276, 14}, {409, -23}};
    const Vec2 snowAt[3] = {{289, 262}, {99, 135}, {429, 150}};
    // Built unseen; checkTheCold fades them in when the step is −2.
    for (int i = 0; i < 3; ++i) {
        if ((frost_[i] = place(strFormat("shuhua%d.png", i + 1).c_str(), C + frostAt[i]))) frost_[i]->setOpacity(0);
        if ((snow_[i] = place(strFormat("xue%d.png", i + 1).c_str(), C + snowAt[i]))) snow_[i]->setOpacity(0);
    }
    thermometer_ = place("wen10.png", C + Vec2{-80, -69});
    hero_ = place("OK-0.png", C + Vec2{-277, -108});
    if (hero_ && (bubble_ = place("biaoqing1.png", hero_->getPosition() + Vec2{0, 61}))) bubble_->runAction(bubbleTalk());

    schedule(&GameSceneTthermometer::UpdateTime, 1.0f);
}

bool GameSceneTthermometer::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    if (checkTouch(touch, thermometer_) && touchState_ == kIdle) touchState_ = kHolding;
    return true;
}

// Rubbing: fast moves (over 2 points an event) on the thermometer add up.
void GameSceneTthermometer::touchMoved(engine::Touch* touch) {
    const float d = touch->delta().length();
    if (d <= 2 || !checkTouch(touch, thermometer_)) return;
    // Stays so until the touch ends: a finger that then rests on the thermometer still counts as
    // rubbing, not holding.
    touchState_ = kRubbing;
    if (!rubWindowRuns_) {
        schedule(&GameSceneTthermometer::UpdateCount, 1.0f);
        rubWindowRuns_ = true;
    }
    // A tenth of the distance counts, so 300 stands for 3000 points of travel. Once isRubbed_ is
    // set, a later wipe of the sum does not take it back.
    rubTotal_ += d / 10;
    if (rubTotal_ >= 300) isRubbed_ = true;
}

void GameSceneTthermometer::touchEnded(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return;
    unschedule(&GameSceneTthermometer::UpdateCount);
    rubWindowRuns_ = false;
    touchState_ = kIdle;
}

// Every fourth second of rubbing wipes what was gathered: 300 must come
// between two wipes. The count survives the end of a touch.
void GameSceneTthermometer::UpdateCount(float) {
    if (++rubWindow_ > 3) {
        rubTotal_ = 0;
        rubWindow_ = 0;
    }
}

void GameSceneTthermometer::UpdateTime(float) {
    ++ticks_;
    engine::random48::seed(static_cast<long>(engine::platform::clock().calendarSeconds()));
    // Asked before the step changes: a step that falls to 0 at tick 6 brings its first flakes at
    // tick 7.
    if (step_ <= 0) letItSnow();
    if (isRubbed_)
        warmUp();
    else if (ticks_ % 6 == 0)
        checkTheCold();
}

void GameSceneTthermometer::letItSnow() {
    const engine::Size win = winSize();
    const long W = static_cast<long>(win.width);
    for (long n = 1 + engine::random48::next() % 3; n > 0; --n) {
        engine::Sprite* flake = engine::Sprite::createWithFrameName("xuehua.png");
        if (!flake) break;
        const float x = static_cast<float>(engine::random48::next() % W);
        flake->setPosition({x, win.height + flake->getContentSize().height});
        flake->setScale(0.6f + static_cast<float>(engine::random48::nextUnit()));
        snowflakes_.emplace_back(flake);
        getActors()->addChild(flake);
    }
    // Flakes are never removed: one that has landed slides on at a later snowy tick.
    for (const engine::RefPtr<engine::Sprite>& flake : snowflakes_) {
        if (flake->runningActionCount() > 0) continue;
        // Cut to whole seconds, 5 to 34: a draw of 0.5 gives 20 s.
        const double t = static_cast<int>(30 * engine::random48::nextUnit() + 5);
        const float slide = static_cast<float>(engine::random48::next() % W);
        const float sign = engine::random48::next() % 2 ? 1.0f : -1.0f;
        // The drift stays under 35 % of the width to either side: a slide of 600 with the minus
        // sign moves the flake 210 points left.
        const Vec2 to{flake->getPositionX() + 0.35f * sign * slide, -0.5f * flake->getContentSize().height};
        flake->runAction(engine::spawn(engine::MoveTo::create(t, to), RotateTo::create(t, 1000)));
    }
}

// Rubbed: a step up at every tick the thermometer stands still, to the top.
void GameSceneTthermometer::warmUp() {
    // A wobble takes 1.1 s, longer than a tick, so the step rises at about every second tick. From
    // 1 it takes two rises to reach 3, where ChangeState wins.
    if (step_ > 3 || !thermometer_ || thermometer_->runningActionCount() > 0) return;
    VoiceUtil::playEffect("phone_win.mp3", false);
    ++step_;
    if (bubble_) bubble_->setVisible(false);
    for (engine::Sprite* frost : frost_) {
        if (!frost) continue;
        frost->stopAllActions();
        frost->setVisible(false);
    }
    if (hero_)
        stopAndRun(hero_, engine::forever(Utils::createFramesAnimate(0.3f, 0.4f, 1, "shoubi_one.png", "shoubi_two.png")));
    wobble();
}

// Every 6 s while not rubbed: the cold wins a step unless a finger holds the thermometer.
void GameSceneTthermometer::checkTheCold() {
    // Rubbing matches neither case, so it keeps the step where it is. Holding stops at 3 and can't
    // win by itself, because ChangeState also asks for isRubbed_.
    if (touchState_ == kIdle) {
        --step_;
        if (bubble_) bubble_->pauseNode();
    } else if (touchState_ == kHolding) {
        step_ = std::min(step_ + 1, 3);
    }
    if ((step_ == -1 || step_ == -2) && hero_) {
        if (bubble_) bubble_->setVisible(false);
        stopAndRun(hero_, step_ == -1 ? shiver(0.6f, 0.4f) : shiver(0.2f, 0.2f));
    }
    if (step_ >= 0) {
        if (bubble_) {
            bubble_->setVisible(true);
            if (bubble_->runningActionCount() == 0) bubble_->runAction(bubbleTalk());
        }
        if (hero_) {
            hero_->stopAllActions();
            setDisplayFrame(hero_, "OK-0.png");
        }
    }
    // Wobbles even when the step is unchanged. Leaving out steps under −2 keeps ChangeState from
    // asking for a picture outside the range.
    if (step_ >= -2 && thermometer_ && thermometer_->runningActionCount() == 0) wobble();
    if (step_ < -2) {
        setIsTouchAvailable(false);
        unscheduleAll();
        VoiceUtil::playEffect("tthermometer_runaway.mp3", false);
        if (!hero_) return gameOver(this, "Level_Tthermometer,over_text_1");
        // The ticks are off by now, so the step can't change while he runs off; the loss follows
        // when his move ends.
        hero_->runAction(seq(engine::MoveBy::create(1.0, {-500, 0}), callGameOver("Level_Tthermometer,over_text_1")));
        return;
    }
    if (step_ == -2)
        for (int i = 0; i < 3; ++i)
            for (engine::Sprite* cold : {snow_[i], frost_[i]})
                if (cold) cold->runAction(engine::FadeIn::create(1.0));
}

// Eleven turns of 0.1 s, ending upright. The picture changes only in the closing call, which reads
// step_ at that moment. The thermometer must exist; both callers check it first.
void GameSceneTthermometer::wobble() {
    const float angles[] = {-5, -5, 0, 5, -5, 5, -5, 5, -5, 5, 0};
    std::vector<engine::FiniteTimeAction*> steps;
    for (float a : angles) steps.push_back(RotateTo::create(0.1, a));
    steps.push_back(call([this] { ChangeState(); }));
    stopAndRun(thermometer_, engine::Sequence::create(steps));
}

void GameSceneTthermometer::ChangeState() {
    // Stopping the ticks keeps warmUp from climbing further during the 3 s before the win; the
    // picture of the winning step is still set below.
    if (isRubbed_ && step_ > 2) {
        setIsTouchAvailable(false);
        unscheduleAll();
        if (bubble_) bubble_->setVisible(false);
        gameWinAfter(3.0, "Level_Tthermometer,win_text_1");
    }
    // At once, not as an action: the next tick asks whether the thermometer runs one.
    if (thermometer_) setDisplayFrame(thermometer_, thermometerFrame(step_).c_str());
}
