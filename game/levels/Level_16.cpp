#include "game/levels/Level_16.h"

#include "engine/actions/Actions.h"
#include "engine/base/Integer.h"
#include "engine/platform/Audio.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <algorithm>
#include <cmath>

using engine::call;
using engine::MoveTo;
using engine::seq;
using engine::Vec2;

namespace {

// The boy's walking pictures, stopped at the edge of the bank.
constexpr int kWalkingTag = 1;

} // namespace

Level_16* Level_16::create() {
    return engine::createAutoreleased(new Level_16(), [](Level_16* l) { return l->init(); });
}

bool Level_16::init() {
    if (!initWithTextureName("riverside")) return false;
    setLevelTag(39);
    signUpForTouches(TouchKind::Single);
    return true;
}

void Level_16::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("16_riverside.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_16", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_16,strategy_1"));

    // A missing picture stops the building here: no drifting, no touches.
    if (!place("bg_16.png", C)) return;
    if (!(boy_ = place("thinking.png", C + Vec2{300, -97}, 2, 1))) return;
    if (!(boat_ = place("ship.png", C + Vec2{-400, -179}, 1))) return;

    tiltX_ = 0;
    startUpdate();
    setIsTouchAvailable(true);
    setAccelerometerEnabled(true);
}

bool Level_16::touchBegan(engine::Touch* touch) {
    // The pause flag is not asked: while paused, a dialog takes every touch.
    if (!getIsTouchAvailable() || !boat_ || boat_->runningActionCount() > 0 ||
        !boy_->boundingBox().contains(touchToNodeSpace(touch)))
        return false;
    stopUpdate();
    if (isAccelerometerEnabled()) setAccelerometerEnabled(false);
    setIsTouchAvailable(false);

    const Vec2 C = centre();
    const float W = winSize().width;
    engine::Action* walking =
        boy_->runAction(Utils::createFramesAnimate(0.3f, 0.3f, 2147483646, "walk_1.png", "walk_2.png"));
    walking->setTag(kWalkingTag);
    // To the edge of the bank at the same pace on every screen: a whole width would take 5 s.
    const double toTheEdge = std::fabs(boy_->getPositionX() - (0.5f * W + 153)) * 5 / W;
    boy_->runAction(seq(MoveTo::create(toTheEdge, C + Vec2{153, -97}),
                        call([this] { boy_->stopActionByTag(kWalkingTag); }),
                        engine::JumpTo::create(1, C + Vec2{0, -128}, 300, 1), call([this] { doneJumpCallback(); })));
    return true;
}

void Level_16::onAcceleration(const engine::Acceleration& sample) {
    if (getMenuIsShow() || !boat_) return;
    tiltX_ = static_cast<float>(sample.x);
    // At the bank: the next reading sends it into its mooring, after which
    // the tilt no longer matters.
    const bool atTheBank = boat_->getPositionX() >= 0.5f * winSize().width - 180;
    if (!atTheBank || boat_->runningActionCount() > 0 || boat_->getUserObject()) return;
    VoiceUtil::playEffect("water_xiu.mp3", false);
    boat_->runAction(seq(engine::EaseBackOut::create(MoveTo::create(4, centre() + Vec2{10, -179})),
                         call([this] { boat_->setUserObject(engine::Integer::create(4)); })));
    if (isAccelerometerEnabled()) {
        tiltX_ = 0;
        stopUpdate();
        setAccelerometerEnabled(false);
    }
}

// The boat drifts with the tilt, 4 points a frame at 1 g, between the left
// edge and 180 points short of the centre.
void Level_16::update(float) {
    if (!isAccelerometerEnabled() || !boat_) return;
    const float limit = 0.5f * winSize().width - 180;
    boat_->setPositionX(std::clamp(tiltX_ * 4 + boat_->getPositionX(), 0.0f, limit));
}

void Level_16::doneJumpCallback() {
    if (boat_->getUserObject()) {
        VoiceUtil::playEffect("flappy_smile.mp3", false);
        setDisplayFrame(boy_, "win_body_1.png");
        boy_->runAction(seq(Utils::createFramesAnimate(0.6f, 0.6f, 6, "win_body_1.png", "win_body_2.png"),
                            engine::delay(0.1), call([this] { gameWinAnimation(); })));
        return;
    }
    VoiceUtil::playEffect("water_fall.mp3", false);
    VoiceUtil::playEffect("jump_screem.mp3", false);
    setDisplayFrame(boy_, "water_1.png");
    boy_->runAction(seq(Utils::createFramesAnimate(0.6f, 0.6f, 1, "water_1.png", "water_2.png", "water_3.png"),
                        engine::FadeOut::create(0.8), call([this] { gameOverAnimation(); })));
}

void Level_16::gameOverAnimation() { gameOverAfter(0.2, "Level_16,over_Text_1"); }

void Level_16::gameWinAnimation() { gameWinAfter(1.5, "Level_16,win_Text_1"); }
